/*
 * Carries one administration session from start to end: it finds the base directory, completes the
 * directory tree, reads the global settings, shows the sheet of pages and writes the settings
 * back. Run calls these stages in order and stops at the first that returns false, because each
 * relies on what the one before left in base_dir_, dirs_ and settings_. The site lock is taken
 * either during directory setup or when the sheet starts to apply, as lock_at_setup_ says. Files
 * that could not be written are counted in writes_ along the way.
 */
#include "admin/core/admin_app.h"

#include <cerrno>
#include <system_error>

#include "admin/core/file_warnings.h"
#include "platform/atomic_file.h"
#include "platform/files.h"

namespace tovik {
namespace {

struct TreeEntry {
  const char* name;          // below the base directory; nullptr for the base itself
  const char* missing_line;  // its line in the list of missing directories
  const char* create_error;  // its message when it cannot be created
};

// The order here is the order of the lines in the missing list and of creation.
// CreateSubdirectories compares the names "Config", "Users" and "Spool" to fill dirs_, so a change
// of those names must be made there too. The base has no creation message because that function
// skips it.
constexpr TreeEntry kTree[] = {
    {nullptr, "Tovik Base Directory", nullptr},
    {"Config", "Configuration Directory",
     "An error occured while creating the Tovik configuration directory"},
    {"Users", "Users Directory", "An error occured while creating the Tovik users directory"},
    {"Spool", "Spool Directory", "An error occured while creating the Tovik spool directory"},
    {"Outbox", "Outbox Directory", "An error occured while creating the Tovik outbox directory"},
    {"Safe", "Safe Directory", "An error occured while creating the Tovik safe directory"},
    {"BadMsgs", "Bad Message Directory",
     "An error occured while creating the Tovik bad messages directory"},
};

constexpr const char* kMsgNotConfigured =
    "This workstation has not been configured for "
    "Tovik administration.  Do you want to set up "
    "the local registry now?";
constexpr const char* kMsgMissingDirs =
    "The following directories were not found, would you like them created now?\r\n\r\n";

}  // namespace

const char* const kDefaultParseDat =
    "[Destination]\r\nTo=X-POP3-RCPT:\r\nTo=RESENT-TO:\r\nTo=TO:\r\nTo=APPARENTLY-TO:\r\n"
    "To=X-APPARENTLY-TO:\r\nTo=CC:\r\nTo=RESENT-CC:\r\nTo=BCC:\r\nTo=RESENT-BCC:\r\n\r\n"
    "[Source]\r\nFrom=FROM:\r\nFrom=SENDER:\r\nFrom=RESENT-FROM:\r\nFrom=RESENT-SENDER:\r\n";
const char* const kDefaultScheduleDat =
    "[Timers]\r\nProcessLocal=1\r\nProcessRemote=60\r\nInboundPOPProcessing=WithLocal\r\n"
    "MaxWaitingMail=1\r\nMaxMailAge=15\r\nOutboundSMTPProcessing=MessageAge\r\n";

// The sheet gets plain pointers while pages_ keeps ownership, so the pages must outlive the
// sheet's use of them. The handlers capture `this`, which ties them to this object's address.
AdminApp::AdminApp(ui::Ui& ui, platform::SettingsStore& store, PageList pages,
                   platform::FileSystem& fs)
    : ui_(ui), store_(store), fs_(fs), pages_(std::move(pages)), sheet_(kSheetCaption, ui) {
  for (auto& page : pages_) sheet_.AddPage(page.get());
  sheet_.SetHelpHandler([this] { Ask(kMsgHelp, kTitleHelp, ui::Icon::None, ui::Buttons::Ok); });
  sheet_.SetApplyStarter([this] { return LockForApply(); });
  sheet_.SetApplyFinisher([this](bool closing) {
    writes_.Finish();
    if (!closing) UnlockAfterApply();  // the sheet stays open: others may write meanwhile
  });
  // The Logging page's level starts at Information; the reader sets the rest.
  settings_.logging.LogLevel = 2;
}

ui::Answer AdminApp::Ask(const std::string& text, const std::string& title, ui::Icon icon,
                         ui::Buttons buttons) {
  return ui_.MessageBox({title, text, icon, buttons});
}

// When the sheet closes with OK, the lock taken for applying stays held until TOVIK.DAT is dealt
// with, so the pages' files and the global settings are written under one lock. The result is kept
// in a variable so that the lock is released after a failed write as well.
bool AdminApp::Run() {
  if (!ReadRegistry()) return false;
  if (!DirectorySetup()) return false;
  if (!RunSheet()) return false;
  bool written = WriteGlobalSettings();
  UnlockAfterApply();
  return written;
}

// May be called again while the lock is held, and then succeeds at once. Otherwise it tries until
// the lock is acquired or the user answers anything but Retry, which returns false.
bool AdminApp::LockForApply() {
  if (lock_at_setup_ || lock_.held()) return true;  // taken (or not needed) since set-up
  while (!lock_.Acquire(base_dir_, platform::SiteLock::Mode::kExclusive, kWindowLockWait, fs_)) {
    if (Ask(lock_.error() + "." + kMsgSiteLockedRetry, kTitleSiteLocked, ui::Icon::Warning,
            ui::Buttons::RetryCancel) != ui::Answer::Retry)
      return false;
  }
  return true;
}

// A lock taken during setup is left alone here, since it covers more than one apply.
void AdminApp::UnlockAfterApply() {
  if (!lock_at_setup_) lock_.Release();
}

bool AdminApp::ReadRegistry() {
  // kNotSet stands both for a missing value and for a directory not chosen: declining the
  // question, cancelling the dialog or leaving its text empty all keep it, and the function then
  // returns false without storing anything. An empty stored value is different and goes on to
  // DirectorySetup.
  base_dir_ = store_.GetString(kRegistrySection, kRegistryValue, kNotSet);
  if (base_dir_ == kNotSet) {
    if (Ask(kMsgNotConfigured, kTitleLocalRegistry, ui::Icon::Question, ui::Buttons::YesNo) ==
        ui::Answer::Yes) {
      DirectoryDialog dialog(fs_);
      if (ui_.RunModal(dialog) == ui::IDOK && !dialog.text.empty()) base_dir_ = dialog.text;
    }
  }
  if (base_dir_ == kNotSet) return false;
  store_.SetString(kRegistrySection, kRegistryValue, base_dir_);
  return true;
}

std::string AdminApp::WithoutSeparator() const {
  return platform::WithoutTrailingSeparator(base_dir_);
}

bool AdminApp::DirectorySetup() {
  // An empty text becomes the root, as a lone separator names it.
  if (base_dir_.empty() || base_dir_.back() != platform::kSeparator)
    base_dir_ += platform::kSeparator;
  std::string message = kMsgMissingDirs;
  DirectoryDialog dialog(fs_);  // one dialog object for the whole of directory setup

  // The separator is added before storing, so the store and base_dir_ hold the same text: where
  // the separator is '/', "/srv/mail" becomes "/srv/mail/".
  auto accept_dialog_text = [&] {
    base_dir_ = dialog.text;
    if (base_dir_.empty() || base_dir_.back() != platform::kSeparator)
      base_dir_ += platform::kSeparator;
    store_.SetString(kRegistrySection, kRegistryValue, base_dir_);
  };

  // Answering No does not end the setup: the base then appears in the missing list, and if the
  // user agrees to go on, the loop further down asks for a directory.
  if (!fs_.DirectoryPresent(WithoutSeparator())) {
    std::string question = "The Tovik base directory '" + WithoutSeparator() +
                           "' was not found.  Would you like to change the local registry "
                           "setting for the Tovik directory now?";
    if (Ask(question, kTitleDirectorySetup, ui::Icon::Question, ui::Buttons::YesNo) ==
        ui::Answer::Yes) {
      if (ui_.RunModal(dialog) != ui::IDOK) return false;
      accept_dialog_text();
    }
  }

  bool any_missing = false;
  for (const auto& entry : kTree) {
    std::string path =
        entry.name ? fs_.ResolveCaseInsensitive(base_dir_ + entry.name) : WithoutSeparator();
    if (!fs_.DirectoryPresent(path)) {
      message += entry.missing_line;
      message += "\r\n";
      any_missing = true;
    }
  }
  if (any_missing &&
      Ask(message, kTitleDirectorySetup, ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes)
    return false;

  // Repeats until base_dir_ names a directory that is present; cancelling ends the setup. The base
  // may thus differ from the one the missing list was made for, which is why CreateSubdirectories
  // checks each directory again.
  while (!fs_.DirectoryPresent(WithoutSeparator())) {
    if (ui_.RunModal(dialog) != ui::IDOK) return false;
    accept_dialog_text();
  }

  if (!CreateSubdirectories()) return false;
  if (lock_at_setup_ && !lock_.Acquire(base_dir_, lock_mode_, lock_wait_, fs_)) {
    lock_error_ = lock_.error();
    return false;
  }

  // Remembered before the read, so that a change another program makes between the two is not
  // mistaken for the state that was read.
  settings_read_.Remember(dirs_.config, kGlobalSettingsFile, fs_);
  ReadStatus status = ReadGlobalSettings(settings_, dirs_.config, fs_);
  settings_cut_short_ = status.cut_short;
  if (settings_cut_short_)
    ui_.MessageBox(CutShortWarning(GlobalSettingsPath(dirs_.config, fs_), status));
  return true;
}

// Goes through the tree under the final base_dir_ and creates what is absent. The first failure
// shows its message and returns false, leaving the directories already created in place.
bool AdminApp::CreateSubdirectories() {
  dirs_ = AdminDirectories{};
  dirs_.base = base_dir_;
  for (const auto& entry : kTree) {
    if (!entry.name) continue;
    std::string path = fs_.ResolveCaseInsensitive(base_dir_ + entry.name);
    bool created = false;
    if (!fs_.DirectoryPresent(path)) {
      // A new directory gets the spelling of the table, while one already present keeps the name
      // it was found under.
      path = base_dir_ + entry.name;
      if (!fs_.CreateDirectoryLevel(path)) {
        Ask(entry.create_error, kTitleDirectorySetup, ui::Icon::Error, ui::Buttons::Ok);
        return false;
      }
      created = true;
    }
    std::string held = platform::WithTrailingSeparator(path);
    std::string name = entry.name;
    if (name == "Config") {
      // Must be set before WriteDefaultFiles, which builds its paths from it. The defaults go only
      // into a directory created just now, so an existing configuration is not overwritten.
      dirs_.config = held;
      if (created) WriteDefaultFiles();
    } else if (name == "Users") {
      dirs_.users = held;
    } else if (name == "Spool") {
      dirs_.spool = held;
    }
  }
  return true;
}

void AdminApp::WriteDefaultFiles() {
  // A default file that cannot be written is skipped without a message (but counted).
  if (!fs_.WriteFileAtomically(dirs_.config + "PARSE.DAT", kDefaultParseDat))
    writes_.NoteNotWritten();
  if (!fs_.WriteFileAtomically(dirs_.config + "SCHEDULE.DAT", kDefaultScheduleDat))
    writes_.NoteNotWritten();
}

// HandIn passes settings_ to the pages, and TakeBack collects their values only after OK, in time
// for WriteGlobalSettings to format them.
bool AdminApp::RunSheet() {
  AdminContext context{dirs_, &store_, &writes_, &fs_};
  for (size_t i = 0; i < pages_.size(); ++i)
    if (SetsUpPage(static_cast<int>(i))) pages_[i]->HandIn(context, settings_);
  if (sheet_.DoModal() != ui::IDOK) {
    // Run returns at once on false and does not reach its own release, so it is done here.
    UnlockAfterApply();
    return false;
  }
  // What earlier runs cut off left behind in the directories written here goes now.
  fs_.RemoveStaleTemporaries(dirs_.config);
  fs_.RemoveStaleTemporaries(dirs_.base);
  for (size_t i = 0; i < pages_.size(); ++i)
    if (SetsUpPage(static_cast<int>(i))) pages_[i]->TakeBack(settings_);
  return true;
}

void AdminApp::WriteMarker(const std::string& path) {
  // A failure here is not shown in the window, but counts as not written; the command
  // line prints why.
  if (fs_.CreateEmptyFile(path)) return;
  marker_error_ = path + ": " + std::generic_category().message(errno);
  writes_.NoteNotWritten();
}

// True means that the session may end normally, not that TOVIK.DAT was replaced: it is also
// returned when the existing file is deliberately kept. Those paths still write the marker,
// because the pages' files may have changed. The two paths that return false write no marker.
bool AdminApp::WriteGlobalSettings() {
  std::string marker = base_dir_ + kResetMarkerFile;
  if (settings_cut_short_) {
    // TOVIK.DAT was not read whole: keep it; the other files were written.
    WriteMarker(marker);
    return true;
  }
  if (!settings_read_.MayReplace(ui_, &writes_)) {
    // The other program's TOVIK.DAT stays; the other files were written.
    WriteMarker(marker);
    return true;
  }
  std::string path = GlobalSettingsPath(dirs_.config, fs_);
  std::unique_ptr<platform::FileWriter> file;
  // Each Retry opens the file anew; any other answer counts the file as not written and gives up.
  while (!(file = fs_.OpenForReplace(path, /*keep_if_unchanged=*/true))) {
    // The configuration directory ends with its separator, which is not doubled.
    std::string text = "Could not open " + dirs_.config + kGlobalSettingsFile +
                       ".  What should I do with this problem?";
    if (Ask(text, kTitleFileOpenFailed, ui::Icon::Error, ui::Buttons::RetryCancel) !=
        ui::Answer::Retry) {
      writes_.NoteNotWritten();
      return false;
    }
  }
  file->Write(FormatGlobalSettings(settings_));
  // Declared outside the block so that the Writing guard spans the commit alone and has ended
  // before a message box waits for the user.
  bool committed;
  {
    FileGuard::Writing writing(settings_read_);
    committed = file->Commit();
  }
  if (!committed) {
    writes_.NoteNotWritten();
    ui_.MessageBox(WriteFailedWarning(path, file->error()));
    return false;
  }
  settings_read_.Replaced();
  WriteMarker(marker);
  return true;
}

}  // namespace tovik
