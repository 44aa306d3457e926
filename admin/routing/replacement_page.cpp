/*
 * Runs the page that edits and tests the ordered replacement rules. The list control itself is the
 * store: the rows' two texts are the rules, with no separate records behind them. HandIn starts
 * the reading, OnInitDialog takes over the finished rows, and OnApply writes the rows from the top
 * down. Add and Set both pass the fields through TakeRule, while MoveRow serves Up and Down. Edits
 * stay in the list until OnApply, and the tests use the list as it stands, including changes not
 * yet applied.
 */
#include "admin/routing/replacement_page.h"

#include "admin/core/white_space.h"
#include "admin/routing/rule_tester.h"

namespace tovik {
namespace {

ui::DialogTemplate MakeTemplate() {
  using P = CPropPageReplacement;
  ui::DialogTemplate t;
  t.id = P::kDialogId;
  t.caption = P::kCaption;
  // The access letters c, l, a, r, s, p, d, e, o, t and u are all different; a new label needs one
  // that is still free.
  t.controls = {
      ui::ReportList(P::kIdList, ui::kShowSelectionAlways).Height(220),
      ui::EditField(P::kIdCriteria, "&Criteria"),
      ui::EditField(P::kIdReplacement, "Rep&lacement"),
      ui::PushButton(P::kIdAdd, "&Add"),
      ui::PushButton(P::kIdRemove, "&Remove").SameRow(),
      ui::PushButton(P::kIdSet, "&Set").SameRow(),
      ui::PushButton(P::kIdUp, "U&p").SameRow(),
      ui::PushButton(P::kIdDown, "&Dn").SameRow(),
      ui::EditField(P::kIdTestAddress, "T&est"),
      ui::PushButton(P::kIdTestOne, "Test &One").SameRow(),
      ui::PushButton(P::kIdTestAll, "&Test All").SameRow(),
      ui::EditField(P::kIdResult, "Res&ult", ui::kReadOnly),
      ui::GroupBox(P::kGroupExamples, "Examples"),
  };
  // The six example lines take consecutive ids from kIdExampleFirst to kIdExampleFirst + 5, so
  // those ids must stay free for them.
  for (int i = 0; i < 6; ++i)
    t.controls.push_back(
        ui::StaticText(P::kIdExampleFirst + i, P::kExampleLines[i]).In(P::kGroupExamples));
  return t;
}

}  // namespace

CPropPageReplacement::CPropPageReplacement() : AdminPage(MakeTemplate()) {
  Bind(kIdAdd, ui::Notify::Clicked, [this] { OnAdd(); });
  Bind(kIdSet, ui::Notify::Clicked, [this] { OnSet(); });
  Bind(kIdRemove, ui::Notify::Clicked, [this] { OnRemove(); });
  Bind(kIdUp, ui::Notify::Clicked, [this] { OnUp(); });
  Bind(kIdDown, ui::Notify::Clicked, [this] { OnDown(); });
  Bind(kIdList, ui::Notify::DoubleClicked, [this] { OnDoubleClickList(); });
  Bind(kIdTestOne, ui::Notify::Clicked, [this] { OnTestOne(); });
  Bind(kIdTestAll, ui::Notify::Clicked, [this] { OnTestAll(); });
}

void CPropPageReplacement::HandIn(const AdminContext& context, const GlobalSettings&) {
  config_dir_ = context.dirs.config;
  fs_ = context.fs;
  file_.UseWriteBehind(context.writes);
  // The function carries its own copy of the directory and the file system pointer because the
  // reading can go on while the page does other work.
  ahead_.Start(
      config_dir_, kReplaceFileName, [dir = config_dir_, fs = fs_] { return ReadSetUp(dir, *fs); },
      *fs_);
}

bool CPropPageReplacement::OnInitDialog() {
  AdminPage::OnInitDialog();
  auto& list = List(kIdList);
  list.InsertColumn(0, kColumnCriteria, kColumnWidth);
  list.InsertColumn(1, kColumnReplacement, kColumnWidth);
  SetUp s = ahead_.Take([this] { return ReadSetUp(config_dir_, *fs_); });
  list.AppendRows(std::move(s.rows));
  // Called after the rows are in place, since it may show a warning, and after Take, whose reading
  // taken() describes.
  file_.SetUp(*this, config_dir_, s.status, ahead_.taken(), *fs_);
  return true;
}

CPropPageReplacement::SetUp CPropPageReplacement::ReadSetUp(const std::string& config_dir,
                                                   platform::FileSystem& fs) {
  ReplaceFile file = ReadReplaceFile(config_dir, fs);
  SetUp s{file.status, {}};
  s.rows.Reserve(file.rules.size());
  // The texts are moved, not copied, into the rows, as the parsed rules are dropped when this
  // function returns.
  for (auto& rule : file.rules) s.rows.Add(std::move(rule.criteria), std::move(rule.replacement));
  return s;
}

bool CPropPageReplacement::OnApply() {
  // The rows' texts stay as they are until the sheet has finished applying.
  const auto& list = Ctl(kIdList).list;
  std::vector<ReplacementRuleView> rules;
  rules.reserve(static_cast<size_t>(list.RowCount()));
  for (int row = 0; row < list.RowCount(); ++row)
    rules.emplace_back(list.Text(row, 0), list.Text(row, 1));
  // The job holds views of the row texts, which saves copying every rule. Moving the vector into
  // the job leaves the views pointing at the same texts.
  file_.Write(*this, [dir = config_dir_, fs = fs_, rules = std::move(rules)](std::string* error) {
    return WriteReplaceFile(
        dir, rules.size(), [&rules](size_t i) { return rules[i]; }, error, *fs);
  });
  return AdminPage::OnApply();
}

std::vector<ReplacementRule> CPropPageReplacement::Rules() const {
  const auto& list = Ctl(kIdList).list;
  std::vector<ReplacementRule> rules;
  rules.reserve(list.RowCount());
  for (int row = 0; row < list.RowCount(); ++row)
    rules.push_back({list.Text(row, 0), list.Text(row, 1)});
  return rules;
}

// Checks in order: an empty side is refused silently, two asterisks in a row with a message, and
// then the length. The fields stay as typed after a refusal, but the given rule has already been
// filled, so callers must use it only when the result is true.
bool CPropPageReplacement::TakeRule(ReplacementRule& rule) {
  rule.criteria = StripWhiteSpace(GetDlgItemText(kIdCriteria));
  rule.replacement = StripWhiteSpace(GetDlgItemText(kIdReplacement));
  if (rule.criteria.empty() || rule.replacement.empty()) return false;
  if (rule.criteria.find("**") != std::string::npos) {
    MessageBox(kMsgTwoAsterisks, kTitleIllegalCriteria, ui::Icon::Warning, ui::Buttons::Ok);
    return false;
  }
  // The two texts share one limit: criteria of 30 characters and a replacement of 20 count as 50.
  // The '=' of the file line is not counted.
  size_t length = rule.criteria.size() + rule.replacement.size();
  return !RefuseLongValue(*this, length, kLongestRule, kMsgRuleLength);
}

int CPropPageReplacement::AppendRule(const ReplacementRule& rule) {
  auto& list = List(kIdList);
  int row = list.InsertRow(list.RowCount(), rule.criteria);
  list.SetText(row, 1, rule.replacement);
  return row;
}

// Repeated criteria are accepted, since the same text may be wanted at different places in the
// order. The fields are emptied only after the rule has been added.
void CPropPageReplacement::OnAdd() {
  ReplacementRule rule;
  if (!TakeRule(rule)) return;
  auto& list = List(kIdList);
  int row = AppendRule(rule);
  list.EnsureVisible(row);
  list.SelectOnly(row);
  list.SetFocusedRow(row);
  SetDlgItemText(kIdCriteria, "");
  SetDlgItemText(kIdReplacement, "");
}

void CPropPageReplacement::OnSet() {
  ReplacementRule rule;
  if (!TakeRule(rule)) return;
  auto& list = List(kIdList);
  // Searches from the bottom and stops at the first hit, so with rows 1 and 3 selected only row 3
  // is changed. With nothing selected the fields keep their text.
  for (int row = list.RowCount() - 1; row >= 0; --row) {
    if (!list.IsSelected(row)) continue;
    list.SetText(row, 0, rule.criteria);
    list.SetText(row, 1, rule.replacement);
    SetDlgItemText(kIdCriteria, "");
    SetDlgItemText(kIdReplacement, "");
    return;
  }
}

void CPropPageReplacement::OnRemove() {
  auto& list = List(kIdList);
  // Bottom up, so that a deletion does not shift the selected rows still to be visited.
  for (int row = list.RowCount() - 1; row >= 0; --row)
    if (list.IsSelected(row)) list.DeleteRow(row);
}

// Copies the row's two texts into a new row at `to` (an index counted before the old
// row is deleted), deletes the old row and keeps the moved rule selected.
void CPropPageReplacement::MoveRow(int from, int to) {
  auto& list = List(kIdList);
  int row = list.InsertRow(to, list.Text(from, 0));
  // A row inserted at or above the old one pushes it down by one. Moving row 3 up gives to = 2:
  // the copy lands at 2, the old row is now 4, and deleting it leaves the copy at 2.
  if (to <= from) ++from;
  list.SetText(row, 1, list.Text(from, 1));
  list.DeleteRow(from);
  // When the old row stood above the copy, its deletion pulls the copy up. Moving row 1 down gives
  // to = 3: the copy lands at 3, row 1 is deleted, and the copy ends at 2.
  if (from < row) --row;
  list.SelectOnly(row);
  list.SetFocusedRow(row);
  list.EnsureVisible(row);
}

void CPropPageReplacement::OnUp() {
  auto& list = List(kIdList);
  if (list.RowCount() < 2) return;
  int row = list.NextSelected(0);  // the first selected row from the second row on
  if (row > 0) MoveRow(row, row - 1);
}

void CPropPageReplacement::OnDown() {
  auto& list = List(kIdList);
  if (list.RowCount() < 2) return;
  int row = list.NextSelected();
  // The target is row + 2 because the old row still counts when the copy is inserted; row + 1
  // would put the copy directly below it and change nothing. For the last row but one, row + 2
  // equals the row count and the copy goes to the bottom.
  if (row >= 0 && row < list.RowCount() - 1) MoveRow(row, row + 2);
}

// Brings the rule into the fields for editing; the row stays selected, so Set can write the result
// back to it.
void CPropPageReplacement::OnDoubleClickList() {
  auto& list = List(kIdList);
  int row = list.NextSelected();
  if (row < 0) return;
  SetDlgItemText(kIdCriteria, list.Text(row, 0));
  SetDlgItemText(kIdReplacement, list.Text(row, 1));
}

void CPropPageReplacement::OnTestOne() {
  auto& list = List(kIdList);
  int row = list.NextSelected();
  ReplacementRule selected;
  if (row >= 0) selected = {list.Text(row, 0), list.Text(row, 1)};
  // Without a selection a null rule is passed, leaving TestOneText to decide what that means. When
  // it returns no text, the earlier result stays on display.
  auto text = TestOneText(GetDlgItemText(kIdTestAddress), row >= 0 ? &selected : nullptr);
  if (text) SetDlgItemText(kIdResult, *text);
}

void CPropPageReplacement::OnTestAll() {
  // Rules() copies the rows in list order, top rule first.
  auto text = TestAllText(GetDlgItemText(kIdTestAddress), Rules());
  if (text) SetDlgItemText(kIdResult, *text);
}

std::vector<std::pair<std::string, std::string>> CPropPageReplacement::DumpState() const {
  // The rules themselves are not reported, only that a file cut short is being kept.
  if (IsCreated() && file_.kept()) return {{"file", "cut short; kept as it is"}};
  return {};
}

}  // namespace tovik
