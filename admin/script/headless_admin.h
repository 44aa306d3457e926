// The administrator run without a window: the base directory given on the command
// line instead of the per-user store, every message box printed to stderr as
// "Title: text", and the questions answered as the command's options say.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "admin/core/admin_app.h"
#include "platform/settings_store.h"
#include "ui/scripted_ui.h"

namespace tovik::script {

class HeadlessAdmin {
 public:
  // `create`: answer the directory questions so that missing directories are created.
  // Every file is reached through `fs` (a dry run's PlanningFileSystem, or the disk),
  // which must outlive this object.
  HeadlessAdmin(const std::string& base_dir, bool create,
                platform::FileSystem& fs = platform::RealDisk());

  // Directory setup and TOVIK.DAT; false (messages printed) when it failed or the base
  // directory is no directory that can be set up (see CheckBaseDirectory).
  bool SetUp();
  // Opens the sheet (every page it sets up, all unless the application was told
  // otherwise, set up by the first display chain), calls `with_sheet`
  // and closes it; `press_ok` presses OK afterwards, else Cancel. Returns false when a
  // page failed its check or refused, or the sheet did not close with OK.
  bool RunSheet(const std::function<void(ui::PropertySheet&)>& with_sheet, bool press_ok);
  // TOVIK.DAT and "~reset.tmp". False also when anything else the run had to write was
  // not written (see AnythingNotWritten), so that a command ending with it exits 1.
  bool WriteSettings();
  // Whether any file, directory, mailbox or welcome message the run had to write so far
  // could not be written, or a file changed by another program was kept ("File
  // Changed" is answered No here). Every command that writes exits 1 when this is true.
  bool AnythingNotWritten() const { return app_->AnythingNotWritten(); }

  tovik::AdminApp& app() { return *app_; }
  bool chain_complete() const { return chain_complete_; }

 private:
  ui::ScriptedUi ui_;
  std::unique_ptr<platform::SettingsStore> store_;
  std::unique_ptr<tovik::AdminApp> app_;
  std::string base_dir_;
  bool create_;
  bool chain_complete_ = false;
};

// "Title: text" with the message's CR LF line ends printed as LF.
std::string FormatMessageLine(const std::string& title, const std::string& text);

}  // namespace tovik::script
