/*
 * Builds the setup window, fills in its proposed directories and starts the installation on OK.
 * The template is made before the base class is constructed, from the constants of InstallDialog.
 * When the window opens, the SYSTEM directory is searched for among the environment's candidates,
 * and the Tovik directory comes from the per-user store. The file table supplies the names, flags
 * and messages for the copying.
 */
#include "setup/install_dialog.h"

#include <memory>

#include "platform/files.h"
#include "platform/settings_store.h"

namespace tovik {
namespace {

ui::DialogTemplate MakeTemplate() {
  ui::DialogTemplate t;
  t.id = InstallDialog::kDialogId;
  t.caption = InstallDialog::kCaption;
  t.width = 520;
  // The welcome lines take consecutive ids, 1100 to 1104, so other controls must stay out of that
  // range.
  for (int i = 0; i < InstallDialog::kWelcomeLines; ++i)
    t.controls.push_back(
        ui::StaticText(InstallDialog::kIdWelcomeFirst + i, InstallDialog::kWelcome[i]));
  t.controls.push_back(
      ui::EditField(InstallDialog::kIdSystemDirectory, InstallDialog::kLabelSystemDirectory));
  t.controls.push_back(
      ui::EditField(InstallDialog::kIdTovikDirectory, InstallDialog::kLabelTovikDirectory));
  t.controls.push_back(ui::PushButton(ui::IDOK, InstallDialog::kButtonOk, ui::kDefaultButton));
  // SameRow() places Cancel beside OK.
  t.controls.push_back(ui::PushButton(ui::IDCANCEL, InstallDialog::kButtonCancel).SameRow());
  return t;
}

}  // namespace

// The entries must stand in the order of FileIndex, since kAdmin, kModule, kFlink32 and kFlink16
// are positions in this table. The first two are required, and their open_failed text is a plain
// error. For the two optional ones that text is a question, so changing the required flag calls
// for new wording too. The module is the only entry without execute bits.
const InstallDialog::InstalledFile InstallDialog::kFiles[kFileCount] = {
    {"ADMIN.EXE", "APPS/ADMIN.EXE", true, true,
     "Could not open 'ADMIN.EXE', check your source disks",
     "Could not open 'ADMIN.EXE' for writing, check that you have rights to the destination "
     "directory",
     "Could not copy 'ADMIN.EXE' completely, check your source disks and the free space on the "
     "destination; the installed file was left as it was"},
    {"TOVIK.NLM", "TOVIK.NLM", true, false, "Could not open 'TOVIK.NLM', check your source disks",
     "Could not open 'TOVIK.NLM' for writing, check that you have rights to the destination "
     "directory",
     "Could not copy 'TOVIK.NLM' completely, check your source disks and the free space on the "
     "destination; the installed file was left as it was"},
    {"FLINK32.EXE", "APPS/Flink32.EXE", false, true,
     "Could not read 'FLINK32.EXE', do you want to continue with setup anyway?",
     "Could not open 'FLINK32.EXE' for writing, check that you have rights to the destination "
     "directory",
     "Could not copy 'FLINK32.EXE' completely, check your source disks and the free space on "
     "the destination; the installed file was left as it was"},
    {"FLINK16.EXE", "APPS/Flink16.EXE", false, true,
     "Could not read 'FLINK16.EXE', do you want to continue with setup anyway?",
     "Could not open 'FLINK16.EXE' for writing, check that you have rights to the destination "
     "directory",
     "Could not copy 'FLINK16.EXE' completely, check your source disks and the free space on "
     "the destination; the installed file was left as it was"},
};

InstallDialog::InstallDialog(InstallEnvironment environment)
    : ui::Dialog(MakeTemplate()), environment_(std::move(environment)) {}

InstallDialog::~InstallDialog() = default;

bool InstallDialog::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  // The first present candidate (each found without regard to case) is proposed.
  for (const auto& candidate : environment_.system_candidates) {
    // The field gets the resolved path, the same one that was tested for presence, and not the
    // candidate's spelling. If no candidate is present, the field is not filled in here.
    std::string found = platform::ResolveCaseInsensitive(candidate);
    if (platform::DirectoryPresent(found)) {
      SetDlgItemText(kIdSystemDirectory, found);
      break;
    }
  }
  // A missing setting, and the administration utility's "(not set)", leave the field empty.
  auto store = platform::OpenUserStore(kStoreProgram, environment_.store_root);
  // The empty default makes a missing value look like an empty one, so one test covers both. The
  // "(not set)" text needs its own test because it would otherwise be proposed as a directory
  // name.
  std::string configured = store->GetString(kStoreSection, kStoreValue, "");
  if (!configured.empty() && configured != kNotSet) SetDlgItemText(kIdTovikDirectory, configured);
  return true;
}

// RunInstallation's result is not looked at here, so the wait cursor is taken away whether the
// installation completed or stopped.
void InstallDialog::OnOK() {
  ui().SetWaitCursor(true);
  RunInstallation();
  ui().SetWaitCursor(false);
}

}  // namespace tovik
