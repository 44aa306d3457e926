// "AutoCC": the addresses that trigger automatic carbon copies, each with its copy
// addresses and flags; mailing lists among them. Keeps the auto responder page's
// mailing list choices in step with the mailing list flags.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "admin/accounts/autocc_file.h"
#include "admin/core/admin_page.h"
#include "admin/core/file_guard.h"
#include "admin/core/line_limit.h"
#include "admin/core/mailing_lists.h"
#include "admin/core/read_ahead.h"
#include "ui/report_list.h"

namespace tovik {

class WriteBehind;

class CPropPageAutoCC : public AdminPage, public MailingListSource {
 public:
  static constexpr int kDialogId = 139;
  static constexpr const char* kCaption = "AutoCC";
  static constexpr int kGroupFound = 2321;
  static constexpr int kIdAddressList = 1161;
  static constexpr int kIdNewAddress = 1162;
  static constexpr int kIdAdd = 1061;
  static constexpr int kIdRemove = 1060;
  static constexpr int kGroupCopies = 2322;
  static constexpr int kIdCopyList = 1156;
  static constexpr int kIdNewCopy = 1157;
  static constexpr int kIdAddCopy = 1167;
  static constexpr int kIdRemoveCopy = 1168;
  static constexpr int kGroupProperties = 2323;
  static constexpr int kIdMailingList = 1169;
  static constexpr int kIdApplyInbound = 1171;
  static constexpr int kIdApplyLocal = 1029;
  static constexpr int kIdSet = 1170;
  static constexpr const char* kColumnAddress = "Recipient";
  static constexpr const char* kColumnCopy = "cc: To";
  static constexpr int kColumnWidth = 180;
  // Longer addresses are refused: their Originator or Recipient line could not be read back.
  static constexpr size_t kLongestAddress = LongestValue("Originator", KeyKind::kIndexed);
  static constexpr size_t kLongestCopy = LongestValue("Recipient", KeyKind::kIndexed);
  static constexpr const char* kMsgAddressLength =
      "Your address may be up to %1 characters in length";
  static constexpr const char* kMsgCopyLength =
      "Your cc: address may be up to %1 characters in length";

  CPropPageAutoCC();

  void HandIn(const AdminContext& context, const GlobalSettings& settings) override;
  bool OnInitDialog() override;
  bool OnApply() override;
  std::vector<std::pair<std::string, std::string>> DumpState() const override;

  // The auto responder page's choice lists, kept in step by Set.
  void SetMailingListChoices(MailingListChoices* choices) { choices_ = choices; }
  std::vector<std::string> AddressListTexts() const override;
  std::vector<std::string> MailingListAddresses() const override;

  void OnClickAddresses();
  void OnAdd();
  void OnRemove();
  void OnAddCopy();
  void OnRemoveCopy();
  void OnSet();

  // entries()[i] is the entry of row i of the address list.
  const std::vector<AutoCcEntry>& entries() const { return file_.entries; }

 private:
  // AUTOCC.DAT read and its rows made, off the event thread.
  struct SetUp {
    AutoCcList file;
    ui::ReportRows rows;
  };
  static SetUp ReadSetUp(const std::string& config_dir, platform::FileSystem& fs);

  std::string config_dir_;
  WriteBehind* writes_ = nullptr;  // where the file is written at apply, if given
  FileGuard guard_;                // the file as it was read
  AutoCcList file_;
  ReadAhead<SetUp> ahead_;  // the reading started when the directory is handed in
  MailingListChoices* choices_ = nullptr;
};

}  // namespace tovik
