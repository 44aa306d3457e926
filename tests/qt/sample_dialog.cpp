/*
 * Supplies the dialog and the property pages that the Qt tests display. Templates describe the
 * controls, and the contents are set in OnInitDialog, after the base class has done its part.
 * SampleDialog and SamplePage share one template and one FillSample, so a change to either reaches
 * both. SampleDialog also records the notifications it is bound to, and Count reads that record.
 * Tests rely on the exact rows, texts and positions set here.
 */
#include "tests/qt/sample_dialog.h"

#include <algorithm>

#include "ui/data_exchange.h"

namespace sample {
// Has a variety of control kinds and layout options in one window. kStackEdit and kStackChoice
// carry the same label, and FillSample hides the second, so one of the two is seen at a time.
ui::DialogTemplate SampleTemplate() {
  ui::DialogTemplate t;
  t.id = kSampleDialogId;
  t.caption = "Sample Dialog";
  t.controls = {
      ui::GroupBox(kGroupAccount, "&Account"),
      ui::EditField(kName, "Mail login &name").In(kGroupAccount),
      ui::EditField(kPassword, "Pass&word", ui::kPassword).In(kGroupAccount),
      ui::EditField(kReadOnly, "&Mailbox name", ui::kReadOnly).In(kGroupAccount),
      ui::CheckBox(kEnabled, "Remo&ve files older than").In(kGroupAccount),
      ui::EditField(kDays, "").In(kGroupAccount).SameRow().Suffix("days").Width(60),
      ui::RadioButton(kLocal, "&Local user").In(kGroupAccount),
      ui::RadioButton(kRemote, "&Bind to ").In(kGroupAccount),
      ui::EditField(kRemoteAddress, "").In(kGroupAccount).SameRow(),
      ui::DropDownList(kHour, "&Tidy up hour", {"00:00", "01:00", "02:00"}).In(kGroupAccount),
      ui::ComboBox(kServer, "&Server", ui::kSorted).In(kGroupAccount),
      ui::DropDownList(kMethod, "Log file &write method", {"Exclusive", "Open & Close"})
          .In(kGroupAccount),
      ui::CheckBox(kHiddenBox, "Print &banner", ui::kHidden).In(kGroupAccount),
      ui::EditField(kStackEdit, "Stac&ked").In(kGroupAccount),
      ui::DropDownList(kStackChoice, "Stac&ked", {"one", "two"})
          .In(kGroupAccount)
          .Style(ui::kStacked),
      ui::GroupBox(kGroupList, "Accounts"),
      ui::ReportList(kList, ui::kMultiSelect | ui::kShowSelectionAlways)
          .In(kGroupList)
          .Style(ui::kStretch),
      ui::PushButton(kAdd, "&Add").In(kGroupList).SameRow(),
      ui::PushButton(kRemove, "&Remove").In(kGroupList).SameRow(),
      ui::ListBox(kFiles).In(kGroupList).Height(60),
      ui::EditField(kNotes, "N&otes", ui::kMultiLine | ui::kWantReturn).Height(50),
      ui::StaticText(kNote, "(note:  files are kept in the &Safe directory)"),
      ui::ProgressBar(kProgress),
      ui::PushButton(ui::IDOK, "OK", ui::kDefaultButton),
      ui::PushButton(ui::IDCANCEL, "Cancel").SameRow(),
  };
  return t;
}

// Binds 14 controls to 6 codes, 84 handlers in all, whether or not a control can raise the code.
// Controls left out of ids, such as kMethod and the OK and Cancel buttons, are not recorded. The
// handlers capture id and code by value because they outlive the loop.
SampleDialog::SampleDialog() : ui::Dialog(SampleTemplate()) {
  const int ids[] = {kName,   kPassword, kDays,   kEnabled, kLocal,  kRemote, kRemoteAddress,
                     kHour,   kServer,   kList,   kAdd,     kRemove, kFiles,  kNotes};
  const ui::Notify codes[] = {ui::Notify::Clicked,   ui::Notify::DoubleClicked,
                              ui::Notify::SelChange, ui::Notify::EditChange,
                              ui::Notify::ItemClick, ui::Notify::ItemChanged};
  for (int id : ids)
    for (ui::Notify code : codes) Bind(id, code, [this, id, code] { events.emplace_back(id, code); });
}

bool SampleDialog::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  FillSample(*this);
  return true;
}

