// "Domains": the hosted domains (delivered to local users) and the remote domains
// (passed on to a destination host), each list with its add, remove and set commands.
#pragma once

#include "admin/core/admin_page.h"
#include "admin/core/read_ahead.h"
#include "admin/routing/domain_file.h"
#include "admin/routing/page_file.h"
#include "admin/routing/row_records.h"

namespace tovik {

class CPropPageDomain : public AdminPage {
 public:
  static constexpr int kDialogId = 134;
  static constexpr const char* kCaption = "Domains";
  static constexpr int kGroupHosted = 2401;
  static constexpr int kIdHostedList = 1072;
  static constexpr int kIdHostedAddName = 1074;
  static constexpr int kIdHostedAdd = 1076;
  static constexpr int kIdHostedRemove = 1077;
  static constexpr int kIdHostedEnabled = 1082;
  static constexpr int kIdHostedName = 1086;
  static constexpr int kIdHostedUnknownLabel = 2402;
  static constexpr int kIdHostedToPostMaster = 1092;
  static constexpr int kIdHostedDiscard = 1091;
  static constexpr int kIdHostedSet = 1113;
  static constexpr int kGroupRemote = 2403;
  static constexpr int kIdRemoteList = 1073;
  static constexpr int kIdRemoteAddName = 1075;
  static constexpr int kIdRemoteAdd = 1079;
  static constexpr int kIdRemoteRemove = 1078;
  static constexpr int kIdRemoteEnabled = 1083;
  static constexpr int kIdRemoteName = 1085;
  static constexpr int kIdRemoteDestination = 1106;
  static constexpr int kIdRemoteLookup = 1089;
  static constexpr int kIdRemoteUnknownLabel = 2404;
  static constexpr int kIdRemoteDiscard = 1087;
  static constexpr int kIdRemoteForward = 1088;
  static constexpr int kIdRemoteRecipient = 1090;
  static constexpr int kIdRemoteSet = 1114;
  static constexpr const char* kColumnDomain = "Domain";
  static constexpr int kColumnWidth = 160;
  // Names and texts taken from the fields keep at most this many characters.
  static constexpr size_t kTextLimit = 254;

  CPropPageDomain();

  void HandIn(const AdminContext& context, const GlobalSettings& settings) override;
  bool OnInitDialog() override;
  bool OnApply() override;
  std::vector<std::pair<std::string, std::string>> DumpState() const override;

  void OnClickHosted();
  void OnAddHosted();
  void OnSetHosted();
  void OnRemoveHosted();
  void OnClickRemote();
  void OnAddRemote();
  void OnSetRemote();
  void OnRemoveRemote();

  std::vector<HostedDomainRecord> HostedRecords() const;
  std::vector<RemoteDomainRecord> RemoteRecords() const;

 private:
  std::string config_dir_;
  PageFile file_{kDomainFileName};
  // The file read and its rows made ready, from hand-in on (on another thread).
  struct SetUp {
    DomainLists lists;
    ui::ReportRows hosted, remote;  // each row's item data points at its record
  };
  static SetUp ReadSetUp(const std::string& config_dir, platform::FileSystem& fs);
  ReadAhead<SetUp> ahead_;
  RowRecords<HostedDomainRecord> hosted_;
  RowRecords<RemoteDomainRecord> remote_;
};

}  // namespace tovik
