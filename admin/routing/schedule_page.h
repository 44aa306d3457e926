// "Scheduling": the local, inbound and outbound processing timers and the weekly list
// of scheduled times.
#pragma once

#include "admin/core/admin_page.h"
#include "admin/core/read_ahead.h"
#include "admin/routing/page_file.h"
#include "admin/routing/schedule_file.h"

namespace tovik {

class CPropPageSchedule : public AdminPage {
 public:
  static constexpr int kDialogId = 133;
  static constexpr const char* kCaption = "Scheduling";
  static constexpr int kGroupInbound = 2421;
  static constexpr int kIdProcessLocal = 1049;
  static constexpr int kIdInboundWithLocal = 1065;
  static constexpr int kIdInboundScheduled = 1066;
  static constexpr int kIdInboundPolled = 1111;
  static constexpr int kIdProcessRemote = 1069;
  static constexpr int kIdPopWithSmtp = 1138;
  static constexpr int kGroupOutbound = 2422;
  static constexpr int kIdOutboundScheduled = 1062;
  static constexpr int kIdOutboundWaiting = 1063;
  static constexpr int kIdMaxWaitingMail = 1047;
  static constexpr int kIdOutboundAge = 1064;
  static constexpr int kIdMaxMailAge = 1048;
  static constexpr int kGroupSchedule = 2423;
  static constexpr int kIdList = 1050;
  static constexpr int kIdAdd = 1058;
  static constexpr int kIdRemove = 1059;
  static constexpr int kIdMonday = 1051;  // 1051 to 1057: Monday to Sunday
  static constexpr int kIdSunday = 1057;
  static constexpr int kIdHour = 1060;
  static constexpr int kIdMinute = 1061;
  static constexpr const char* kColumnDay = "Day";
  static constexpr const char* kColumnTime = "Time";
  static constexpr const char* kMsgOpenFailedEnd = ".  What should I do with this problem?";

  CPropPageSchedule();

  void HandIn(const AdminContext& context, const GlobalSettings& settings) override;
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& dx) override;
  bool OnApply() override;
  std::vector<std::pair<std::string, std::string>> DumpState() const override;

  void OnAdd();
  void OnRemove();
  void OnInboundRadio(int id);
  void OnOutboundRadio(int id);

  // The timers as the page holds them: the numbers from the fields (as last taken
  // back), the choices from the buttons.
  ScheduleTimers Timers() const;
  std::vector<ScheduleEntry> Entries() const;

  // The four numbers, exchanged with their fields.
  int processLocal = 1;
  int processRemote = 60;
  int maxWaitingMail = 0;
  int maxMailAge = 15;

 private:
  std::string config_dir_;
  PageFile file_{kScheduleFileName};
  // The file read and its rows made ready, from hand-in on (on another thread).
  struct SetUp {
    ScheduleFile file;
    ui::ReportRows rows;  // day and time
  };
  static SetUp ReadSetUp(const std::string& config_dir, platform::FileSystem& fs);
  ReadAhead<SetUp> ahead_;
};

}  // namespace tovik
