/*
 * Shows the timers and the weekly list of times on a dialog page and writes them back on Apply.
 * HandIn must come first: it stores the directory and file system and starts the reading, whose
 * result OnInitDialog takes to fill the controls. From then on the list control itself holds the
 * schedule, while the four numbers live in members exchanged with their edit fields. OnApply
 * gathers both, corrects the numbers and hands the writing to file_, unless the file is marked as
 * kept.
 */
#include "admin/routing/schedule_page.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "admin/core/admin_app.h"
#include "admin/core/file_warnings.h"
#include "platform/atomic_file.h"
#include "platform/files.h"
#include "ui/data_exchange.h"

namespace tovik {
namespace {

// Monday first, in step with kDayNames and with the ids counted up from kIdMonday: OnAdd uses one
// index for both the box and the day name.
constexpr const char* kDayBoxes[] = {"Monda&y", "&Tuesday",  "&Wednesday", "Th&ursday",
                                     "&Friday", "&Saturday", "Su&nday"};

// Formats i * step for each i below count: 24 hours in steps of 1 give 00:00 to 23:00, and 12
// minutes in steps of 5 give 00:00 to 00:55. The buffer has room for these five characters and the
// terminator.
std::vector<std::string> Entries(const char* format, int count, int step) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) {
    char buf[8];
    std::snprintf(buf, sizeof buf, format, i * step);
    out.push_back(buf);
  }
  return out;
}

ui::DialogTemplate MakeTemplate() {
  using P = CPropPageSchedule;
  ui::DialogTemplate t;
  t.id = P::kDialogId;
  t.caption = P::kCaption;
  const int in = P::kGroupInbound, out = P::kGroupOutbound, sched = P::kGroupSchedule;
  auto number = [](int id, const char* label, int group) {
    return ui::EditField(id, label).In(group).Width(60);
  };
  t.controls = {
      ui::GroupBox(in, "Inbound Mail"),
      number(P::kIdProcessLocal, "&Local mail processing interval (minutes)", in),
      ui::RadioButton(P::kIdInboundWithLocal, "&Inbound mail collection scheduled with local mail",
                      ui::kGroupStart)
          .In(in),
      ui::RadioButton(P::kIdInboundScheduled, "In&bound mail uses scheduled times").In(in),
      ui::RadioButton(P::kIdInboundPolled, "&Checked every").In(in),
      number(P::kIdProcessRemote, "", in).SameRow().Suffix("minutes"),
      ui::CheckBox(P::kIdPopWithSmtp, "&Do inbound processing when outbound activates").In(in),
      ui::GroupBox(out, "Outbound Mail"),
      ui::RadioButton(P::kIdOutboundScheduled, "&Outbound mail uses scheduled times",
                      ui::kGroupStart)
          .In(out),
      ui::RadioButton(P::kIdOutboundWaiting, "S&ent when").In(out),
      number(P::kIdMaxWaitingMail, "", out).SameRow().Suffix("messages are waiting"),
      ui::RadioButton(P::kIdOutboundAge, "When o&ldest message is").In(out),
      number(P::kIdMaxMailAge, "", out).SameRow().Suffix("minutes old"),
      ui::GroupBox(sched, "Schedule"),
      ui::ReportList(P::kIdList, ui::kMultiSelect | ui::kShowSelectionAlways).In(sched).Height(140),
      ui::PushButton(P::kIdAdd, "<< &Add").In(sched),
      ui::PushButton(P::kIdRemove, "&Remove >>").In(sched).SameRow(),
  };
  for (int i = 0; i < 7; ++i)
    t.controls.push_back(ui::CheckBox(P::kIdMonday + i, kDayBoxes[i]).In(sched));
  t.controls.push_back(ui::DropDownList(P::kIdHour, "&Hour of the day", Entries("%02d:00", 24, 1))
                           .In(sched)
                           .Width(90));
  t.controls.push_back(
      ui::DropDownList(P::kIdMinute, "&Minute of the hour", Entries("00:%02d", 12, 5))
          .In(sched)
          .Width(90));
  return t;
}

// Ordered as the values of InboundProcessing and, below, OutboundProcessing, because OnInitDialog
// uses the enum value as an index. Reordering one without the other would check the wrong button.
constexpr int kInbound[] = {CPropPageSchedule::kIdInboundWithLocal,
                            CPropPageSchedule::kIdInboundScheduled,
                            CPropPageSchedule::kIdInboundPolled};
constexpr int kOutbound[] = {CPropPageSchedule::kIdOutboundScheduled,
                             CPropPageSchedule::kIdOutboundWaiting,
                             CPropPageSchedule::kIdOutboundAge};

}  // namespace

