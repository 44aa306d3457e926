/*
 * Runs the connector page from reading its file to writing it. HandIn starts the read before the
 * dialog exists, OnInitDialog takes the result into the controls and the list, and OnApply
 * collects both again for the writer. The connector fields are an editor beside the list: a click
 * copies a record into them, and their contents reach a record only through OnSet, which finds its
 * row by the name in the server field. The outbound settings have no such record between control
 * and file.
 */
#include "admin/routing/connect_page.h"

#include <string_view>

#include "admin/accounts/page_helpers.h"
#include "admin/core/white_space.h"
#include "ui/data_exchange.h"

namespace tovik {
namespace {

// The server field is read-only because OnSet uses its text to find the row to change; a name
// typed there would send the edit to another connector or to none.
ui::DialogTemplate MakeTemplate() {
  using P = CPropPageConnect;
  ui::DialogTemplate t;
  t.id = P::kDialogId;
  t.caption = P::kCaption;
  const int pop = P::kGroupPop, smtp = P::kGroupSmtp, misc = P::kGroupMisc;
  t.controls = {
      ui::GroupBox(pop, "POP Collection"),
      ui::ReportList(P::kIdPopList, ui::kMultiSelect | ui::kShowSelectionAlways)
          .In(pop)
          .Height(110),
      ui::EditField(P::kIdPopHost, "&POP Host").In(pop),
      ui::PushButton(P::kIdAdd, "&Add").In(pop).SameRow(),
      ui::PushButton(P::kIdRemove, "&Remove").In(pop).SameRow(),
      ui::CheckBox(P::kIdEnabled, "&Enabled").In(pop),
      ui::EditField(P::kIdPopServer, "P&OP Server", ui::kReadOnly).In(pop),
      ui::EditField(P::kIdUserName, "&Username").In(pop),
      ui::EditField(P::kIdPassword, "Pass&word", ui::kPassword).In(pop),
      ui::CheckBox(P::kIdEnforceMax, "Max. in&bound message size").In(pop),
      ui::EditField(P::kIdMaxMessage, "").In(pop).SameRow().Suffix("Kb").Width(70),
      ui::CheckBox(P::kIdDelete, "Re&move mail after downloading").In(pop),
      ui::CheckBox(P::kIdUseLast, "Use LAST &command").In(pop),
      ui::RadioButton(P::kIdHeaderScan, "Ob&tain recipients from message headers", ui::kGroupStart)
          .In(pop),
      ui::RadioButton(P::kIdMailBox, "Put mail into this users mailbo&x").In(pop),
      ui::EditField(P::kIdLocalBox, "").In(pop).SameRow(),
      ui::RadioButton(P::kIdForward, "Forward ma&il to this address").In(pop),
      ui::EditField(P::kIdRemote, "").In(pop).SameRow(),
      ui::PushButton(P::kIdSet, "&Set").In(pop),
      ui::GroupBox(smtp, "SMTP Connection"),
      ui::RadioButton(P::kIdDirect, "Send outbound mail direct&ly to destination host",
                      ui::kGroupStart)
          .In(smtp),
      ui::RadioButton(P::kIdRouted, "Send outboun&d mail to this host").In(smtp),
      ui::EditField(P::kIdDestHost, "").In(smtp).SameRow(),
      ui::CheckBox(P::kIdEnforceMaxOut, "Max. outbound message si&ze").In(smtp),
      ui::EditField(P::kIdMaxOutKb, "").In(smtp).SameRow().Suffix("Kb").Width(70),
      ui::EditField(P::kIdRequeueInterval, "Re&queue unsent mail every")
          .In(smtp)
          .Suffix("minutes")
          .Width(50),
      ui::EditField(P::kIdRequeueFrequency, "Retur&n mail if it fails")
          .In(smtp)
          .Suffix("times")
          .Width(50),
      ui::GroupBox(misc, "Miscellaneous"),
      ui::CheckBox(P::kIdPrePing, "'Pre-Pin&g' Host").In(misc),
      ui::EditField(P::kIdPrePingTimeout, "Pause &for").In(misc).Suffix("seconds").Width(50),
      ui::CheckBox(P::kIdDefinePrePingHost, "Use this &host for 'Pre-Ping'").In(misc),
      ui::EditField(P::kIdPrePingHost, "").In(misc).SameRow(),
  };
  return t;
}

}  // namespace

CPropPageConnect::CPropPageConnect() : AdminPage(MakeTemplate()) {
  Bind(kIdPopList, ui::Notify::ItemClick, [this] { OnClickPopList(); });
  Bind(kIdAdd, ui::Notify::Clicked, [this] { OnAdd(); });
  Bind(kIdSet, ui::Notify::Clicked, [this] { OnSet(); });
  Bind(kIdRemove, ui::Notify::Clicked, [this] { OnRemove(); });
  // The three directive buttons are one choice, though fields stand between them.
  for (int id : {kIdHeaderScan, kIdMailBox, kIdForward})
    Bind(id, ui::Notify::Clicked, [this, id] { OnDirective(id); });
}

void CPropPageConnect::HandIn(const AdminContext& context, const GlobalSettings&) {
  config_dir_ = context.dirs.config;
  fs_ = context.fs;
  file_.UseWriteBehind(context.writes);
  // The job carries its own copies of the directory and the file system pointer, so it does not
  // touch the page while it runs. Both members must be set before this call, and the file system
  // must last until the read is done.
  ahead_.Start(
      config_dir_, kConnectFileName, [dir = config_dir_, fs = fs_] { return ReadSetUp(dir, *fs); },
      *fs_);
}

bool CPropPageConnect::OnInitDialog() {
  AdminPage::OnInitDialog();
  connectors_.ReleaseAll();
  auto& list = List(kIdPopList);
  list.InsertColumn(0, kColumnPopServer, kColumnWidth);
  ShowDirective(PopDirective::HeaderScan);
  CheckDlgButton(kIdUseLast, 0);

  SetUp s = ahead_.Take([this] { return ReadSetUp(config_dir_, *fs_); });
  ShowSettings(s.file.settings);
  list.AppendRows(std::move(s.rows));
  // The rows just appended point at these records, so the page has to take the records over and
  // keep them for as long as the rows are there.
  connectors_.Adopt(std::move(s.file.connectors));
  file_.SetUp(*this, config_dir_, s.file.status, ahead_.taken(), *fs_);
  return true;
}

// Being static, it works on its arguments alone and can run away from the dialog's thread. The
// rows are prepared here too, which leaves OnInitDialog only the appending.
CPropPageConnect::SetUp CPropPageConnect::ReadSetUp(const std::string& config_dir,
                                                   platform::FileSystem& fs) {
  SetUp s{ReadConnectFile(config_dir, fs), {}};
  // The rows keep pointers into s.file.connectors, so that vector must not grow or shrink
  // afterwards. Returning s does no harm, as moving a vector leaves its elements where they are.
  s.rows = RowRecords<PopConnectorRecord>::RowsOf(s.file.connectors, &PopConnectorRecord::name);
  return s;
}

bool CPropPageConnect::OnApply() {
  // Settings and row order are taken from the controls now, when the callback is made, and not
  // when it runs. The connectors are captured as references to the page's own records, which must
  // therefore outlive the callback.
  file_.Write(*this,
              [dir = config_dir_, fs = fs_, settings = Settings(),
               connectors = connectors_.InRowOrderRefs(Ctl(kIdPopList).list)](std::string* error) {
                return WriteConnectFileOfRows(dir, settings, connectors, error, *fs);
              });
  return AdminPage::OnApply();
}

// Moves no data and only checks lengths. DestHost and MaxOutKb need no entry in the table, since
// the writer cuts them to 254 and 14 characters itself.
void CPropPageConnect::DoDataExchange(ui::DataExchange& dx) {
  // The outbound settings are held by their controls and written as they stand.
  const struct {
    int id;
    size_t longest;
    const char* message;
  } texts[] = {
      {kIdRequeueInterval, kLongestRequeueInterval, kMsgRequeueIntervalLength},
      {kIdRequeueFrequency, kLongestRequeueFrequency, kMsgRequeueFrequencyLength},
      {kIdPrePingTimeout, kLongestPrePingTimeout, kMsgPrePingTimeoutLength},
      {kIdPrePingHost, kLongestPrePingHost, kMsgPrePingHostLength},
  };
  // Nothing is to be done on loading, because OnInitDialog fills these controls through
  // ShowSettings.
  if (!dx.saving()) return;
  for (const auto& t : texts)
    CheckValueLength(dx, t.id, GetDlgItemText(t.id), t.longest, t.message);
}

void CPropPageConnect::ShowSettings(const OutboundSettings& s) {
  CheckDlgButton(kIdPrePing, s.prePing);
  SetDlgItemText(kIdPrePingTimeout, s.prePingTimeout);
  CheckDlgButton(kIdDefinePrePingHost, s.definePrePingHost);
  SetDlgItemText(kIdPrePingHost, s.prePingHost);
  CheckDlgButton(kIdEnforceMaxOut, s.enforceMaxOut);
  SetDlgItemText(kIdMaxOutKb, s.maxOutKb);
  SetDlgItemText(kIdRequeueInterval, s.requeueInterval);
  SetDlgItemText(kIdRequeueFrequency, s.requeueFrequency);
  CheckRadioButton(s.destination == OutboundDestination::Routed ? kIdRouted : kIdDirect);
  SetDlgItemText(kIdDestHost, s.destHost);
}

// The counterpart of ShowSettings. A setting added to one needs its line in the other, or OnApply
// would write the default in place of the value read.
OutboundSettings CPropPageConnect::Settings() const {
  OutboundSettings s;
  s.prePing = IsDlgButtonChecked(kIdPrePing) != 0;
  s.prePingTimeout = GetDlgItemText(kIdPrePingTimeout);
  s.definePrePingHost = IsDlgButtonChecked(kIdDefinePrePingHost) != 0;
  s.prePingHost = GetDlgItemText(kIdPrePingHost);
  s.enforceMaxOut = IsDlgButtonChecked(kIdEnforceMaxOut) != 0;
  s.maxOutKb = GetDlgItemText(kIdMaxOutKb);
  s.requeueInterval = GetDlgItemText(kIdRequeueInterval);
  s.requeueFrequency = GetDlgItemText(kIdRequeueFrequency);
  // Only the Direct button is asked, so with neither button checked the result is Routed.
  s.destination =
      IsDlgButtonChecked(kIdDirect) ? OutboundDestination::Direct : OutboundDestination::Routed;
  s.destHost = GetDlgItemText(kIdDestHost);
  return s;
}

// Gives copies in the order of the list's rows, so a caller may keep or change them without
// touching the page's records.
std::vector<PopConnectorRecord> CPropPageConnect::Connectors() const {
  return connectors_.InRowOrder(Ctl(kIdPopList).list);
}

void CPropPageConnect::ShowDirective(PopDirective directive) {
  int on = directive == PopDirective::MailBox   ? kIdMailBox
           : directive == PopDirective::Forward ? kIdForward
                                                : kIdHeaderScan;
  // Goes through the click handler, so a choice made by code and one made by the user set the
  // three buttons in the same way.
  OnDirective(on);
}

// Sets all three buttons on every call, so no earlier choice stays on. An id that is none of the
// three would clear them all.
void CPropPageConnect::OnDirective(int id) {
  for (int button : {kIdHeaderScan, kIdMailBox, kIdForward})
    CheckDlgButton(button, button == id ? 1 : 0);
}

void CPropPageConnect::OnClickPopList() {
  auto& list = List(kIdPopList);
  const PopConnectorRecord* r = connectors_.Of(list, list.NextSelected());
  // Without a record for the selection the editor keeps what it shows. With several rows selected,
  // only the one that NextSelected gives is shown.
  if (!r) return;
  SetDlgItemText(kIdPopServer, r->name);
  SetDlgItemText(kIdUserName, r->userName);
  // For a record read from the file this is the stored text. OnSet compares the field with it to
  // tell an untouched password from a typed one.
  SetDlgItemText(kIdPassword, r->password);
  SetDlgItemText(kIdLocalBox, r->localBox);
  SetDlgItemText(kIdRemote, r->remote);
  SetDlgItemText(kIdMaxMessage, std::to_string(r->maxMessageKb));
  CheckDlgButton(kIdDelete, r->deleteAfterDownload);
  CheckDlgButton(kIdEnforceMax, r->enforceMax);
  CheckDlgButton(kIdEnabled, r->enabled);
  CheckDlgButton(kIdUseLast, r->useLast);
  ShowDirective(r->directive);
}

// The number is put after the original text on each try, not after the last candidate. With "mail"
// and "mail (1)" in the list, "mail" gives "mail (2)".
std::string CPropPageConnect::UniqueName(const std::string& text) const {
  const auto& list = Ctl(kIdPopList).list;
  std::string name = text;
  for (int counter = 1; list.FindExactText(name) >= 0; ++counter)
    name = text + " (" + std::to_string(counter) + ")";
  return name;
}

void CPropPageConnect::OnAdd() {
  std::string text = StripWhiteSpace(GetDlgItemText(kIdPopHost));
  if (text.empty()) return;
  std::string name = UniqueName(text);
  // The check comes after UniqueName, because the suffix counts towards the length of the line,
  // and before the row is made, so a refused name leaves the list alone.
  if (RefuseLongValue(*this, name, kLongestPopHost, kMsgPopHostLength)) return;
  auto& list = List(kIdPopList);
  int row = list.InsertRow(list.RowCount(), name);
  list.EnsureVisible(row);
  list.SelectOnly(row);
  list.SetFocusedRow(row);
  // The connector exists from here on with just its name and the defaults of the record; the user
  // name, password and the rest arrive with OnSet.
  PopConnectorRecord record;
  record.name = name;
  connectors_.Give(list, row, std::move(record));

  SetDlgItemText(kIdPopHost, "");
  SetDlgItemText(kIdUserName, "");
  SetDlgItemText(kIdPassword, "");
  // Shows the name with any suffix, not the typed text, as OnSet looks the row up by it.
  SetDlgItemText(kIdPopServer, name);
  CheckDlgButton(kIdDelete, 1);
  CheckDlgButton(kIdEnabled, 1);
  CheckDlgButton(kIdUseLast, 0);
  OnDirective(kIdHeaderScan);
  GotoDlgCtrl(kIdUserName);
}

void CPropPageConnect::OnSet() {
  // The name shown decides which connector is changed, not the selection, so with several rows
  // selected just one record is edited.
  std::string name = GetDlgItemText(kIdPopServer);
  if (name.empty()) return;
  auto& list = List(kIdPopList);
  // Add keeps names apart by case ("mail" and "Mail"), so the row of exactly the
  // shown name is the one meant; a name found only without regard to case comes next.
  int row = list.FindExactText(name);
  if (row < 0) row = list.FindText(name);
  PopConnectorRecord* r = connectors_.Of(list, row);
  if (!r) return;
  // Texts that are too long are shortened here without a message, while OnAdd refuses a name that
  // is too long.
  r->userName = CutTo(GetDlgItemText(kIdUserName), kTextLimit);
  r->localBox = CutTo(GetDlgItemText(kIdLocalBox), kTextLimit);
  r->remote = CutTo(GetDlgItemText(kIdRemote), kTextLimit);
  std::string password = GetDlgItemText(kIdPassword);
  if (password != r->password) {
    // A password only shown (the stored text read from the file) is written back as it
    // was; anything typed is plain text, to be encoded when the file is written.
    r->password = CutTo(password, kTextLimit);
    r->PasswordEncoded = false;
  }
  r->deleteAfterDownload = IsDlgButtonChecked(kIdDelete) != 0;
  r->useLast = IsDlgButtonChecked(kIdUseLast) != 0;
  r->enforceMax = IsDlgButtonChecked(kIdEnforceMax) != 0;
  r->enabled = IsDlgButtonChecked(kIdEnabled) != 0;
  // Kept as one statement because the view needs the field's text alive until ConvertNumber is
  // done.
  r->maxMessageKb =
      ConvertNumber(std::string_view(GetDlgItemText(kIdMaxMessage)).substr(0, kNumberDigits));
  // Forward is what remains when neither of the other two buttons is on.
  r->directive = IsDlgButtonChecked(kIdHeaderScan) ? PopDirective::HeaderScan
                 : IsDlgButtonChecked(kIdMailBox)  ? PopDirective::MailBox
                                                   : PopDirective::Forward;
  GotoDlgCtrl(kIdPopHost);
}

bool CPropPageConnect::SetStoredPassword(const std::string& name, std::string stored) {
  auto& list = List(kIdPopList);
  // Unlike OnSet, this accepts the exact name only. The name is the key text of the encoding, so a
  // stored password does not fit a connector whose name differs in case.
  PopConnectorRecord* r = connectors_.Of(list, list.FindExactText(name));
  if (!r) return false;
  // Refused before the record is touched, so the earlier password stays in place.
  if (RefuseLongValue(*this, stored, kLongestStoredPassword, kMsgStoredPasswordLength))
    return false;
  r->password = std::move(stored);
  // Must change together with the text: with the flag clear, the writer would encode the stored
  // form again.
  r->PasswordEncoded = true;
  // If this connector is in the editor, its field has to follow. Otherwise the next OnSet would
  // find a difference and put the old text back as a plain password.
  if (GetDlgItemText(kIdPopServer) == name) SetDlgItemText(kIdPassword, r->password);
  return true;
}

void CPropPageConnect::OnRemove() {
  auto& list = List(kIdPopList);
  const std::vector<int> rows = list.SelectedRows();
  // Goes from the last row up so that the remaining numbers stay right: with rows 1 and 3
  // selected, deleting 1 first would turn 3 into 2. This relies on SelectedRows being in ascending
  // order.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    connectors_.DeleteRow(list, *row);
    // An empty server field makes OnSet return at once, so the removed connector cannot be edited.
    // With no row selected the loop does not run and the editor is left alone.
    for (int id : {kIdPopServer, kIdUserName, kIdPassword, kIdLocalBox, kIdRemote})
      SetDlgItemText(id, "");
    CheckDlgButton(kIdDelete, 0);
    CheckDlgButton(kIdUseLast, 0);
    OnDirective(kIdHeaderScan);
  }
}