// Takes the base type so that it can fill the dialog and the page alike. It is run from
// OnInitDialog, when the controls can be given their contents.
void FillSample(ui::Dialog& d) {
  d.SetDlgItemText(kName, "postmaster");
  d.SetDlgItemText(kReadOnly, "POSTMAST");
  d.SetDlgItemText(kDays, "14");
  d.CheckRadioButton(kLocal);
  d.SetCurSel(kHour, 1);
  // The two servers are added out of alphabetical order, to a combo box declared with kSorted.
  for (const char* s : {"smtp.example.org", "mail.example.org"}) d.AddString(kServer, s);
  d.SetCurSel(kServer, 0);
  d.SetCurSel(kMethod, 1);
  ui::ReportListModel& list = d.List(kList);
  // The columns are set up before the rows, whose two cells belong to them in this order. Tests
  // refer to alice, bob and carol as rows 0, 1 and 2.
  list.InsertColumn(0, "Account Name", 100);
  list.InsertColumn(1, "Account Holder", 150);
  list.AppendRows({{"alice", "Alice Archer"}, {"bob", "Bob Baker"}, {"carol", "Carol Cole"}});
  d.List(kFiles).InsertRow(0, "C:\\REPORT.TXT");
  d.SetDlgItemText(kNotes, "first line\r\nsecond line");
  // The range comes first, so that position 4 is set within 0 to 10.
  d.SetRange(kProgress, 0, 10);
  d.SetPos(kProgress, 4);
  d.ShowControl(kStackChoice, false);
}

// Counts the entries where both the control and the code agree. The total runs from the last time
// events was cleared, not from the last action.
int SampleDialog::Count(int id, ui::Notify code) const {
  return static_cast<int>(std::count(events.begin(), events.end(), std::make_pair(id, code)));
}

SamplePage::SamplePage() : ui::PropertyPage(SampleTemplate()) {}

bool SamplePage::OnInitDialog() {
  ui::PropertyPage::OnInitDialog();
  FillSample(*this);
  return true;
}

namespace {

// Numbered upwards from 400, so kSmtpTimeout is 411. A name inserted in the middle shifts those
// after it.
enum : int {
  kGroupComponents = 400, kAllowPop, kAllowSmtp, kGroupPorts, kAutoDetect, kBindTo, kAddress,
  kPopIn, kSmtpIn, kGroupTimeouts, kPopTimeout, kSmtpTimeout,
};

ui::DialogTemplate PortsTemplate() {
  ui::DialogTemplate t;
  t.caption = "TCP Ports / Connections";
  const char* inactivity = "minutes of inactivity";
  t.controls = {
      ui::GroupBox(kGroupComponents, "Server Components"),
      ui::CheckBox(kAllowPop, "A&llow POP clients").In(kGroupComponents),
      ui::CheckBox(kAllowSmtp, "Allo&w SMTP clients").In(kGroupComponents),
      ui::GroupBox(kGroupPorts, "TCP Ports"),
      ui::RadioButton(kAutoDetect, "A&uto detect IP address").In(kGroupPorts),
      ui::RadioButton(kBindTo, "&Bind to ").In(kGroupPorts),
      ui::EditField(kAddress, "").In(kGroupPorts).SameRow(),
      ui::EditField(kPopIn, "&Collect POP mail on port").In(kGroupPorts).Width(70),
      ui::EditField(kSmtpIn, "Clients send S&MTP mail on port").In(kGroupPorts).Width(70),
      ui::GroupBox(kGroupTimeouts, "Timeouts"),
      ui::EditField(kPopTimeout, "&POP collection times out after")
          .In(kGroupTimeouts).Width(70).Suffix(inactivity),
      ui::EditField(kSmtpTimeout, "SMTP sending times out a&fter")
          .In(kGroupTimeouts).Width(70).Suffix(inactivity),
  };
  return t;
}

}  // namespace

PortsPage::PortsPage() : ui::PropertyPage(PortsTemplate()) {}

bool PortsPage::OnInitDialog() {
  ui::PropertyPage::OnInitDialog();
  CheckDlgButton(kAllowPop, 1);
  CheckRadioButton(kAutoDetect);
  // One pass for both port fields: kPopIn gets 110, and the other, kSmtpIn, gets 25. A third id
  // added to the list would get 25 as well.
  for (int id : {kPopIn, kSmtpIn}) SetDlgItemText(id, id == kPopIn ? "110" : "25");
  SetDlgItemText(kPopTimeout, "10");
  SetDlgItemText(kSmtpTimeout, "10");
  return true;
}

// The template has to be ready before the base class is constructed, so a lambda called on the
// spot builds it. It captures nothing but caption, as the members don't exist yet at that point.
NumberPage::NumberPage(const char* caption)
    : ui::PropertyPage([caption] {
        ui::DialogTemplate t;
        t.caption = caption;
        t.controls = {
            ui::StaticText(kLabel, "A number between 1 and 100 is kept when the page is left."),
            ui::EditField(kNumber, "&Number").Width(70),
        };
        return t;
      }()) {}

// Ties the field to value with the limits 1 and 100. The label's text names the same limits, so
// the two have to be changed together.
void NumberPage::DoDataExchange(ui::DataExchange& dx) { dx.TextInRange(kNumber, value, 1, 100); }

}  // namespace sample
