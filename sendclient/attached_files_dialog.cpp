/*
 * Lets the user edit a copy of the attachment list inside the list control. OnInitDialog fills the
 * rows, OnAdd and OnRemove change only the rows, and OnOK alone writes them back to `attachments`.
 * Filling and reading back both reverse the order: a list {b, a} shows as a, b; adding c and
 * pressing OK gives {c, b, a}.
 */
#include "sendclient/attached_files_dialog.h"

namespace tovik {
namespace {

constexpr int kListWidth = 360;
constexpr int kListHeight = 180;

ui::DialogTemplate MakeTemplate(const BuildProfile& profile) {
  using D = AttachedFilesDialog;
  const AttachedFilesIds& id = profile.attached_ids;
  ui::DialogTemplate t;
  t.id = D::kDialogId;
  t.caption = D::kCaption;
  // The profile picks the control, but the handlers reach either kind through the same
  // ReportListModel.
  ui::ControlTemplate list =
      profile.attached_list_is_report ? ui::ReportList(id.file_list) : ui::ListBox(id.file_list);
  t.controls = {
      list.Style(ui::kMultiSelect | ui::kShowSelectionAlways | ui::kStretch)
          .Width(kListWidth)
          .Height(kListHeight),
      ui::PushButton(id.add, D::kButtonAdd).SameRow(),
      ui::PushButton(id.remove, D::kButtonRemove).SameRow(),
      ui::PushButton(id.ok, D::kButtonOk, ui::kDefaultButton),
      ui::PushButton(id.cancel, D::kButtonCancel).SameRow(),
  };
  return t;
}

}  // namespace

// The profile is kept by reference and read again by every handler, so it must outlive the dialog.
AttachedFilesDialog::AttachedFilesDialog(const BuildProfile& profile, AttachmentList list)
    : ui::Dialog(MakeTemplate(profile)), attachments(std::move(list)), profile_(profile) {
  Bind(ids().add, ui::Notify::Clicked, [this] { OnAdd(); });
  Bind(ids().remove, ui::Notify::Clicked, [this] { OnRemove(); });
}

bool AttachedFilesDialog::OnInitDialog() {
  ui::ReportListModel& files = List(ids().file_list);
  if (profile_.attached_list_is_report) files.InsertColumn(0, kColumnFileName, kColumnWidth);
  // Each path of the list goes to the top in turn, which shows them in the order added.
  for (const std::string& path : attachments) files.InsertRow(0, path);
  return true;
}

void AttachedFilesDialog::OnAdd() {
  ui::FileOpenRequest request;
  request.filter = std::string(profile_.file_dialog_filter);
  request.initial_name = std::string(profile_.file_dialog_start_name);
  std::vector<std::string> chosen = ui().OpenFileDialog(request);
  // An empty answer leaves the rows as they were; of several chosen paths just the first is taken.
  if (chosen.empty() || chosen.front().empty()) return;
  ui::ReportListModel& files = List(ids().file_list);
  files.InsertRow(files.RowCount(), chosen.front());
}

void AttachedFilesDialog::OnRemove() {
  ui::ReportListModel& files = List(ids().file_list);
  std::vector<int> selected = files.SelectedRows();
  // Rows go from the last selected to the first, which relies on SelectedRows being in ascending
  // order. With 1 and 3 selected, deleting 1 first would move row 3 to 2 and the wrong entry would
  // go.
  for (auto row = selected.rbegin(); row != selected.rend(); ++row) files.DeleteRow(*row);
}

void AttachedFilesDialog::OnOK() {
  // From the last entry of the window to the first.
  const ui::ReportListModel& files = List(ids().file_list);
  AttachmentList list;
  for (int row = files.RowCount() - 1; row >= 0; --row) list.push_back(files.Text(row));
  attachments = std::move(list);
  EndDialog(ui::IDOK);
}

}  // namespace tovik