std::vector<std::pair<std::string, std::string>> CPropPageConnect::DumpState() const {
  std::vector<std::pair<std::string, std::string>> out;
  // The connectors are read through the list control, so there is nothing to report before the
  // dialog is created.
  if (!IsCreated()) return out;
  auto yes_no = [](bool b) { return std::string(b ? "Yes" : "No"); };
  int n = 0;
  for (const auto& r : Connectors()) {
    // Passwords are never shown: only whether one is held, and in which form.
    std::string password = r.password.empty()  ? "none"
                           : r.PasswordEncoded ? "stored form"
                                               : "typed, to be encoded";
    std::string directive = r.directive == PopDirective::MailBox   ? "MailBox " + r.localBox
                            : r.directive == PopDirective::Forward ? "Forward " + r.remote
                                                                   : "HeaderScan";
    out.push_back({"connector " + std::to_string(++n),
                   r.name + "; user " + r.userName + "; password " + password + "; " + directive +
                       "; delete " + yes_no(r.deleteAfterDownload) + "; last " + yes_no(r.useLast) +
                       "; enabled " + yes_no(r.enabled) + "; max " +
                       std::to_string(r.maxMessageKb) + " Kb, enforced " + yes_no(r.enforceMax)});
  }
  if (file_.kept()) out.push_back({"file", "cut short; kept as it is"});
  return out;
}

}  // namespace tovik
