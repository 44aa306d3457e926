/*
 * Shows the user accounts in a sorted list and lets one account at a time be edited in the detail
 * fields. HandIn supplies the directories and settings, OnInitDialog reads the accounts into
 * store_, the handlers change store_ and the list together, and OnApply writes store_ out. List
 * and store share one order, so an insertion or removal has to hit both at the same index. The
 * detail fields are only a working copy: nothing typed there reaches an account until OnSet.
 * OnApply writes only if modified_ is set.
 */
#include "admin/accounts/accounts_page.h"

#include <algorithm>

#include "admin/accounts/accounts_reading.h"
#include "admin/accounts/page_helpers.h"
#include "admin/accounts/users_file.h"
#include "ui/data_exchange.h"

namespace tovik {
namespace {

// Multiple selection serves OnRemove, which deletes the selected rows in one go. The mailbox name
// is read-only because OnSet looks the account up by that field.
ui::DialogTemplate MakeTemplate() {
  using P = CPropPageAccounts;
  ui::DialogTemplate t;
  t.id = P::kDialogId;
  t.caption = P::kCaption;
  t.controls = {
      ui::ReportList(P::kIdList, ui::kSorted | ui::kMultiSelect | ui::kShowSelectionAlways)
          .Height(160)
          .Style(ui::kStretch),
      ui::EditField(P::kIdLoginName, "Mail login &name"),
      ui::PushButton(P::kIdAdd, "&Add").SameRow(),
      ui::PushButton(P::kIdRemove, "&Remove").SameRow(),
      ui::GroupBox(P::kGroupDetails, "Details for selected account"),
      ui::CheckBox(P::kIdEnabled, "&Enabled").In(P::kGroupDetails),
      ui::EditField(P::kIdMailboxName, "&Mailbox name", ui::kReadOnly).In(P::kGroupDetails),
      ui::EditField(P::kIdMailStore, "Mail s&tore").In(P::kGroupDetails),
      ui::EditField(P::kIdFullName, "&Full name").In(P::kGroupDetails),
      ui::EditField(P::kIdPassword, "Pass&word", ui::kPassword).In(P::kGroupDetails),
      ui::CheckBox(P::kIdUserUpdate, "&User Update").In(P::kGroupDetails),
      ui::CheckBox(P::kIdNetNotify, "NetN&otify").In(P::kGroupDetails),
      ui::EditField(P::kIdNotifyName, "").In(P::kGroupDetails).SameRow(),
      ui::CheckBox(P::kIdForwarding, "Ena&ble Forwarding").In(P::kGroupDetails),
      ui::CheckBox(P::kIdKeepCopy, "&Copy To Original").In(P::kGroupDetails).SameRow(),
      ui::EditField(P::kIdForwardTo, "Forwar&d To").In(P::kGroupDetails),
      ui::EditField(P::kIdPrintQueue, "Auto print &queue").In(P::kGroupDetails),
      ui::PushButton(P::kIdSet, "&Set").In(P::kGroupDetails),
      ui::GroupBox(P::kGroupMisc, "Miscellaneous Options"),
      ui::CheckBox(P::kIdBatch, "Batc&h Processing").In(P::kGroupMisc),
      ui::EditField(P::kIdDefaultPassword, "Defau&lt Password", ui::kPassword).In(P::kGroupMisc),
      ui::CheckBox(P::kIdCreateWelcome, "Create welcome messa&ge").In(P::kGroupMisc),
      ui::EditField(P::kIdWelcomeFile, "O&verride welcome message with this text file")
          .In(P::kGroupMisc),
  };
  return t;
}

// The proposed mailbox directory: the login name without its dots, cut short.
std::string ProposedMailStore(const std::string& login_name) {
  // For example, "j.r.smithson" becomes "jrsmithson" and is then cut to "jrsmiths". A name of dots
  // alone gives an empty proposal.
  std::string out;
  for (char c : login_name)
    if (c != '.') out += c;
  return CutTo(out, CPropPageAccounts::kMailStoreLength);
}

}  // namespace

CPropPageAccounts::CPropPageAccounts() : AdminPage(MakeTemplate()) {
  Bind(kIdList, ui::Notify::ItemClick, [this] { OnClickList(); });
  Bind(kIdAdd, ui::Notify::Clicked, [this] { OnAdd(); });
  Bind(kIdRemove, ui::Notify::Clicked, [this] { OnRemove(); });
  Bind(kIdSet, ui::Notify::Clicked, [this] { OnSet(); });
}

// Must run before OnInitDialog, which reads through these directories and fs_. context.writes may
// be null.
void CPropPageAccounts::HandIn(const AdminContext& context, const GlobalSettings& settings) {
  config_dir_ = context.dirs.config;
  fs_ = context.fs;
  users_dir_ = context.dirs.users;
  writes_ = context.writes;
  values = settings.accounts;
}

void CPropPageAccounts::TakeBack(GlobalSettings& settings) const { settings.accounts = values; }

void CPropPageAccounts::DoDataExchange(ui::DataExchange& dx) {
  dx.Text(kIdDefaultPassword, values.DefaultPassword);
  CheckValueLength(dx, kIdDefaultPassword, values.DefaultPassword, kLongestDefaultPassword,
                   kMsgDefaultPasswordLength);
  dx.Check(kIdCreateWelcome, values.CreateWelcome);
  dx.Text(kIdWelcomeFile, values.WelcomeFile);
  CheckValueLength(dx, kIdWelcomeFile, values.WelcomeFile, kLongestWelcomeFile,
                   kMsgWelcomeFileLength);
}

bool CPropPageAccounts::OnInitDialog() {
  AdminPage::OnInitDialog();
  auto& list = List(kIdList);
  list.InsertColumn(0, kColumnName, kColumnNameWidth);
  list.InsertColumn(1, kColumnHolder, kColumnHolderWidth);
  // Cleared before the reading, because ReadAccounts sets it again when the store comes back
  // merged.
  modified_ = false;
  ReadAccounts();
  return true;
}

void CPropPageAccounts::ReadAccounts() {
  // Taken before the reading starts, so that a change another program makes while the reading runs
  // still shows as a difference at apply time.
  guard_.Remember(config_dir_, kUsersFileName, *fs_);
  AccountsReading read = ReadAccountsShowingProgress(ui(), config_dir_, users_dir_, *fs_);
  store_ = std::move(read.store);
  // The collection is sorted already: the rows go in as they stand, in one call.
  List(kIdList).AppendRows(std::move(read.rows));
  // Without this, merged data would not be written unless the user also changed something on the
  // page.
  if (store_.merged) modified_ = true;
  ShowWarnings(*this, store_.warnings);
  if (store_.cancelled)
    MessageBox(kMsgReadingCancelled, kTitleReadingCancelled, ui::Icon::Warning, ui::Buttons::Ok);
}

// A binary search, so it relies on the accounts staying sorted by LoginNameLess. lower_bound gives
// the first account not less than the name; if the name is less than that one, they differ. With
// "ann" and "carl" stored, "bob" stops at "carl", sorts before it, and gives -1.
int CPropPageAccounts::FindAccount(const std::string& name) const {
  const auto& accounts = store_.accounts;
  auto it = std::lower_bound(
      accounts.begin(), accounts.end(), name,
      [](const UserAccount& a, const std::string& n) { return LoginNameLess(a.login_name, n); });
  if (it == accounts.end() || LoginNameLess(name, it->login_name)) return -1;
  return static_cast<int>(it - accounts.begin());
}

// Fills the detail fields from the account of the selected row, replacing whatever was typed there
// without a Set. With no row selected the fields keep their contents.
void CPropPageAccounts::OnClickList() {
  const auto& list = Ctl(kIdList).list;
  int row = list.NextSelected();
  if (row >= 0 && row < static_cast<int>(store_.accounts.size())) {
    const UserAccount& a = store_.accounts[static_cast<size_t>(row)];
    SetDlgItemText(kIdMailboxName, a.login_name);
    SetDlgItemText(kIdFullName, a.full_name);
    SetDlgItemText(kIdMailStore, a.mailbox_directory);
    SetDlgItemText(kIdPassword, a.password);
    CheckDlgButton(kIdEnabled, a.enabled);
    CheckDlgButton(kIdUserUpdate, a.remote_update);
    CheckDlgButton(kIdNetNotify, a.network_notify);
    SetDlgItemText(kIdNotifyName, a.notify_name);
    CheckDlgButton(kIdForwarding, a.forwarding);
    CheckDlgButton(kIdKeepCopy, a.keep_copy);
    SetDlgItemText(kIdForwardTo, a.forward_address);
    SetDlgItemText(kIdPrintQueue, a.print_queue);
  }
  UpdateData(true);
}

void CPropPageAccounts::OnAdd() {
  const std::string typed = GetDlgItemText(kIdLoginName);
  const std::string name = StripWhiteSpace(typed);
  // An empty name, or one already present in any case, is ignored without a message.
  if (name.empty() || FindAccount(name) >= 0) return;
  if (RefuseLongValue(*this, name, kLongestLoginName, kMsgLoginNameLength)) return;

  auto& accounts = store_.accounts;
  auto at = std::upper_bound(
      accounts.begin(), accounts.end(), name,
      [](const std::string& n, const UserAccount& a) { return LoginNameLess(n, a.login_name); });
  // The index is taken before the insert, which invalidates the iterator, and then serves the list
  // as well, keeping row and account in step.
  int row = static_cast<int>(at - accounts.begin());
  accounts.insert(at, NewUserAccount(name));
  auto& list = List(kIdList);
  list.InsertRow(row, name);
  SelectNewRow(list, row);

  SetDlgItemText(kIdMailboxName, name);
  SetDlgItemText(kIdMailStore, ProposedMailStore(name));
  if (IsDlgButtonChecked(kIdBatch)) {
    // The next account gets the same details: only the name fields change.
    SetDlgItemText(kIdFullName, typed);
    SetDlgItemText(kIdPassword, "");
    SetDlgItemText(kIdLoginName, "");
    SetDlgItemText(kIdNotifyName, typed);
    SetEditSel(kIdFullName, 0, -1);
    SetEditSel(kIdForwardTo, 0, -1);
  } else {
    SetDlgItemText(kIdFullName, "");
    SetDlgItemText(kIdPassword, "");
    SetDlgItemText(kIdLoginName, "");
    CheckDlgButton(kIdEnabled, 1);
    CheckDlgButton(kIdUserUpdate, 0);
    CheckDlgButton(kIdNetNotify, 0);
    SetDlgItemText(kIdNotifyName, "");
    CheckDlgButton(kIdForwarding, 0);
    CheckDlgButton(kIdKeepCopy, 0);
    SetDlgItemText(kIdForwardTo, "");
    SetDlgItemText(kIdPrintQueue, "");
  }
  GotoDlgCtrl(kIdFullName);
  modified_ = true;
}

void CPropPageAccounts::OnRemove() {
  std::vector<int> removed = DeleteSelectedRows(List(kIdList));
  if (removed.empty()) return;
  EraseRows(store_.accounts, removed);
  // This also empties the mailbox name, so Set does nothing until an account is clicked or added.
  ClearDetails();
  modified_ = true;
}

void CPropPageAccounts::ClearDetails() {
  for (int id : {kIdMailboxName, kIdMailStore, kIdFullName, kIdPassword, kIdNotifyName,
                 kIdForwardTo, kIdPrintQueue})
    SetDlgItemText(id, "");
  for (int id : {kIdEnabled, kIdKeepCopy, kIdNetNotify, kIdUserUpdate, kIdForwarding})
    CheckDlgButton(id, 0);
}

// Works on the account named in the details, not on the list's selection, which may have moved
// since. The login name itself is not changed here, so sort order and row numbers hold.
void CPropPageAccounts::OnSet() {
  const std::string name = StripWhiteSpace(GetDlgItemText(kIdMailboxName));
  if (name.empty()) return;
  int row = FindAccount(name);
  if (row < 0) return;
  UserAccount& a = store_.accounts[static_cast<size_t>(row)];

  a.full_name = CutTo(GetDlgItemText(kIdFullName), kShortTextLimit);
  List(kIdList).SetText(row, 1, a.full_name);
  a.mailbox_directory = CutTo(GetDlgItemText(kIdMailStore), kShortTextLimit);

  const std::string typed = GetDlgItemText(kIdPassword);
  // An empty field asks for a fresh password: the page's default one, or the login name if there
  // is no default. The result is put into the field so that another Set finds it unchanged.
  if (typed.empty()) {
    const std::string default_password = GetDlgItemText(kIdDefaultPassword);
    a.password = default_password.empty() ? a.login_name : CutTo(default_password, kShortTextLimit);
    SetDlgItemText(kIdPassword, a.password);
    a.password_encoded = false;
  } else if (typed != a.password) {
    // The comparison used the uncut text, so an untouched stored password longer than the limit is
    // not shortened. Clearing the flag marks the new text as plain, not in stored form.
    a.password = CutTo(typed, kShortTextLimit);
    a.password_encoded = false;
  }  // else the password, stored or plain, stays as it is

  a.enabled = IsDlgButtonChecked(kIdEnabled);
  a.remote_update = IsDlgButtonChecked(kIdUserUpdate);
  a.network_notify = IsDlgButtonChecked(kIdNetNotify);
  a.forwarding = IsDlgButtonChecked(kIdForwarding);
  a.keep_copy = IsDlgButtonChecked(kIdKeepCopy);
  a.notify_name = CutTo(GetDlgItemText(kIdNotifyName), kTextLimit);
  a.forward_address = CutTo(GetDlgItemText(kIdForwardTo), kTextLimit);
  a.print_queue = CutTo(GetDlgItemText(kIdPrintQueue), kTextLimit);
  modified_ = true;
  GotoDlgCtrl(kIdLoginName);
}

bool CPropPageAccounts::SetStoredPassword(const std::string& login_name, std::string stored) {
  int row = FindAccount(login_name);
  if (row < 0) return false;
  UserAccount& a = store_.accounts[static_cast<size_t>(row)];
  if (a.password_encoded && a.password == stored) return true;
  if (RefuseLongValue(*this, stored, kLongestStoredPassword, kMsgStoredPasswordLength))
    return false;
  a.password = std::move(stored);
  a.password_encoded = true;
  // If this account is the one in the details, the field has to follow: otherwise a later Set
  // would take the old text for a newly typed password and keep it as plain.
  if (StripWhiteSpace(GetDlgItemText(kIdMailboxName)) == a.login_name)
    SetDlgItemText(kIdPassword, a.password);
  modified_ = true;
  return true;
}

// Returns true on every path; trouble with the writing is passed on through the warnings and
// writes_ instead.
bool CPropPageAccounts::OnApply() {
  // A reading cut short or cancelled has been reported at set-up; the file is kept.
  if (!modified_ || !writable()) return true;
  // Kept at "File Changed": no mailbox is made and the update files stay to be merged.
  if (!guard_.MayReplace(ui(), writes_)) return true;
  WelcomeOptions welcome{IsDlgButtonChecked(kIdCreateWelcome) != 0, GetDlgItemText(kIdWelcomeFile)};
  AccountsWriteResult result;
  {
    FileGuard::Writing writing(guard_);
    result = WriteUserAccounts(store_, config_dir_, users_dir_, welcome, *fs_);
  }
  // The two results are judged separately: the guard learns of a replaced file even when the
  // result is not complete, and writes_, if given, is then told as well.
  if (result.written) guard_.Replaced();
  if (!result.complete && writes_) writes_->NoteNotWritten();
  ShowWriteWarnings(writes_, ui(), result.warnings);
  return true;
}

std::vector<std::pair<std::string, std::string>> CPropPageAccounts::DumpState() const {
  // Cancelled is tested first, so a reading both cancelled and cut short shows as cancelled; "no
  // file" is left for a store that was not opened.
  const char* reading = store_.cancelled   ? "cancelled"
                        : store_.cut_short ? "cut short"
                        : store_.opened    ? "complete"
                                           : "no file";
  return {{"modified", modified_ ? "1" : "0"},
          {"reading", reading},
          {"accounts", std::to_string(store_.accounts.size())},
          {"update files", std::to_string(store_.update_files.size())}};
}

}  // namespace tovik
