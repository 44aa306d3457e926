// "Recipient Replacement": the ordered list of replacement rules with add, set, remove,
// up and down, and the tester that applies one rule or the whole list to an address.
#pragma once

#include "admin/core/admin_page.h"
#include "admin/core/line_limit.h"
#include "admin/core/read_ahead.h"
#include "admin/routing/page_file.h"
#include "admin/routing/replace_file.h"

namespace tovik {

class CPropPageReplacement : public AdminPage {
 public:
  static constexpr int kDialogId = 138;
  static constexpr const char* kCaption = "Recipient Replacement";
  static constexpr int kIdList = 1139;
  static constexpr int kIdCriteria = 1140;
  static constexpr int kIdReplacement = 1141;
  static constexpr int kIdAdd = 1058;
  static constexpr int kIdRemove = 1059;
  static constexpr int kIdSet = 1045;
  static constexpr int kIdUp = 1146;
  static constexpr int kIdDown = 1147;
  static constexpr int kIdTestAddress = 1142;
  static constexpr int kIdTestOne = 1148;
  static constexpr int kIdTestAll = 1145;
  static constexpr int kIdResult = 1143;
  static constexpr int kGroupExamples = 2431;
  static constexpr int kIdExampleFirst = 2432;  // six lines: three examples of two lines
  static constexpr const char* kColumnCriteria = "Criteria";
  static constexpr const char* kColumnReplacement = "Replacement";
  static constexpr int kColumnWidth = 145;
  static constexpr const char* kTitleIllegalCriteria = "Illegal Criteria";
  static constexpr const char* kMsgTwoAsterisks =
      "Two asterisk characters together is not a valid rule possibility";
  // A rule is one line, criteria "=" replacement: longer pairs could not be read back.
  static constexpr size_t kLongestRule = kLongestLine - 1;
  static constexpr const char* kMsgRuleLength =
      "Your criteria and replacement together may be up to %1 characters in length";
  static constexpr const char* kExampleLines[6] = {
      "*@oldname.com = %1@newname.com",
      "    moves every address of oldname.com to newname.com (joe@oldname.com: joe@newname.com)",
      "*@*.example.com = %1.%2@example.com",
      "    turns a user at a department into user.department (ann@sales.example.com: "
      "ann.sales@example.com)",
      "webmaster@example.com = ann@example.com",
      "    replaces one full address by another",
  };

  CPropPageReplacement();

  void HandIn(const AdminContext& context, const GlobalSettings& settings) override;
  bool OnInitDialog() override;
  bool OnApply() override;
  std::vector<std::pair<std::string, std::string>> DumpState() const override;

  void OnAdd();
  void OnSet();
  void OnRemove();
  void OnUp();
  void OnDown();
  void OnDoubleClickList();
  void OnTestOne();
  void OnTestAll();

  // The rules as the list shows them, top first.
  std::vector<ReplacementRule> Rules() const;

 private:
  // The shared checks of Add and Set: the trimmed texts, or false when the command
  // does nothing (an empty text, or "**" after its warning).
  bool TakeRule(ReplacementRule& rule);
  int AppendRule(const ReplacementRule& rule);
  void MoveRow(int from, int to);

  std::string config_dir_;
  PageFile file_{kReplaceFileName};
  // The file read and its rows made ready, from hand-in on (on another thread).
  struct SetUp {
    ReadStatus status;
    ui::ReportRows rows;  // criteria and replacement
  };
  static SetUp ReadSetUp(const std::string& config_dir, platform::FileSystem& fs);
  ReadAhead<SetUp> ahead_;
};

}  // namespace tovik