CPropPageSchedule::CPropPageSchedule() : AdminPage(MakeTemplate()) {
  Bind(kIdAdd, ui::Notify::Clicked, [this] { OnAdd(); });
  Bind(kIdRemove, ui::Notify::Clicked, [this] { OnRemove(); });
  // Each set of three buttons is one choice, though fields stand between them.
  for (int id : kInbound) Bind(id, ui::Notify::Clicked, [this, id] { OnInboundRadio(id); });
  for (int id : kOutbound) Bind(id, ui::Notify::Clicked, [this, id] { OnOutboundRadio(id); });
}

void CPropPageSchedule::HandIn(const AdminContext& context, const GlobalSettings&) {
  config_dir_ = context.dirs.config;
  fs_ = context.fs;
  file_.UseWriteBehind(context.writes);
  // The task holds its own copies of the directory and the pointer, so it reads no page members;
  // both must be set before this call.
  ahead_.Start(
      config_dir_, kScheduleFileName, [dir = config_dir_, fs = fs_] { return ReadSetUp(dir, *fs); },
      *fs_);
}

bool CPropPageSchedule::OnInitDialog() {
  AdminPage::OnInitDialog();
  auto& list = List(kIdList);
  list.InsertColumn(0, kColumnDay, 100);
  list.InsertColumn(1, kColumnTime, 150);

  SetUp s = ahead_.Take([this] { return ReadSetUp(config_dir_, *fs_); });
  const ScheduleFile& file = s.file;
  const ScheduleTimers& t = file.timers;
  processLocal = t.processLocal;
  processRemote = t.processRemote;
  maxWaitingMail = t.maxWaitingMail;
  maxMailAge = t.maxMailAge;
  // Moves the four members into their fields, so it has to follow the assignments above.
  UpdateData(false);
  OnInboundRadio(kInbound[static_cast<int>(t.inboundPOPProcessing)]);
  OnOutboundRadio(kOutbound[static_cast<int>(t.outboundSMTPProcessing)]);
  CheckDlgButton(kIdPopWithSmtp, t.popWithSMTPConnect);
  // Only the rows are moved out of s; file still refers to s.file, whose status is needed below.
  list.AppendRows(std::move(s.rows));
  SetCurSel(kIdHour, 0);
  SetCurSel(kIdMinute, 0);
  file_.SetUp(*this, config_dir_, file.status, ahead_.taken(), *fs_);
  return true;
}

void CPropPageSchedule::DoDataExchange(ui::DataExchange& dx) {
  dx.Text(kIdProcessLocal, processLocal);
  dx.Text(kIdProcessRemote, processRemote);
  dx.Text(kIdMaxWaitingMail, maxWaitingMail);
  dx.Text(kIdMaxMailAge, maxMailAge);
}

// Checks the button with this id and clears the other two, so the choice stays single;
// OnInitDialog also uses it for the first state.
void CPropPageSchedule::OnInboundRadio(int id) {
  for (int button : kInbound) CheckDlgButton(button, button == id ? 1 : 0);
}

void CPropPageSchedule::OnOutboundRadio(int id) {
  for (int button : kOutbound) CheckDlgButton(button, button == id ? 1 : 0);
}

// The numbers come from the members, as last exchanged with the fields, but the choices are read
// from the buttons directly. With no button checked the result is WithLocal and MessageAge.
ScheduleTimers CPropPageSchedule::Timers() const {
  ScheduleTimers t;
  t.processLocal = processLocal;
  t.processRemote = processRemote;
  t.maxWaitingMail = maxWaitingMail;
  t.maxMailAge = maxMailAge;
  t.inboundPOPProcessing = IsDlgButtonChecked(kIdInboundPolled)      ? InboundProcessing::Polled
                           : IsDlgButtonChecked(kIdInboundScheduled) ? InboundProcessing::Scheduled
                                                                     : InboundProcessing::WithLocal;
  t.outboundSMTPProcessing =
      IsDlgButtonChecked(kIdOutboundWaiting)     ? OutboundProcessing::nMessagesWaiting
      : IsDlgButtonChecked(kIdOutboundScheduled) ? OutboundProcessing::Scheduled
                                                 : OutboundProcessing::MessageAge;
  t.popWithSMTPConnect = IsDlgButtonChecked(kIdPopWithSmtp) != 0;
  return t;
}

std::vector<ScheduleEntry> CPropPageSchedule::Entries() const {
  const auto& list = Ctl(kIdList).list;
  std::vector<ScheduleEntry> out;
  out.reserve(static_cast<size_t>(list.RowCount()));
  for (int row = 0; row < list.RowCount(); ++row)
    out.push_back({list.Text(row, 0), list.Text(row, 1)});
  return out;
}

