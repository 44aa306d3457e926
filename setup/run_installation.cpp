// The installation itself: open the sources, make the directories, copy the files,
// record the Tovik directory. Every stop shows its message and leaves the window open.
#include <memory>

#include "platform/files.h"
#include "platform/settings_store.h"
#include "setup/copy_file_bytes.h"
#include "setup/destination_file.h"
#include "setup/install_dialog.h"
#include "setup/source_file.h"

namespace tovik {
namespace {

constexpr const char* kAppsDirectory = "APPS";

// `dir` and `name` with one separator between them.
std::string JoinPath(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == platform::kSeparator) return dir + name;
  return dir + platform::kSeparator + name;
}

}  // namespace

bool InstallDialog::RunInstallation() {
  SourceFile sources[kFileCount];
  if (!OpenSources(sources)) return false;

  std::string system = TakeDirectoryField(kIdSystemDirectory);
  if (!EnsureDirectory(system, kMsgSystemMissing)) return false;
  if (!InstallFile(sources[kModule], kFiles[kModule],
                   JoinPath(system, kFiles[kModule].destination)))
    return false;

  std::string tovik = TakeDirectoryField(kIdTovikDirectory);
  std::string apps = JoinPath(tovik, kAppsDirectory);
  // An empty field names no directory (never the root's APPS).
  if (tovik.empty() || !platform::DirectoryPresent(apps)) {
    if (!EnsureDirectory(tovik, kMsgTovikMissing)) return false;
    if (!platform::DirectoryPresent(apps) && !platform::CreateDirectoryLevel(apps)) {
      MessageBox(kMsgAppsFailed, kTitleCreateFailed, ui::Icon::None, ui::Buttons::Ok);
      return false;
    }
  }
  for (int i : {kAdmin, kFlink32, kFlink16}) {
    if (!sources[i].IsOpen()) continue;
    if (!InstallFile(sources[i], kFiles[i], JoinPath(tovik, kFiles[i].destination))) return false;
  }

  RecordTovikDirectory();
  MessageBox(kMsgComplete, kTitleComplete, ui::Icon::None, ui::Buttons::Ok);
  EndDialog(ui::IDOK);
  return true;
}

bool InstallDialog::OpenSources(SourceFile* sources) {
  for (int i = 0; i < kFileCount; ++i) {
    const InstalledFile& file = kFiles[i];
    if (sources[i].Open(environment_.source_directory + file.source)) continue;
    if (file.required) {
      MessageBox(file.open_failed, kTitleOpenFailed, ui::Icon::None, ui::Buttons::Ok);
      return false;
    }
    if (MessageBox(file.open_failed, kTitleOpenFailed, ui::Icon::Question, ui::Buttons::YesNo) !=
        ui::Answer::Yes)
      return false;
  }
  return true;
}

std::string InstallDialog::TakeDirectoryField(int id) {
  std::string text = GetDlgItemText(id);
  // One trailing separator goes ("/" itself, the root, stays).
  std::string trimmed = platform::WithoutTrailingSeparator(text);
  if (trimmed != text) SetDlgItemText(id, trimmed);
  return trimmed;
}

bool InstallDialog::EnsureDirectory(const std::string& path, const char* missing_message) {
  if (platform::DirectoryPresent(path)) return true;
  if (MessageBox(missing_message, kTitleNewDirectory, ui::Icon::Question, ui::Buttons::OkCancel) !=
      ui::Answer::Ok)
    return false;
  return CreateDirectoryPath(path);
}

bool InstallDialog::CreateDirectoryPath(const std::string& path) {
  bool ok = true;
  for (size_t i = 0; ok && i < path.size(); ++i) {
    if (path[i] != platform::kSeparator) continue;
    std::string prefix = path.substr(0, i);
    if (prefix.empty()) {
      // Before one leading separator lies the root, which is there; before two lies a
      // server name, which is no directory that can be made.
      ok = !(path.size() > 1 && path[1] == platform::kSeparator);
      continue;
    }
    if (!platform::DirectoryPresent(prefix)) ok = platform::CreateDirectoryLevel(prefix);
  }
  // A path that ended in a separator has had its last level made by the walk.
  if (ok && !platform::DirectoryPresent(path)) ok = platform::CreateDirectoryLevel(path);
  if (!ok) MessageBox(kMsgPathFailed, kTitleCreateFailed, ui::Icon::None, ui::Buttons::Ok);
  return ok;
}

bool InstallDialog::InstallFile(SourceFile& source, const InstalledFile& file,
                                const std::string& path) {
  DestinationFile destination;
  if (!destination.Open(path, file.program)) {
    MessageBox(file.create_failed, kTitleCreateFileFailed, ui::Icon::None, ui::Buttons::Ok);
    return false;
  }
  bool copied = CopyFileBytes(source, destination);
  source.Close();
  if (!copied) {
    MessageBox(file.copy_failed, kTitleCopyFailed, ui::Icon::Error, ui::Buttons::Ok);
    return false;
  }
  return true;
}

void InstallDialog::RecordTovikDirectory() {
  auto store = platform::OpenUserStore(kStoreProgram, environment_.store_root);
  if (!store->SetString(kStoreSection, kStoreValue, GetDlgItemText(kIdTovikDirectory)))
    MessageBox(kMsgSettingFailed, kTitleSettingFailed, ui::Icon::Warning, ui::Buttons::Ok);
}

}  // namespace tovik
