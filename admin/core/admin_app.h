// The administrator's application object: finds the base directory through the
// per-user store, checks and creates the directory tree, reads TOVIK.DAT, runs the
// "Tovik Configuration" sheet and, after OK, writes TOVIK.DAT and "~reset.tmp".
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "admin/core/admin_page.h"
#include "admin/core/directory_dialog.h"
#include "admin/core/file_guard.h"
#include "admin/core/global_settings.h"
#include "admin/core/write_behind.h"
#include "platform/settings_store.h"
#include "platform/site_lock.h"
#include "ui/property_sheet.h"
#include "ui/ui_services.h"

namespace tovik {

inline constexpr const char* kSheetCaption = "Tovik Configuration";
inline constexpr const char* kRegistrySection = "Config";
inline constexpr const char* kRegistryValue = "ConfigDir";
inline constexpr const char* kNotSet = "(not set)";
inline constexpr const char* kTitleLocalRegistry = "Local Registry Setup";
inline constexpr const char* kTitleDirectorySetup = "Directory Setup";
inline constexpr const char* kTitleFileOpenFailed = "File Open Failed";
inline constexpr const char* kTitleHelp = "Help";
inline constexpr const char* kTitleSiteLocked = "Configuration Locked";
inline constexpr const char* kMsgSiteLockedRetry =
    "  Retry when it has finished, or Cancel to go back to the sheet.";
// How long OK in the window waits for another program of this system to finish writing
// the site before asking.
inline constexpr double kWindowLockWait = 2;
inline constexpr const char* kMsgHelp =
    "Help is available on the accompanying Tovik documentation.  To access the "
    "documentation, load INDEX,HTM into your browser";

// The default files seeded into a newly created configuration directory.
extern const char* const kDefaultParseDat;
extern const char* const kDefaultScheduleDat;

using PageList = std::vector<std::unique_ptr<AdminPage>>;

class AdminApp {
 public:
  // Every file and directory of the run is reached through `fs`, which the pages are
  // handed with their directories; it must outlive the application object.
  AdminApp(ui::Ui& ui, platform::SettingsStore& store, PageList pages,
           platform::FileSystem& fs = platform::RealDisk());

  // The whole start-up sequence; returns true when the sheet closed with OK and the
  // settings were written.
  bool Run();

  // The pieces, for the command line and the tests.
  bool ReadRegistry();  // steps up to the not-configured question; false: program ends
  bool DirectorySetup();
  // Hands the pages what they receive and runs the sheet; true when closed with OK.
  bool RunSheet();
  // Writes TOVIK.DAT and the marker file; false when given up or failed. TOVIK.DAT
  // changed by another program since it was read is replaced only on Yes to "File
  // Changed"; kept, it still counts as not written.
  bool WriteGlobalSettings();
  // Takes the site's lock in directory setup, once the tree stands and before TOVIK.DAT
  // is read, and holds it to the end of the run (the command line does, so that its
  // reading and writing is one step). Without this the lock is taken at OK only, from
  // before the first page applies to the marker, so that a window left open never keeps
  // a script waiting.
  void LockFromSetUp(platform::SiteLock::Mode mode, double wait_seconds) {
    lock_at_setup_ = true;
    lock_mode_ = mode;
    lock_wait_ = wait_seconds;
  }
  // Sets up only the pages marked (by tab order; the first always): only those are
  // handed their directories and settings, set up by the first display chain and give
  // their settings back. The others keep the settings as read. Without it, every page.
  void SetPagesToSetUp(std::vector<bool> pages) { sheet_.SetPagesToCreate(std::move(pages)); }
  bool SetsUpPage(int index) const { return sheet_.CreatesPage(index); }

  // Why directory setup ended when the lock could not be taken (empty otherwise).
  const std::string& lock_error() const { return lock_error_; }
  // Why the marker file could not be written (empty when it was, or was not tried).
  const std::string& marker_error() const { return marker_error_; }

  // Whether anything the run had to write (a default file, a page's file, a mailbox or
  // welcome message, TOVIK.DAT, the marker) was not written, or a changed file was kept.
  bool AnythingNotWritten() const { return writes_.AnythingNotWritten(); }

  const std::string& base_dir() const { return base_dir_; }
  void set_base_dir(std::string dir) { base_dir_ = std::move(dir); }
  const AdminDirectories& dirs() const { return dirs_; }
  GlobalSettings& settings() { return settings_; }
  ui::PropertySheet& sheet() { return sheet_; }
  const PageList& pages() const { return pages_; }
  platform::FileSystem& file_system() const { return fs_; }
  bool settings_cut_short() const { return settings_cut_short_; }

 private:
  std::string WithoutSeparator() const;
  bool CreateSubdirectories();
  void WriteDefaultFiles();
  ui::Answer Ask(const std::string& text, const std::string& title, ui::Icon icon,
                 ui::Buttons buttons);
  bool LockForApply();   // the apply starter: the lock, unless held since set-up
  void UnlockAfterApply();
  void WriteMarker(const std::string& path);

  ui::Ui& ui_;
  platform::SettingsStore& store_;
  platform::FileSystem& fs_;
  PageList pages_;
  ui::PropertySheet sheet_;
  WriteBehind writes_;  // after the pages: its jobs read their records
  std::string base_dir_;
  AdminDirectories dirs_;
  GlobalSettings settings_;
  FileGuard settings_read_;  // TOVIK.DAT as it was read
  bool settings_cut_short_ = false;
  platform::SiteLock lock_;
  bool lock_at_setup_ = false;
  platform::SiteLock::Mode lock_mode_ = platform::SiteLock::Mode::kExclusive;
  double lock_wait_ = 0;
  std::string lock_error_, marker_error_;
};

}  // namespace tovik