void CPropPageSchedule::OnAdd() {
  std::string hour = GetLBText(kIdHour, GetCurSel(kIdHour));
  std::string minute = GetLBText(kIdMinute, GetCurSel(kIdMinute));
  if (hour.size() < 3 || minute.size() < 2) return;  // both lists always hold a choice
  // The hour text gives its first three characters and the minute text its last two: 08:00 and
  // 00:05 make 08:05.
  std::string time = hour.substr(0, 3) + minute.substr(minute.size() - 2);
  auto& list = List(kIdList);
  for (int i = 0; i < 7; ++i) {
    if (!IsDlgButtonChecked(kIdMonday + i)) continue;
    std::string day(kDayNames[i]);
    // A day and time already listed is skipped, so pressing Add twice adds nothing the second
    // time; the other checked days still go in at the bottom.
    bool present = false;
    for (int row = 0; row < list.RowCount() && !present; ++row)
      present = list.Text(row, 0) == day && list.Text(row, 1) == time;
    if (present) continue;
    int row = list.InsertRow(list.RowCount(), day);
    list.SetText(row, 1, time);
    list.EnsureVisible(row);
  }
}

void CPropPageSchedule::OnRemove() {
  auto& list = List(kIdList);
  // Goes from the bottom up because deleting a row shifts those below it; going down would skip
  // the row after each deleted one.
  for (int row = list.RowCount() - 1; row >= 0; --row)
    if (list.IsSelected(row)) list.DeleteRow(row);
}

CPropPageSchedule::SetUp CPropPageSchedule::ReadSetUp(const std::string& config_dir,
                                                   platform::FileSystem& fs) {
  SetUp s{ReadScheduleFile(config_dir, fs), {}};
  s.rows.Reserve(s.file.entries.size());
  for (auto& entry : s.file.entries) s.rows.Add(std::move(entry.day), std::move(entry.time));
  s.file.entries.clear();  // their texts are the rows' now
  return s;
}

bool CPropPageSchedule::OnApply() {
  if (!file_.kept()) {
    std::string dir = platform::WithTrailingSeparator(fs_->ResolveCaseInsensitive(config_dir_));
    std::string path = fs_->FindInDirectory(dir, kScheduleFileName);
    std::shared_ptr<platform::FileWriter> out;
    bool opened = true;
    // A null writer means the file could not be opened. Retry runs the loop again; any other
    // answer clears opened and ends it with nothing written.
    while (opened && !(out = fs_->OpenForReplace(path, /*keep_if_unchanged=*/true))) {
      // The configuration directory already ends with its separator: it is not doubled.
      std::string text =
          "Could not open " + config_dir_ + std::string(kScheduleFileName) + kMsgOpenFailedEnd;
      opened = MessageBox(text, kTitleFileOpenFailed, ui::Icon::Error, ui::Buttons::RetryCancel) ==
               ui::Answer::Retry;
    }
    if (!opened) file_.NoteNotWritten();
    if (opened) {
      ScheduleTimers t = Timers();
      // The corrected numbers go both into the file and back into the members, so a local interval
      // of 2000 becomes 1439 in each.
      CorrectScheduleRanges(t);
      processLocal = t.processLocal;
      processRemote = t.processRemote;
      maxWaitingMail = t.maxWaitingMail;
      maxMailAge = t.maxMailAge;
      // The rows' texts stay as they are until the sheet has finished applying.
      const auto& list = Ctl(kIdList).list;
      std::vector<ScheduleEntryView> entries;
      entries.reserve(static_cast<size_t>(list.RowCount()));
      for (int row = 0; row < list.RowCount(); ++row)
        entries.push_back({list.Text(row, 0), list.Text(row, 1)});
      // The captures are by value, so the task does not depend on this function's locals should it
      // run after OnApply returns; the shared pointer keeps the opened writer alive. Success is
      // known only at Commit, whose failure text goes into error.
      file_.Write(*this, [out, t, entries = std::move(entries)](std::string* error) {
        out->Write(ScheduleFileBytesOfRows(t, entries));
        if (out->Commit()) return true;
        *error = out->error();
        return false;
      });
    }
  }
  // Reached even when the file was kept or could not be opened.
  return AdminPage::OnApply();
}

std::vector<std::pair<std::string, std::string>> CPropPageSchedule::DumpState() const {
  // file_ gets the read status in OnInitDialog, so before the page is created there is nothing to
  // report.
  if (IsCreated() && file_.kept()) return {{"file", "cut short; kept as it is"}};
  return {};
}

}  // namespace tovik
