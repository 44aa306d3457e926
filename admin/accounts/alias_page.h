// "Aliasing": the alias mappings of ALIAS.DAT in file order, Add and Remove for
// aliases and Set for the name an alias maps to.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "admin/accounts/alias_file.h"
#include "admin/core/admin_page.h"
#include "admin/core/file_guard.h"
#include "admin/core/line_limit.h"
#include "admin/core/read_ahead.h"
#include "ui/report_list.h"

namespace tovik {

class WriteBehind;

class CPropPageAlias : public AdminPage {
 public:
  static constexpr int kDialogId = 137;
  static constexpr const char* kCaption = "Aliasing";
  static constexpr int kIdList = 1120;
  static constexpr int kIdNewAlias = 1123;
  static constexpr int kIdAdd = 1058;
  static constexpr int kIdRemove = 1059;
  static constexpr int kGroupMapping = 2311;
  static constexpr int kIdAlias = 1125;
  static constexpr int kIdName = 1038;
  static constexpr int kIdSet = 1045;
  static constexpr const char* kColumnAlias = "Alias";
  static constexpr const char* kColumnName = "Name";
  static constexpr int kColumnWidth = 100;
  // Longer texts are refused: their AliasMap or Alias line could not be read back.
  static constexpr size_t kLongestAlias = LongestValue("AliasMap", KeyKind::kIndexed);
  static constexpr size_t kLongestName = LongestValue("Alias", KeyKind::kIndexed);
  static constexpr const char* kMsgAliasLength = "Your alias may be up to %1 characters in length";
  static constexpr const char* kMsgNameLength =
      "Your mapped name may be up to %1 characters in length";

  CPropPageAlias();

  void HandIn(const AdminContext& context, const GlobalSettings& settings) override;
  bool OnInitDialog() override;
  bool OnApply() override;
  std::vector<std::pair<std::string, std::string>> DumpState() const override;

  void OnClickList();
  void OnAdd();
  void OnRemove();
  void OnSet();

  // ALIAS.DAT can be rewritten: its reading was not cut short.
  bool writable() const { return !cut_short_; }
  // The rows as entries, top to bottom.
  std::vector<AliasEntry> Entries() const;

 private:
  // ALIAS.DAT read and its rows made, off the event thread.
  struct SetUp {
    AliasList read;
    ui::ReportRows rows;
  };
  static SetUp ReadSetUp(const std::string& config_dir, platform::FileSystem& fs);

  std::string config_dir_;
  WriteBehind* writes_ = nullptr;  // where the file is written at apply, if given
  FileGuard guard_;                // the file as it was read
  bool cut_short_ = false;
  ReadAhead<SetUp> ahead_;  // the reading started when the directory is handed in
};

}  // namespace tovik
