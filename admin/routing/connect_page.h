// "POP/SMTP Connectors": the POP collection connectors with their add, remove and set
// commands, and the outbound SMTP and "Pre-Ping" settings, held by their controls.
#pragma once

#include "admin/core/admin_page.h"
#include "admin/core/line_limit.h"
#include "admin/core/read_ahead.h"
#include "admin/routing/connect_file.h"
#include "admin/routing/page_file.h"
#include "admin/routing/row_records.h"

namespace tovik {

class CPropPageConnect : public AdminPage {
 public:
  static constexpr int kDialogId = 135;
  static constexpr const char* kCaption = "POP/SMTP Connectors";
  static constexpr int kGroupPop = 2411;
  static constexpr int kIdPopList = 1091;
  static constexpr int kIdPopHost = 1109;
  static constexpr int kIdAdd = 1058;
  static constexpr int kIdRemove = 1059;
  static constexpr int kIdEnabled = 1137;
  static constexpr int kIdPopServer = 1097;
  static constexpr int kIdUserName = 1038;
  static constexpr int kIdPassword = 1041;
  static constexpr int kIdEnforceMax = 1150;
  static constexpr int kIdMaxMessage = 1151;
  static constexpr int kIdDelete = 1112;
  static constexpr int kIdUseLast = 1200;
  static constexpr int kIdHeaderScan = 1100;
  static constexpr int kIdMailBox = 1101;
  static constexpr int kIdLocalBox = 1039;
  static constexpr int kIdForward = 1102;
  static constexpr int kIdRemote = 1103;
  static constexpr int kIdSet = 1045;
  static constexpr int kGroupSmtp = 2412;
  static constexpr int kIdDirect = 1104;
  static constexpr int kIdRouted = 1105;
  static constexpr int kIdDestHost = 1106;
  static constexpr int kIdEnforceMaxOut = 1163;
  static constexpr int kIdMaxOutKb = 1164;
  static constexpr int kIdRequeueInterval = 1189;
  static constexpr int kIdRequeueFrequency = 1190;
  static constexpr int kGroupMisc = 2413;
  static constexpr int kIdPrePing = 1131;
  static constexpr int kIdPrePingTimeout = 1132;
  static constexpr int kIdDefinePrePingHost = 1135;
  static constexpr int kIdPrePingHost = 1136;
  static constexpr const char* kColumnPopServer = "POP Server";
  static constexpr int kColumnWidth = 160;
  // Texts taken from the fields keep at most this many characters.
  static constexpr size_t kTextLimit = 254;
  // The number of the size field is read from at most this many characters.
  static constexpr size_t kNumberDigits = 14;
  // Longer texts are refused (at Add, or when the page is left): their line could not be
  // read back.
  static constexpr size_t kLongestPopHost = LongestValue("POPHost", KeyKind::kIndexed);
  static constexpr size_t kLongestStoredPassword = LongestValue("POPPass", KeyKind::kIndexed);
  static constexpr size_t kLongestRequeueInterval =
      LongestValue("RequeueInterval", KeyKind::kPlain);
  static constexpr size_t kLongestRequeueFrequency =
      LongestValue("RequeueFrequency", KeyKind::kPlain);
  static constexpr size_t kLongestPrePingTimeout = LongestValue("PrePingTimeout", KeyKind::kPlain);
  static constexpr size_t kLongestPrePingHost = LongestValue("PrePingHost", KeyKind::kPlain);
  static constexpr const char* kMsgPopHostLength =
      "Your POP host may be up to %1 characters in length";
  static constexpr const char* kMsgStoredPasswordLength =
      "Your stored POP password may be up to %1 characters in length";
  static constexpr const char* kMsgRequeueIntervalLength =
      "Your requeue interval may be up to %1 characters in length";
  static constexpr const char* kMsgRequeueFrequencyLength =
      "Your number of tries may be up to %1 characters in length";
  static constexpr const char* kMsgPrePingTimeoutLength =
      "Your 'Pre-Ping' pause may be up to %1 characters in length";
  static constexpr const char* kMsgPrePingHostLength =
      "Your 'Pre-Ping' host may be up to %1 characters in length";

  CPropPageConnect();

  void HandIn(const AdminContext& context, const GlobalSettings& settings) override;
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& dx) override;
  bool OnApply() override;
  std::vector<std::pair<std::string, std::string>> DumpState() const override;

  void OnClickPopList();
  void OnAdd();
  void OnSet();
  void OnRemove();
  void OnDirective(int id);

  // The name Add gives a typed text: the text itself, or with " (n)" when taken.
  // Gives the connector named `name` a POP password already in its stored form, as the
  // file delivers one (the command line's import of an exported site). False when
  // there is no such connector, or (after its "Input Error") when the text is too long
  // for its line.
  bool SetStoredPassword(const std::string& name, std::string stored);

  std::string UniqueName(const std::string& text) const;
  std::vector<PopConnectorRecord> Connectors() const;
  OutboundSettings Settings() const;

 private:
  void ShowSettings(const OutboundSettings& s);
  void ShowDirective(PopDirective directive);

  std::string config_dir_;
  PageFile file_{kConnectFileName};
  // The file read and its rows made ready, from hand-in on (on another thread).
  struct SetUp {
    ConnectFile file;
    ui::ReportRows rows;  // each row's item data points at its record
  };
  static SetUp ReadSetUp(const std::string& config_dir, platform::FileSystem& fs);
  ReadAhead<SetUp> ahead_;
  RowRecords<PopConnectorRecord> connectors_;
};

}  // namespace tovik
