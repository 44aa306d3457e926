// "Parsing Rules": the header fields PARSE.DAT names for finding recipients (To) and
// the sender (From); two lists in one place, the one chosen in the drop-down shown.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "admin/core/admin_page.h"
#include "admin/core/file_guard.h"
#include "admin/core/line_limit.h"

namespace tovik {

class WriteBehind;

class CProgPageParser : public AdminPage {
 public:
  static constexpr int kDialogId = 136;
  static constexpr const char* kCaption = "Parsing Rules";
  static constexpr int kIdRuleKind = 1127;
  static constexpr int kIdDestinationList = 1115;
  static constexpr int kIdSourceList = 1129;
  static constexpr int kIdRule = 1116;
  static constexpr int kIdAdd = 1117;
  static constexpr int kIdRemove = 1118;
  static constexpr const char* kItemTo = "To";
  static constexpr const char* kItemFrom = "From";
  static constexpr const char* kColumnDestination = "Destination";
  static constexpr const char* kColumnSource = "Originator";
  static constexpr int kColumnWidth = 200;
  // Longer rules are refused: their To or From line could not be read back.
  static constexpr size_t kLongestDestinationRule = LongestValue("To", KeyKind::kPlain);
  static constexpr size_t kLongestSourceRule = LongestValue("From", KeyKind::kPlain);
  static constexpr const char* kMsgRuleLength = "Your rule may be up to %1 characters in length";

  CProgPageParser();

  void HandIn(const AdminContext& context, const GlobalSettings& settings) override;
  bool OnInitDialog() override;
  bool OnApply() override;
  std::vector<std::pair<std::string, std::string>> DumpState() const override;

  void OnSelChangeRuleKind();
  void OnAdd();
  void OnRemove();

  // 0: the destination rules are shown and edited; 1: the source rules.
  int current_list() const { return current_; }
  std::vector<std::string> Rules(int list_id) const;

 private:
  int CurrentListId() const { return current_ == 1 ? kIdSourceList : kIdDestinationList; }
  void ShowList(int which);

  std::string config_dir_;
  WriteBehind* writes_ = nullptr;  // where the file is written at apply, if given
  FileGuard guard_;                // the file as it was read
  bool cut_short_ = false;
  int current_ = 0;
};

}  // namespace tovik
