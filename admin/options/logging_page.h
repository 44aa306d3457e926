// "Logging": console and file logging, time stamps, start mode and level. The radio
// buttons reach the settings only in the apply step at OK.
#pragma once

#include "admin/core/admin_page.h"
#include "admin/core/line_limit.h"

namespace tovik {

class CPropPageLogging : public AdminPage {
 public:
  static constexpr int kDialogId = 130;
  static constexpr const char* kCaption = "Logging";
  static constexpr int kIdLogToConsole = 1020;
  static constexpr int kIdLogToFile = 1021;
  static constexpr int kIdLogFile = 1022;
  static constexpr int kIdNote = 2101;
  static constexpr int kIdLogTime = 1176;
  static constexpr int kGroupStartMode = 2102;
  static constexpr int kIdStartNew = 1174;
  static constexpr int kIdStartAppend = 1175;
  static constexpr int kGroupLevel = 2103;
  static constexpr int kIdDiagnostic = 1029;
  static constexpr int kIdVerbose = 1030;
  static constexpr int kIdInformational = 1031;
  static constexpr int kIdLimited = 1032;
  static constexpr int kIdNone = 1033;
  // A longer log file is refused when the page is left: its line could not be read back.
  static constexpr size_t kLongestLogFile = LongestValue("LogFile", KeyKind::kPlain);
  static constexpr const char* kMsgLogFileLength =
      "Your log file name may be up to %1 characters in length";

  CPropPageLogging();

  void HandIn(const AdminContext& context, const GlobalSettings& settings) override;
  void TakeBack(GlobalSettings& settings) const override;
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& dx) override;
  bool OnApply() override;
  // The level and start mode the radio buttons show now, as OK takes them.
  void TakeChoices(LoggingSettings& into) const;

  LoggingSettings values;
};

}  // namespace tovik
