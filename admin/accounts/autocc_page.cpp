/*
 * Shows the carbon copy entries on a dialog page and edits them in memory until they are applied.
 * HandIn must come first: it starts the reading that OnInitDialog later takes over. From then on
 * row i of the address list stands for entry i of the file, so the handlers change both together
 * and use row numbers as indexes. The copy list and check boxes are only a view of the selected
 * entry; check box changes reach it through Set. OnApply hands the list to the writer, with a
 * guard against overwriting a file that others changed.
 */
#include "admin/accounts/autocc_page.h"

#include <algorithm>

#include "admin/accounts/page_helpers.h"
#include "admin/core/config_syntax.h"
#include "admin/core/write_behind.h"

namespace tovik {
namespace {

ui::DialogTemplate MakeTemplate() {
  using P = CPropPageAutoCC;
  ui::DialogTemplate t;
  t.id = P::kDialogId;
  t.caption = P::kCaption;
  const unsigned list_style = ui::kMultiSelect | ui::kShowSelectionAlways | ui::kStretch;
  t.controls = {
      ui::GroupBox(P::kGroupFound, "When this internet address is found"),
      ui::ReportList(P::kIdAddressList, list_style).In(P::kGroupFound).Height(160),
      ui::EditField(P::kIdNewAddress, "").In(P::kGroupFound),
      ui::PushButton(P::kIdAdd, "&Add").In(P::kGroupFound).SameRow(),
      ui::PushButton(P::kIdRemove, "&Remove").In(P::kGroupFound).SameRow(),
      ui::GroupBox(P::kGroupCopies, "CC the message to these addresses"),
      ui::ReportList(P::kIdCopyList, list_style).In(P::kGroupCopies).Height(160),
      ui::EditField(P::kIdNewCopy, "").In(P::kGroupCopies),
      ui::PushButton(P::kIdAddCopy, "A&dd").In(P::kGroupCopies).SameRow(),
      ui::PushButton(P::kIdRemoveCopy, "R&emove").In(P::kGroupCopies).SameRow(),
      ui::GroupBox(P::kGroupProperties, "Properties"),
      ui::CheckBox(P::kIdMailingList, "&Mailing list").In(P::kGroupProperties),
      ui::CheckBox(P::kIdApplyInbound, "E&nable for incoming internet mail")
          .In(P::kGroupProperties),
      ui::CheckBox(P::kIdApplyLocal, "Ena&ble for local mail").In(P::kGroupProperties),
      ui::PushButton(P::kIdSet, "Set").In(P::kGroupProperties),
  };
  return t;
}

// Compares with KeyEquals, not with plain string equality, so what counts as a duplicate copy
// address follows the rule used for keys.
bool HoldsAddress(const std::vector<std::string>& copies, const std::string& address) {
  return std::any_of(copies.begin(), copies.end(),
                     [&](const std::string& c) { return KeyEquals(c, address); });
}

}  // namespace

CPropPageAutoCC::CPropPageAutoCC() : AdminPage(MakeTemplate()) {
  Bind(kIdAddressList, ui::Notify::ItemClick, [this] { OnClickAddresses(); });
  Bind(kIdAdd, ui::Notify::Clicked, [this] { OnAdd(); });
  Bind(kIdRemove, ui::Notify::Clicked, [this] { OnRemove(); });
  Bind(kIdAddCopy, ui::Notify::Clicked, [this] { OnAddCopy(); });
  Bind(kIdRemoveCopy, ui::Notify::Clicked, [this] { OnRemoveCopy(); });
  Bind(kIdSet, ui::Notify::Clicked, [this] { OnSet(); });
}

void CPropPageAutoCC::HandIn(const AdminContext& context, const GlobalSettings&) {
  config_dir_ = context.dirs.config;
  fs_ = context.fs;
  writes_ = context.writes;
  // The directory and the file system pointer must be set before this, because the task copies
  // them at this point. It captures those copies and not the page, so the reading shares no page
  // members with the event thread.
  ahead_.Start(
      config_dir_, kAutoCcFileName, [dir = config_dir_, fs = fs_] { return ReadSetUp(dir, *fs); },
      *fs_);
}

CPropPageAutoCC::SetUp CPropPageAutoCC::ReadSetUp(const std::string& config_dir,
                                                   platform::FileSystem& fs) {
  SetUp s{ReadAutoCcFile(config_dir, fs), {}};
  s.rows.Reserve(s.file.entries.size());
  // One row per entry, in entry order, sets up the match of row and index that the handlers rely
  // on.
  for (const auto& e : s.file.entries) s.rows.Add(e.address);
  return s;
}

bool CPropPageAutoCC::OnInitDialog() {
  AdminPage::OnInitDialog();
  List(kIdAddressList).InsertColumn(0, kColumnAddress, kColumnWidth);
  List(kIdCopyList).InsertColumn(0, kColumnCopy, kColumnWidth);
  // The first callback does the same reading directly, from the members set in HandIn. The second
  // lets the user interface handle events but holds back input, so that no click reaches a page
  // whose entries are not there yet.
  SetUp s = ahead_.Take([this] { return ReadSetUp(config_dir_, *fs_); },
                        [this] { ui().ProcessEventsExceptInput(); });
  guard_.Remember(config_dir_, kAutoCcFileName, ahead_.taken(), *fs_);
  file_ = std::move(s.file);
  List(kIdAddressList).AppendRows(std::move(s.rows));
  ShowWarnings(*this, file_.warnings);
  return true;
}

void CPropPageAutoCC::OnClickAddresses() {
  auto& copies = List(kIdCopyList);
  // Emptied before the selection is checked, so with no row or several rows selected the copy list
  // stays blank instead of showing the copies of an earlier entry.
  copies.DeleteAll();
  const auto& list = Ctl(kIdAddressList).list;
  if (list.SelectedCount() != 1) return;
  const AutoCcEntry& e = file_.entries[static_cast<size_t>(list.NextSelected())];
  std::vector<std::vector<std::string>> rows;
  for (const auto& r : e.recipients) rows.push_back({r});
  copies.AppendRows(std::move(rows));
  CheckDlgButton(kIdMailingList, e.mailing_list);
  CheckDlgButton(kIdApplyInbound, e.apply_inbound);
  CheckDlgButton(kIdApplyLocal, e.apply_local);
}

void CPropPageAutoCC::OnAdd() {
  const std::string address = StripWhiteSpace(GetDlgItemText(kIdNewAddress));
  auto& list = List(kIdAddressList);
  // An empty address or one already listed is ignored without a message, and the typed text stays
  // in the field.
  if (address.empty() || list.FindText(address) >= 0) return;
  if (RefuseLongValue(*this, address, kLongestAddress, kMsgAddressLength)) return;
  List(kIdCopyList).DeleteAll();
  AutoCcEntry entry;
  entry.address = address;
  file_.entries.push_back(std::move(entry));
  // The entry went to the end of the vector, so its row must go to the end of the list as well.
  int row = list.InsertRow(list.RowCount(), address);
  SelectNewRow(list, row);
  CheckDlgButton(kIdMailingList, 0);
  SetDlgItemText(kIdNewAddress, "");
  GotoDlgCtrl(kIdNewAddress);
}

void CPropPageAutoCC::OnRemove() {
  // The row numbers that were deleted from the list are used to erase the same positions from the
  // entries, which keeps the two aligned.
  EraseRows(file_.entries, DeleteSelectedRows(List(kIdAddressList)));
  List(kIdCopyList).DeleteAll();
}

void CPropPageAutoCC::OnAddCopy() {
  const std::string address = StripWhiteSpace(GetDlgItemText(kIdNewCopy));
  if (address.empty()) return;
  const std::vector<int> selected = Ctl(kIdAddressList).list.SelectedRows();
  // The length is checked only when there is an entry to receive the address; without a selection
  // nothing would be stored.
  if (!selected.empty() && RefuseLongValue(*this, address, kLongestCopy, kMsgCopyLength)) return;
  auto& copies = List(kIdCopyList);
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    auto& recipients = file_.entries[static_cast<size_t>(*it)].recipients;
    // Entries that already hold the address are passed over, while the other selected ones still
    // receive it.
    if (HoldsAddress(recipients, address)) continue;
    recipients.push_back(address);
    copies.InsertRow(copies.RowCount(), address);
  }
  // Without a selection the text is kept, so the user can pick an entry and press the button
  // again.
  if (!selected.empty()) SetDlgItemText(kIdNewCopy, "");
  GotoDlgCtrl(kIdNewCopy);
}

