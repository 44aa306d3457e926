/*
 * Edits the alias mappings directly in the list control, which holds the page's working copy of
 * them. HandIn starts the reading early and so has to come before OnInitDialog, which takes the
 * result and fills the rows. The handlers change those rows, and OnApply turns them back into
 * entries and has them written. There is no modified flag: an apply writes whenever the reading
 * was whole and the guard allows it.
 */
#include "admin/accounts/alias_page.h"

#include "admin/accounts/page_helpers.h"
#include "admin/core/write_behind.h"

namespace tovik {
namespace {

ui::DialogTemplate MakeTemplate() {
  using P = CPropPageAlias;
  ui::DialogTemplate t;
  t.id = P::kDialogId;
  t.caption = P::kCaption;
  t.controls = {
      ui::ReportList(P::kIdList, ui::kMultiSelect | ui::kShowSelectionAlways)
          .Height(200)
          .Style(ui::kStretch),
      ui::EditField(P::kIdNewAlias, "A&lias"),
      ui::PushButton(P::kIdAdd, "&Add").SameRow(),
      ui::PushButton(P::kIdRemove, "&Remove").SameRow(),
      ui::GroupBox(P::kGroupMapping, "Alias Mapping"),
      ui::EditField(P::kIdAlias, "Al&ias", ui::kReadOnly).In(P::kGroupMapping),
      ui::EditField(P::kIdName, "Na&me").In(P::kGroupMapping),
      ui::PushButton(P::kIdSet, "&Set").In(P::kGroupMapping),
  };
  return t;
}

}  // namespace

CPropPageAlias::CPropPageAlias() : AdminPage(MakeTemplate()) {
  Bind(kIdList, ui::Notify::ItemClick, [this] { OnClickList(); });
  Bind(kIdAdd, ui::Notify::Clicked, [this] { OnAdd(); });
  Bind(kIdRemove, ui::Notify::Clicked, [this] { OnRemove(); });
  Bind(kIdSet, ui::Notify::Clicked, [this] { OnSet(); });
}

void CPropPageAlias::HandIn(const AdminContext& context, const GlobalSettings&) {
  config_dir_ = context.dirs.config;
  fs_ = context.fs;
  writes_ = context.writes;
  // The callback holds the directory and the file system pointer by value and calls a static
  // function, so the reading does not touch the page's members.
  ahead_.Start(
      config_dir_, kAliasFileName, [dir = config_dir_, fs = fs_] { return ReadSetUp(dir, *fs); },
      *fs_);
}

CPropPageAlias::SetUp CPropPageAlias::ReadSetUp(const std::string& config_dir,
                                                 platform::FileSystem& fs) {
  SetUp s{ReadAliasFile(config_dir, fs), {}};
  s.rows.Reserve(s.read.entries.size());
  // The texts are moved out, so read.entries must not be used after this; OnInitDialog needs just
  // cut_short and the warnings from it.
  for (auto& e : s.read.entries) s.rows.Add(std::move(e.alias), std::move(e.name));
  return s;
}

bool CPropPageAlias::OnInitDialog() {
  AdminPage::OnInitDialog();
  auto& list = List(kIdList);
  list.InsertColumn(0, kColumnAlias, kColumnWidth);
  list.InsertColumn(1, kColumnName, kColumnWidth);
  SetUp s = ahead_.Take([this] { return ReadSetUp(config_dir_, *fs_); },
                        [this] { ui().ProcessEventsExceptInput(); });
  guard_.Remember(config_dir_, kAliasFileName, ahead_.taken(), *fs_);
  cut_short_ = s.read.cut_short;
  list.AppendRows(std::move(s.rows));
  ShowWarnings(*this, s.read.warnings);
  return true;
}

void CPropPageAlias::OnClickList() {
  const auto& list = Ctl(kIdList).list;
  int row = list.NextSelected();
  if (row < 0) return;
  SetDlgItemText(kIdName, list.Text(row, 1));
  SetDlgItemText(kIdAlias, list.Text(row, 0));
}

void CPropPageAlias::OnAdd() {
  const std::string alias = StripWhiteSpace(GetDlgItemText(kIdNewAlias));
  auto& list = List(kIdList);
  // A duplicate is refused silently, since Set, which looks a row up by its alias, could not tell
  // two equal ones apart.
  if (alias.empty() || list.FindText(alias) >= 0) return;
  if (RefuseLongValue(*this, alias, kLongestAlias, kMsgAliasLength)) return;
  int row = list.InsertRow(list.RowCount(), alias);
  // An alias left without a name does not last: ParseAliasFile drops a pair with an empty text, so
  // it is gone at the next reading.
  list.SetText(row, 1, "");
  SetDlgItemText(kIdAlias, alias);
  SetDlgItemText(kIdNewAlias, "");
  SetDlgItemText(kIdName, "");
  GotoDlgCtrl(kIdName);
  SelectNewRow(list, row);
}

void CPropPageAlias::OnRemove() {
  if (DeleteSelectedRows(List(kIdList)).empty()) return;
  SetDlgItemText(kIdName, "");
  SetDlgItemText(kIdAlias, "");
}

// Finds the row by the alias shown in the details, not by the selection; after a removal that
// field is empty and nothing happens.
void CPropPageAlias::OnSet() {
  const std::string alias = StripWhiteSpace(GetDlgItemText(kIdAlias));
  auto& list = List(kIdList);
  int row = alias.empty() ? -1 : list.FindText(alias);
  if (row < 0) return;
  const std::string name = GetDlgItemText(kIdName);
  if (RefuseLongValue(*this, name, kLongestName, kMsgNameLength)) return;
  list.SetText(row, 1, name);
  GotoDlgCtrl(kIdNewAlias);
}

std::vector<AliasEntry> CPropPageAlias::Entries() const {
  const auto& list = Ctl(kIdList).list;
  std::vector<AliasEntry> out;
  out.reserve(static_cast<size_t>(list.RowCount()));
  for (int row = 0; row < list.RowCount(); ++row)
    out.push_back({list.Text(row, 0), list.Text(row, 1)});
  return out;
}

bool CPropPageAlias::OnApply() {
  if (cut_short_) return true;  // warned at set-up: the file is kept as it is
  if (!guard_.MayReplace(ui(), writes_)) return true;  // the other program's file is kept
  // The writing may run after this call returns, so it takes its own copies of the rows, directory
  // and guard; the file system behind fs_ has to outlive it.
  WriteNowOrBehind(writes_, ui(), [dir = config_dir_, fs = fs_, entries = Entries(),
                                  guard = guard_] {
    FileGuard::Writing writing(guard);
    SaveResult result = WriteAliasFile(dir, entries, *fs);
    if (result.written) guard.Replaced();
    return result.warnings;
  });
  return true;
}

std::vector<std::pair<std::string, std::string>> CPropPageAlias::DumpState() const {
  return {{"kept", cut_short_ ? "1" : "0"}};
}

}  // namespace tovik
