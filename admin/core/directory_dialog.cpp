/*
 * Asks for a directory and closes with OK once it is present or has been created after a
 * confirmation. OnOK updates text from the field before testing it, and both the test and the
 * creation use the file system given at construction.
 */
#include "admin/core/directory_dialog.h"

#include "platform/files.h"
#include "ui/data_exchange.h"

namespace tovik {
namespace {

ui::DialogTemplate MakeTemplate() {
  ui::DialogTemplate t;
  t.id = DirectoryDialog::kDialogId;
  t.caption = DirectoryDialog::kCaption;
  t.width = 420;
  t.controls = {
      ui::EditField(DirectoryDialog::kIdDirectory, DirectoryDialog::kLabelDirectory),
      ui::PushButton(ui::IDOK, "OK", ui::kDefaultButton),
      ui::PushButton(ui::IDCANCEL, "Cancel").SameRow(),
  };
  return t;
}

}  // namespace

DirectoryDialog::DirectoryDialog(platform::FileSystem& fs) : ui::Dialog(MakeTemplate()), fs_(fs) {}

void DirectoryDialog::DoDataExchange(ui::DataExchange& dx) { dx.Text(kIdDirectory, text); }

// Creates missing levels from the top down, since each needs its parent, and stops at the first
// failure, leaving earlier levels in place. With "/" as separator, "/a/b" handles "/a" in the loop
// and "/a/b" after it.
bool CreateDirectoryPath(const std::string& path, platform::FileSystem& fs) {
  bool ok = true;
  for (size_t i = 0; i < path.size() && ok; ++i) {
    if (path[i] != platform::kSeparator) continue;
    std::string part = path.substr(0, i);
    // The part before a leading separator is the root, which is always there.
    if (part.empty() || fs.DirectoryPresent(part)) continue;
    ok = fs.CreateDirectoryLevel(part);
  }
  if (ok && !fs.DirectoryPresent(path)) ok = fs.CreateDirectoryLevel(path);
  return ok;
}

void DirectoryDialog::OnOK() {
  if (!UpdateData(true)) return;
  if (fs_.DirectoryPresent(text)) {
    EndDialog(ui::IDOK);
    return;
  }
  if (MessageBox(kMsgMissing, kTitleNewDirectory, ui::Icon::Question, ui::Buttons::OkCancel) !=
      ui::Answer::Ok)
    return;
  if (!CreateDirectoryPath(text, fs_)) {
    MessageBox(kMsgCreateFailed, kTitleCreateFailed, ui::Icon::None, ui::Buttons::Ok);
    // The dialog stays open, so another directory can be entered.
    return;
  }
  EndDialog(ui::IDOK);
}

}  // namespace tovik