void CPropPageAutoCC::OnRemoveCopy() {
  int first = Ctl(kIdAddressList).list.NextSelected();
  if (first < 0) return;
  auto& recipients = file_.entries[static_cast<size_t>(first)].recipients;
  auto& copies = List(kIdCopyList);
  const std::vector<int> rows = copies.SelectedRows();
  // Goes from the last row to the first, because deleting a row moves up those below it. With rows
  // 1 and 3 selected, 3 goes first and 1 still names the right row. The recipient itself is found
  // by its exact text, and one occurrence is erased per row.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    auto found = std::find(recipients.begin(), recipients.end(), copies.Text(*it));
    if (found != recipients.end()) recipients.erase(found);
    copies.DeleteRow(*it);
  }
}

void CPropPageAutoCC::OnSet() {
  int first = Ctl(kIdAddressList).list.NextSelected();
  if (first < 0) return;
  // With several rows selected only the first one gets the flags.
  AutoCcEntry& e = file_.entries[static_cast<size_t>(first)];
  e.mailing_list = IsDlgButtonChecked(kIdMailingList);
  e.apply_inbound = IsDlgButtonChecked(kIdApplyInbound);
  e.apply_local = IsDlgButtonChecked(kIdApplyLocal);
  // The choices pointer is null until SetMailingListChoices is called; the flags are stored in the
  // entry either way.
  if (!choices_) return;
  if (e.mailing_list)
    choices_->MailingListMarked(e.address);
  else
    choices_->MailingListUnmarked(e.address);
}

