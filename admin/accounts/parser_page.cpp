/*
 * Shows and edits the two rule lists of one file. Set-up reads the file into both list controls,
 * which from then on hold the rules themselves; adding and removing act on the list current_
 * selects, and applying gathers the rows of both and writes them as one file. HandIn has to run
 * before OnInitDialog, which reads through the directory and file system stored there.
 */
#include "admin/accounts/parser_page.h"

#include "admin/accounts/page_helpers.h"
#include "admin/accounts/parse_file.h"
#include "admin/core/write_behind.h"

namespace tovik {
namespace {

ui::DialogTemplate MakeTemplate() {
  using P = CProgPageParser;
  ui::DialogTemplate t;
  t.id = P::kDialogId;
  t.caption = P::kCaption;
  const unsigned list_style = ui::kMultiSelect | ui::kShowSelectionAlways | ui::kStretch;
  t.controls = {
      ui::DropDownList(P::kIdRuleKind, "&Parsing Rule", {P::kItemTo, P::kItemFrom}).Width(120),
      ui::ReportList(P::kIdDestinationList, list_style).Height(200),
      ui::ReportList(P::kIdSourceList, list_style | ui::kStacked).Height(200),
      ui::EditField(P::kIdRule, "&Rule"),
      ui::PushButton(P::kIdAdd, "&Add").SameRow(),
      ui::PushButton(P::kIdRemove, "&Remove").SameRow(),
  };
  return t;
}

void FillList(ui::ReportListModel& list, const std::vector<std::string>& rules) {
  std::vector<std::vector<std::string>> rows;
  rows.reserve(rules.size());
  for (const auto& r : rules) rows.push_back({r});
  list.AppendRows(std::move(rows));
}

}  // namespace

CProgPageParser::CProgPageParser() : AdminPage(MakeTemplate()) {
  Bind(kIdRuleKind, ui::Notify::SelChange, [this] { OnSelChangeRuleKind(); });
  Bind(kIdAdd, ui::Notify::Clicked, [this] { OnAdd(); });
  Bind(kIdRemove, ui::Notify::Clicked, [this] { OnRemove(); });
}

void CProgPageParser::HandIn(const AdminContext& context, const GlobalSettings&) {
  config_dir_ = context.dirs.config;
  fs_ = context.fs;
  writes_ = context.writes;
}

bool CProgPageParser::OnInitDialog() {
  AdminPage::OnInitDialog();
  List(kIdDestinationList).InsertColumn(0, kColumnDestination, kColumnWidth);
  List(kIdSourceList).InsertColumn(0, kColumnSource, kColumnWidth);
  // Remembered before the reading, so that a change another program makes between the two steps is
  // not taken for the state this page has read.
  guard_.Remember(config_dir_, kParseFileName, *fs_);
  ParseRules rules = ReadParseFile(config_dir_, *fs_);
  cut_short_ = rules.cut_short;
  FillList(List(kIdDestinationList), rules.destination);
  FillList(List(kIdSourceList), rules.source);
  SetCurSel(kIdRuleKind, 0);
  ShowList(0);
  ShowWarnings(*this, rules.warnings);
  return true;
}

// Besides switching the visible control, this sets current_, through which OnAdd and OnRemove find
// their list and OnAdd its length limit.
void CProgPageParser::ShowList(int which) {
  current_ = which;
  ShowControl(kIdSourceList, which == 1);
  ShowControl(kIdDestinationList, which != 1);
}

void CProgPageParser::OnSelChangeRuleKind() {
  int sel = GetCurSel(kIdRuleKind);
  // With nothing selected `sel` is negative; no text is fetched then and the destination list is
  // shown.
  bool from = sel >= 0 && GetLBText(kIdRuleKind, sel) == kItemFrom;
  ShowList(from ? 1 : 0);
  if (from) RedrawControl(kIdSourceList);
}

void CProgPageParser::OnAdd() {
  const std::string rule = StripWhiteSpace(GetDlgItemText(kIdRule));
  if (rule.empty()) return;
  // The limits differ because each is worked out from the key that will stand before the rule on
  // its line.
  size_t longest = current_ == 1 ? kLongestSourceRule : kLongestDestinationRule;
  // Returning here leaves the refused text in the edit field, where it can be shortened.
  if (RefuseLongValue(*this, rule, longest, kMsgRuleLength)) return;
  auto& list = List(CurrentListId());
  list.InsertRow(list.RowCount(), rule);
  SetDlgItemText(kIdRule, "");
  GotoDlgCtrl(kIdRule);
}

void CProgPageParser::OnRemove() { DeleteSelectedRows(List(CurrentListId())); }

// Reads the control by its id, not through current_, so the hidden list is gathered as well.
std::vector<std::string> CProgPageParser::Rules(int list_id) const {
  const auto& list = Ctl(list_id).list;
  std::vector<std::string> out;
  out.reserve(static_cast<size_t>(list.RowCount()));
  for (int row = 0; row < list.RowCount(); ++row) out.push_back(list.Text(row));
  return out;
}

bool CProgPageParser::OnApply() {
  if (cut_short_) return true;  // warned at set-up: the file is kept as it is
  if (!guard_.MayReplace(ui(), writes_)) return true;  // the other program's file is kept
  // The rules, directory and guard are captured as copies because the write may run behind, after
  // the lists have changed; `fs` is only a pointer, so the file system must outlive the write.
  WriteNowOrBehind(writes_, ui(),
                   [dir = config_dir_, fs = fs_, to = Rules(kIdDestinationList),
                    from = Rules(kIdSourceList), guard = guard_] {
                     FileGuard::Writing writing(guard);
                     SaveResult result = WriteParseFile(dir, to, from, *fs);
                     // The guard is told of a replacement only when the file was really written;
                     // after a failed write it still stands for the earlier file.
                     if (result.written) guard.Replaced();
                     return result.warnings;
                   });
  return true;
}

std::vector<std::pair<std::string, std::string>> CProgPageParser::DumpState() const {
  return {{"current list", current_ == 1 ? kItemFrom : kItemTo}, {"kept", cut_short_ ? "1" : "0"}};
}

}  // namespace tovik
