/*
 * Edits the logging settings in a working copy by two routes. Check boxes and the file name pass
 * through DoDataExchange, whereas the level and start mode are shown once by OnInitDialog and read
 * back by TakeChoices. OnApply must therefore run before TakeBack, or the settings keep the old
 * level and start mode.
 */
#include "admin/options/logging_page.h"

#include "ui/data_exchange.h"

namespace tovik {
namespace {

ui::DialogTemplate MakeTemplate() {
  using P = CPropPageLogging;
  ui::DialogTemplate t;
  t.id = P::kDialogId;
  t.caption = P::kCaption;
  // kGroupStart on the first button of each set keeps the two sets apart, so that choosing a level
  // does not clear the start mode.
  t.controls = {
      ui::CheckBox(P::kIdLogToConsole, "Log events to system &console"),
      ui::CheckBox(P::kIdLogToFile, "Log to &file:"),
      ui::EditField(P::kIdLogFile, "").SameRow(),
      ui::StaticText(P::kIdNote,
                     "(note:  Log file must include full NetWare path i.e.  VOL:path\\filename.log)"),
      ui::CheckBox(P::kIdLogTime, "Include &time stamp on log entries"),
      ui::GroupBox(P::kGroupStartMode, "Startup Mode"),
      ui::RadioButton(P::kIdStartNew, "Create &new log", ui::kGroupStart).In(P::kGroupStartMode),
      ui::RadioButton(P::kIdStartAppend, "Append to e&xisting log").In(P::kGroupStartMode),
      ui::GroupBox(P::kGroupLevel, "Log Level"),
      ui::RadioButton(P::kIdDiagnostic, "&Diagnostic", ui::kGroupStart).In(P::kGroupLevel),
      ui::RadioButton(P::kIdVerbose, "&Verbose").In(P::kGroupLevel),
      ui::RadioButton(P::kIdInformational, "&Informational").In(P::kGroupLevel),
      ui::RadioButton(P::kIdLimited, "&Limited").In(P::kGroupLevel),
      ui::RadioButton(P::kIdNone, "N&one").In(P::kGroupLevel),
  };
  return t;
}

}  // namespace

CPropPageLogging::CPropPageLogging() : AdminPage(MakeTemplate()) {}

void CPropPageLogging::HandIn(const AdminContext&, const GlobalSettings& settings) {
  values = settings.logging;
}

void CPropPageLogging::TakeBack(GlobalSettings& settings) const { settings.logging = values; }

bool CPropPageLogging::OnInitDialog() {
  AdminPage::OnInitDialog();
  // A level outside 1 to 4 shows as None. A stored 7, for example, becomes 0 once OnApply has run.
  int level = values.LogLevel == 4   ? kIdDiagnostic
              : values.LogLevel == 3 ? kIdVerbose
              : values.LogLevel == 2 ? kIdInformational
              : values.LogLevel == 1 ? kIdLimited
                                     : kIdNone;
  CheckRadioButton(level);
  // Any start mode but 0 shows as append, and is read back as 1.
  CheckRadioButton(values.LogStartMode == 0 ? kIdStartNew : kIdStartAppend);
  return true;
}

void CPropPageLogging::DoDataExchange(ui::DataExchange& dx) {
  dx.Check(kIdLogToConsole, values.LogToConsole);
  dx.Check(kIdLogToFile, values.LogToFile);
  dx.Text(kIdLogFile, values.LogFile);
  CheckValueLength(dx, kIdLogFile, values.LogFile, kLongestLogFile, kMsgLogFileLength);
  dx.Check(kIdLogTime, values.LogTime);
}

// Reads the buttons without touching values, so a caller can ask for the present choices before
// they are applied. Only the two radio fields of the target are written; the rest keep what they
// held.
void CPropPageLogging::TakeChoices(LoggingSettings& into) const {
  // The reverse of the mapping in OnInitDialog; a new level has to be added to both.
  into.LogLevel = IsDlgButtonChecked(kIdDiagnostic)      ? 4
                  : IsDlgButtonChecked(kIdVerbose)       ? 3
                  : IsDlgButtonChecked(kIdInformational) ? 2
                  : IsDlgButtonChecked(kIdLimited)       ? 1
                                                         : 0;
  into.LogStartMode = IsDlgButtonChecked(kIdStartNew) ? 0 : 1;
}

bool CPropPageLogging::OnApply() {
  TakeChoices(values);
  return true;
}

}  // namespace tovik
