/*
 * Small helpers for text, list rows and warnings. DeleteSelectedRows works in one of two ways
 * depending on how many rows are selected, but returns the same ascending row numbers from both,
 * ready for EraseRows on a parallel vector.
 */
#include "admin/accounts/page_helpers.h"

#include <algorithm>

namespace tovik {
namespace {

// Above this many selected rows the list is rebuilt once instead of row by row.
constexpr int kRebuildAbove = 64;

}  // namespace

std::string CutTo(std::string_view text, size_t limit) {
  return std::string(text.substr(0, limit));
}

void SelectNewRow(ui::ReportListModel& list, int row) {
  list.EnsureVisible(row);
  list.SelectOnly(row);
  list.SetFocusedRow(row);
}

std::vector<int> DeleteSelectedRows(ui::ReportListModel& list) {
  std::vector<int> rows = list.SelectedRows();
  if (static_cast<int>(rows.size()) <= kRebuildAbove) {
    // Backwards, because a deletion moves up the rows after it: with 2 and 5 selected, deleting 2
    // first would turn 5 into 4.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) list.DeleteRow(*it);
    return rows;
  }
  const int columns = std::max(1, list.ColumnCount());
  const int focused = list.FocusedRow();
  int new_focus = -1;
  std::vector<std::vector<std::string>> kept;
  kept.reserve(static_cast<size_t>(list.RowCount()) - rows.size());
  for (int row = 0; row < list.RowCount(); ++row) {
    if (list.IsSelected(row)) continue;
    // The new number is the count of rows kept so far: focus on row 100 with 70 deleted above it
    // becomes 30. If the focused row is itself deleted, -1 stays and no focus is set.
    if (row == focused) new_focus = static_cast<int>(kept.size());
    std::vector<std::string> cells;
    for (int c = 0; c < columns; ++c) cells.push_back(list.Text(row, c));
    kept.push_back(std::move(cells));
  }
  list.DeleteAll();
  list.AppendRows(std::move(kept));
  if (new_focus >= 0) list.SetFocusedRow(new_focus);
  return rows;
}

void ShowWarnings(ui::Dialog& page, const std::vector<Warning>& warnings) {
  for (const auto& w : warnings) page.ui().MessageBox(w);
}

}  // namespace tovik
