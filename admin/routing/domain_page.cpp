/*
 * Runs the page that edits the hosted and remote domains. HandIn starts reading DOMAIN.DAT ahead,
 * OnInitDialog moves the result into the two lists, and OnApply passes the records to PageFile for
 * writing. A row stands for one record: clicking it copies the record into the fields, and Set
 * copies the fields back, finding the row by the name in the read-only field. Add, Set and Remove
 * change memory alone, so their edits reach the disk through OnApply. HandIn must come before
 * OnInitDialog, which uses the directory and file system stored there.
 */
#include "admin/routing/domain_page.h"

#include "admin/accounts/page_helpers.h"
#include "admin/core/white_space.h"
#include "admin/routing/page_file.h"

namespace tovik {
namespace {

constexpr const char* kUnknownHandling = "Unknown Recipient Handling";

// The marked access letters (o, a, r, n, f, l, s for the hosted half; m, d, e, b, h, c, i, w, t
// for the remote half) are all different, so each Alt key leads to one control. A new label needs
// a letter not yet used on the page.
ui::DialogTemplate MakeTemplate() {
  using P = CPropPageDomain;
  ui::DialogTemplate t;
  t.id = P::kDialogId;
  t.caption = P::kCaption;
  // Keeps the selected rows visible while the focus is in the fields or on a button, since Remove
  // acts on the selection.
  const unsigned list_style = ui::kShowSelectionAlways;
  // Order matters for the radio buttons: kGroupStart on the first of a pair opens its group, and
  // the button after it belongs to the same group. Without the mark on the remote pair, the two
  // lists' choices would not be separated.
  t.controls = {
      ui::GroupBox(P::kGroupHosted, "Hosted Domains"),
      ui::ReportList(P::kIdHostedList, list_style).In(P::kGroupHosted).Height(110),
      ui::EditField(P::kIdHostedAddName, "D&omain").In(P::kGroupHosted),
      ui::PushButton(P::kIdHostedAdd, "&Add").In(P::kGroupHosted).SameRow(),
      ui::PushButton(P::kIdHostedRemove, "&Remove").In(P::kGroupHosted).SameRow(),
      ui::CheckBox(P::kIdHostedEnabled, "E&nabled").In(P::kGroupHosted),
      ui::EditField(P::kIdHostedName, "Domain", ui::kReadOnly).In(P::kGroupHosted),
      ui::StaticText(P::kIdHostedUnknownLabel, kUnknownHandling).In(P::kGroupHosted),
      ui::RadioButton(P::kIdHostedToPostMaster, "&Forward to PostMaster", ui::kGroupStart)
          .In(P::kGroupHosted),
      ui::RadioButton(P::kIdHostedDiscard, "Discard mai&l").In(P::kGroupHosted).SameRow(),
      ui::PushButton(P::kIdHostedSet, "&Set").In(P::kGroupHosted),
      ui::GroupBox(P::kGroupRemote, "Remote Domains"),
      ui::ReportList(P::kIdRemoteList, list_style).In(P::kGroupRemote).Height(110),
      ui::EditField(P::kIdRemoteAddName, "Do&main").In(P::kGroupRemote),
      ui::PushButton(P::kIdRemoteAdd, "A&dd").In(P::kGroupRemote).SameRow(),
      ui::PushButton(P::kIdRemoteRemove, "Remov&e").In(P::kGroupRemote).SameRow(),
      ui::CheckBox(P::kIdRemoteEnabled, "Ena&bled").In(P::kGroupRemote),
      ui::EditField(P::kIdRemoteName, "Forwarded Domain", ui::kReadOnly).In(P::kGroupRemote),
      ui::EditField(P::kIdRemoteDestination, "Destination &Host").In(P::kGroupRemote),
      ui::CheckBox(P::kIdRemoteLookup, "Use lo&cal users to lookup recipients").In(P::kGroupRemote),
      ui::StaticText(P::kIdRemoteUnknownLabel, kUnknownHandling).In(P::kGroupRemote),
      ui::RadioButton(P::kIdRemoteDiscard, "D&iscard mail", ui::kGroupStart).In(P::kGroupRemote),
      ui::RadioButton(P::kIdRemoteForward, "For&ward to").In(P::kGroupRemote),
      ui::EditField(P::kIdRemoteRecipient, "").In(P::kGroupRemote).SameRow(),
      ui::PushButton(P::kIdRemoteSet, "Se&t").In(P::kGroupRemote),
  };
  return t;
}

// Appends a row at the bottom, shows it and makes it the only selected, focused row.
int AppendSelected(ui::ReportListModel& list, const std::string& text) {
  int row = list.InsertRow(list.RowCount(), text);
  list.EnsureVisible(row);
  list.SelectOnly(row);
  list.SetFocusedRow(row);
  return row;
}

}  // namespace

// The check boxes, radio buttons and edit fields have no handler here, so changing them does
// nothing to a record until Set is pressed. The handlers capture this, so they are tied to this
// page object.
CPropPageDomain::CPropPageDomain() : AdminPage(MakeTemplate()) {
  Bind(kIdHostedList, ui::Notify::ItemClick, [this] { OnClickHosted(); });
  Bind(kIdHostedAdd, ui::Notify::Clicked, [this] { OnAddHosted(); });
  Bind(kIdHostedSet, ui::Notify::Clicked, [this] { OnSetHosted(); });
  Bind(kIdHostedRemove, ui::Notify::Clicked, [this] { OnRemoveHosted(); });
  Bind(kIdRemoteList, ui::Notify::ItemClick, [this] { OnClickRemote(); });
  Bind(kIdRemoteAdd, ui::Notify::Clicked, [this] { OnAddRemote(); });
  Bind(kIdRemoteSet, ui::Notify::Clicked, [this] { OnSetRemote(); });
  Bind(kIdRemoteRemove, ui::Notify::Clicked, [this] { OnRemoveRemote(); });
}

void CPropPageDomain::HandIn(const AdminContext& context, const GlobalSettings&) {
  config_dir_ = context.dirs.config;
  fs_ = context.fs;
  file_.UseWriteBehind(context.writes);
  // The reading may run on another thread, so the function holds its own copy of the directory and
  // of the file system pointer instead of reaching into the page. The file system must outlive the
  // reading.
  ahead_.Start(
      config_dir_, kDomainFileName, [dir = config_dir_, fs = fs_] { return ReadSetUp(dir, *fs); },
      *fs_);
}

bool CPropPageDomain::OnInitDialog() {
  AdminPage::OnInitDialog();
  // Lets go of the records held so far before the freshly read ones are adopted below.
  hosted_.ReleaseAll();
  remote_.ReleaseAll();
  List(kIdHostedList).InsertColumn(0, kColumnDomain, kColumnWidth);
  List(kIdRemoteList).InsertColumn(0, kColumnDomain, kColumnWidth);

  // Take is given the same ReadSetUp that HandIn started, so the rows and records are built one
  // way whichever call does the reading.
  SetUp s = ahead_.Take([this] { return ReadSetUp(config_dir_, *fs_); });
  // The rows' item data already points at the records in s.lists. Moving a vector hands over its
  // storage without moving the elements, so those pointers still fit when the records are adopted
  // on the next line; copying the vector here would leave the rows pointing at the old elements.
  List(kIdHostedList).AppendRows(std::move(s.hosted));
  hosted_.Adopt(std::move(s.lists.hosted));
  List(kIdRemoteList).AppendRows(std::move(s.remote));
  remote_.Adopt(std::move(s.lists.remote));
  // Comes last because it may show the cut-short warning, and by then both lists are filled. It
  // also needs Take to have run, as taken() tells which state of the file the reading was based
  // on.
  file_.SetUp(*this, config_dir_, s.lists.status, ahead_.taken(), *fs_);
  return true;
}

// Static and free of page members, so it can run off the page's thread. The records are put into
// s.lists first and the rows built from them there, because the rows point at those very elements.
CPropPageDomain::SetUp CPropPageDomain::ReadSetUp(const std::string& config_dir,
                                                   platform::FileSystem& fs) {
  SetUp s{ReadDomainFile(config_dir, fs), {}, {}};
  s.hosted = RowRecords<HostedDomainRecord>::RowsOf(s.lists.hosted, &HostedDomainRecord::name);
  s.remote = RowRecords<RemoteDomainRecord>::RowsOf(s.lists.remote, &RemoteDomainRecord::name);
  return s;
}

bool CPropPageDomain::OnApply() {
  // Hands over references to the records in row order, not copies, so the records must stay
  // unchanged until the sheet has finished applying. The result of Write is not used: a file that
  // is kept or not replaced does not stop the page from being applied.
  file_.Write(*this,
              [dir = config_dir_, fs = fs_, hosted = hosted_.InRowOrderRefs(Ctl(kIdHostedList).list),
               remote = remote_.InRowOrderRefs(Ctl(kIdRemoteList).list)](std::string* error) {
                return WriteDomainFile(dir, hosted, remote, error, *fs);
              });
  return AdminPage::OnApply();
}

std::vector<HostedDomainRecord> CPropPageDomain::HostedRecords() const {
  return hosted_.InRowOrder(Ctl(kIdHostedList).list);
}

std::vector<RemoteDomainRecord> CPropPageDomain::RemoteRecords() const {
  return remote_.InRowOrder(Ctl(kIdRemoteList).list);
}

void CPropPageDomain::OnClickHosted() {
  auto& list = List(kIdHostedList);
  const HostedDomainRecord* r = hosted_.Of(list, list.NextSelected());
  // With no record for the selection the fields keep what they show.
  if (!r) return;
  SetDlgItemText(kIdHostedName, r->name);
  CheckDlgButton(kIdHostedEnabled, r->enabled);
  CheckRadioButton(r->unknownToPostMaster ? kIdHostedToPostMaster : kIdHostedDiscard);
}

// A blank name or one already in the list is passed over without a message, and the add field
// keeps its text. Otherwise the new row is selected and its record starts from the struct's
// defaults.
void CPropPageDomain::OnAddHosted() {
  std::string name = StripWhiteSpace(GetDlgItemText(kIdHostedAddName));
  auto& list = List(kIdHostedList);
  if (name.empty() || list.FindText(name) >= 0) return;
  int row = AppendSelected(list, name);
  HostedDomainRecord record;
  record.name = CutTo(name, kTextLimit);
  hosted_.Give(list, row, record);
  // The fields are set to match the defaults of the new record, enabled and forwarding to
  // PostMaster, and the name goes into the read-only field, so Set can be pressed at once for this
  // row.
  CheckDlgButton(kIdHostedEnabled, 1);
  CheckRadioButton(kIdHostedToPostMaster);
  SetDlgItemText(kIdHostedAddName, "");
  SetDlgItemText(kIdHostedName, record.name);
}

void CPropPageDomain::OnSetHosted() {
  std::string name = StripWhiteSpace(GetDlgItemText(kIdHostedName));
  if (name.empty()) return;
  auto& list = List(kIdHostedList);
  // The row is found by the shown name, not by the selection, so Set still changes the domain
  // whose settings are on display when another selection has been made without a click on a row.
  HostedDomainRecord* r = hosted_.Of(list, list.FindText(name));
  if (!r) return;
  r->enabled = IsDlgButtonChecked(kIdHostedEnabled) != 0;
  // Discard is the button that is asked, so a group with neither button checked counts as
  // forwarding to PostMaster.
  r->unknownToPostMaster = !IsDlgButtonChecked(kIdHostedDiscard);
  GotoDlgCtrl(kIdHostedAddName);
}

void CPropPageDomain::OnRemoveHosted() {
  auto& list = List(kIdHostedList);
  // Goes from the bottom up because deleting a row shifts the rows below it. With rows 1 and 2
  // selected, row 2 goes first and row 1 keeps its index; going down, the old row 2 would become
  // row 1 and be skipped.
  for (int row = list.RowCount() - 1; row >= 0; --row) {
    if (!list.IsSelected(row)) continue;
    hosted_.DeleteRow(list, row);
    // Reached only when a row was deleted, so pressing Remove without a selection leaves the
    // fields alone. Emptying the name also makes a following Set do nothing.
    SetDlgItemText(kIdHostedName, "");
    CheckDlgButton(kIdHostedEnabled, 0);
    CheckRadioButton(kIdHostedToPostMaster);
  }
}

void CPropPageDomain::OnClickRemote() {
  auto& list = List(kIdRemoteList);
  const RemoteDomainRecord* r = remote_.Of(list, list.NextSelected());
  if (!r) return;
  SetDlgItemText(kIdRemoteName, r->name);
  SetDlgItemText(kIdRemoteDestination, r->destination);
  SetDlgItemText(kIdRemoteRecipient, r->recipient);
  CheckDlgButton(kIdRemoteEnabled, r->enabled);
  CheckDlgButton(kIdRemoteLookup, r->localLookup);
  CheckRadioButton(r->unknownForward ? kIdRemoteForward : kIdRemoteDiscard);
}

// Works as OnAddHosted does, but the new record has an empty destination. The focus therefore
// moves to the destination field, and what is typed there is stored by Set, not by a second Add.
void CPropPageDomain::OnAddRemote() {
  std::string name = StripWhiteSpace(GetDlgItemText(kIdRemoteAddName));
  auto& list = List(kIdRemoteList);
  if (name.empty() || list.FindText(name) >= 0) return;
  int row = AppendSelected(list, name);
  RemoteDomainRecord record;
  record.name = CutTo(name, kTextLimit);
  remote_.Give(list, row, record);
  CheckDlgButton(kIdRemoteEnabled, 1);
  CheckDlgButton(kIdRemoteLookup, 0);
  CheckRadioButton(kIdRemoteDiscard);
  SetDlgItemText(kIdRemoteName, record.name);
  SetDlgItemText(kIdRemoteAddName, "");
  SetDlgItemText(kIdRemoteRecipient, "");
  SetDlgItemText(kIdRemoteDestination, "");
  GotoDlgCtrl(kIdRemoteDestination);
}

void CPropPageDomain::OnSetRemote() {
  std::string name = StripWhiteSpace(GetDlgItemText(kIdRemoteName));
  if (name.empty()) return;
  auto& list = List(kIdRemoteList);
  RemoteDomainRecord* r = remote_.Of(list, list.FindText(name));
  if (!r) return;
  r->enabled = IsDlgButtonChecked(kIdRemoteEnabled) != 0;
  // The destination and recipient are cut to the limit but not stripped of white space, and either
  // may be empty. A text of 300 characters keeps its first 254.
  r->destination = CutTo(GetDlgItemText(kIdRemoteDestination), kTextLimit);
  // The recipient is stored even when Discard is chosen, so switching back to forwarding later
  // finds it again.
  r->recipient = CutTo(GetDlgItemText(kIdRemoteRecipient), kTextLimit);
  r->localLookup = IsDlgButtonChecked(kIdRemoteLookup) != 0;
  r->unknownForward = !IsDlgButtonChecked(kIdRemoteDiscard);
  GotoDlgCtrl(kIdRemoteSet);
}

void CPropPageDomain::OnRemoveRemote() {
  auto& list = List(kIdRemoteList);
  // Bottom up for the same reason as in OnRemoveHosted: the indexes still to be visited must not
  // shift.
  for (int row = list.RowCount() - 1; row >= 0; --row) {
    if (!list.IsSelected(row)) continue;
    remote_.DeleteRow(list, row);
    SetDlgItemText(kIdRemoteName, "");
    SetDlgItemText(kIdRemoteDestination, "");
    SetDlgItemText(kIdRemoteRecipient, "");
    CheckDlgButton(kIdRemoteEnabled, 0);
    CheckDlgButton(kIdRemoteLookup, 0);
    CheckRadioButton(kIdRemoteDiscard);
  }
}

std::vector<std::pair<std::string, std::string>> CPropPageDomain::DumpState() const {
  std::vector<std::pair<std::string, std::string>> out;
  // The lists are read from the controls, so before the page is created there is nothing to
  // report.
  if (!IsCreated()) return out;
  auto yes_no = [](bool b) { return std::string(b ? "Yes" : "No"); };
  int n = 0;
  for (const auto& r : HostedRecords())
    out.push_back(
        {"hosted " + std::to_string(++n), r.name + "; enabled " + yes_no(r.enabled) + "; unknown " +
                                              (r.unknownToPostMaster ? "PostMaster" : "Discard")});
  // Each list is numbered from 1, top row first. These numbers are not the indexes in DOMAIN.DAT,
  // which count from the bottom row.
  n = 0;
  for (const auto& r : RemoteRecords())
    out.push_back({"remote " + std::to_string(++n),
                   r.name + "; enabled " + yes_no(r.enabled) + "; destination " + r.destination +
                       "; lookup " + yes_no(r.localLookup) + "; unknown " +
                       (r.unknownForward ? "Forward to " + r.recipient : "Discard")});
  if (file_.kept()) out.push_back({"file", "cut short; kept as it is"});
  return out;
}

}  // namespace tovik