std::vector<std::string> CPropPageAutoCC::AddressListTexts() const {
  std::vector<std::string> out;
  out.reserve(file_.entries.size());
  for (const auto& e : file_.entries) out.push_back(e.address);
  return out;
}

std::vector<std::string> CPropPageAutoCC::MailingListAddresses() const {
  std::vector<std::string> out;
  for (const auto& e : file_.entries)
    if (e.mailing_list) out.push_back(e.address);
  return out;
}

bool CPropPageAutoCC::OnApply() {
  // A reading cut short has been reported at set-up; the files are kept as they are.
  // The list stays as it is until the sheet has finished applying; only the writing
  // lets go of the subscription file it merged.
  // Kept at "File Changed", the subscription file stays too, to be merged next time.
  if (!file_.cut_short && !guard_.MayReplace(ui(), writes_)) return true;
  // The job refers to the page itself and may run later, so the page must outlive it. For a list
  // cut short the guard is not asked, and WriteAutoCcFile returns without writing.
  WriteNowOrBehind(writes_, ui(), [this] {
    FileGuard::Writing writing(guard_);
    SaveResult result = WriteAutoCcFile(config_dir_, file_, *fs_);
    // The guard is told of a replacement only when the write succeeded; after a failure it goes on
    // remembering the file as it was read.
    if (result.written) guard_.Replaced();
    return result.warnings;
  });
  return true;
}

std::vector<std::pair<std::string, std::string>> CPropPageAutoCC::DumpState() const {
  return {{"kept", file_.cut_short ? "1" : "0"},
          {"subscriptions merged", file_.subscriptions ? "1" : "0"},
          {"mailing lists", std::to_string(MailingListAddresses().size())}};
}

}  // namespace tovik
