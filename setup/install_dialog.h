// "Tovik Setup": the installer's one window. It proposes the server's SYSTEM directory
// and the Tovik directory; OK runs the installation, which copies the server module and
// the workstation programs and records the Tovik directory for the administration utility.
#pragma once

#include <string>

#include "setup/install_environment.h"
#include "ui/dialog.h"

namespace tovik {

class SourceFile;

class InstallDialog : public ui::Dialog {
 public:
  static constexpr int kDialogId = 600;
  static constexpr int kIdTovikDirectory = 1000;
  static constexpr int kIdSystemDirectory = 1001;
  static constexpr int kIdWelcomeFirst = 1100;  // the five lines of the welcome text
  static constexpr int kWelcomeLines = 5;

  static constexpr const char* kCaption = "Tovik Setup";
  static constexpr const char* kWelcome[kWelcomeLines] = {
      "Welcome to the Tovik install program.  Please enter the location where the",
      "Tovik programs should reside on your server.  This must be a mapped drive",
      "on your local system, not server/volume paths.  When the installation has",
      "finished you should proceed by running the 'ADMIN.EXE' program which",
      "is located in the 'APPS' subdirectory off your Tovik install location.",
  };
  static constexpr const char* kLabelSystemDirectory = "&Netware SYSTEM directory";
  static constexpr const char* kLabelTovikDirectory = "&Tovik Directory";
  static constexpr const char* kButtonOk = "&OK";
  static constexpr const char* kButtonCancel = "&Cancel";

  // The per-user setting shared with the administration utility.
  static constexpr const char* kStoreProgram = "ADMIN";
  static constexpr const char* kStoreSection = "Config";
  static constexpr const char* kStoreValue = "ConfigDir";
  static constexpr const char* kNotSet = "(not set)";

  // Messages.
  static constexpr const char* kTitleOpenFailed = "Open File Failed";
  static constexpr const char* kTitleNewDirectory = "New Directory";
  static constexpr const char* kTitleCreateFailed = "Create Failed";
  static constexpr const char* kTitleCreateFileFailed = "Create File Failed";
  static constexpr const char* kTitleComplete = "Installation Complete";
  static constexpr const char* kMsgSystemMissing =
      "The system directory does not exist, would you like it created now?";
  static constexpr const char* kMsgTovikMissing =
      "The Tovik directory does not exist, would you like it created now?";
  static constexpr const char* kMsgPathFailed = "The directory path could not be created";
  static constexpr const char* kMsgAppsFailed = "The APPS directory could not be created";
  static constexpr const char* kMsgComplete =
      "The installation was successful.  If this is a new install, you will now need to run "
      "the ADMIN.EXE program to create your Tovik environment.  If you have only updated Tovik "
      "you should now go to your server and unload and reload Tovik";
  // A copy that could not be completed (a read error, a full disk): the old file stays.
  static constexpr const char* kTitleCopyFailed = "Copy Failed";
  // The per-user setting could not be written: the programs are installed all the same.
  static constexpr const char* kTitleSettingFailed = "Setting Not Saved";
  static constexpr const char* kMsgSettingFailed =
      "The Tovik directory could not be recorded for the ADMIN.EXE program.  It will ask for "
      "the directory when it first starts";

  // The four files, in the order their sources are opened.
  enum FileIndex { kAdmin, kModule, kFlink32, kFlink16, kFileCount };
  struct InstalledFile {
    const char* source;       // name in the source directory
    const char* destination;  // below the SYSTEM directory (module) or the Tovik directory
    bool required;
    bool program;             // gets its execute bits
    const char* open_failed;  // message when the source cannot be opened
    const char* create_failed;
    const char* copy_failed;
  };
  static const InstalledFile kFiles[kFileCount];

  explicit InstallDialog(InstallEnvironment environment);
  ~InstallDialog() override;

  bool OnInitDialog() override;
  // OK: runs the installation; the window closes only when it completed.
  void OnOK() override;

  // Every step of the installation; false when it stopped (its message shown).
  bool RunInstallation();
  // Creates every level of `path` (each prefix ending before a separator, then the whole
  // path); shows "The directory path could not be created" and fails when one cannot be
  // made. A path starting with two separators (a server/volume path) cannot be created.
  bool CreateDirectoryPath(const std::string& path);

  const InstallEnvironment& environment() const { return environment_; }

 private:
  bool OpenSources(SourceFile* sources);
  // Takes a directory field, drops one trailing separator and writes the text back.
  std::string TakeDirectoryField(int id);
  bool EnsureDirectory(const std::string& path, const char* missing_message);
  bool InstallFile(SourceFile& source, const InstalledFile& file, const std::string& path);
  void RecordTovikDirectory();

  InstallEnvironment environment_;
};

}  // namespace tovik
