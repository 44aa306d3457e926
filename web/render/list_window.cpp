/*
 * Works out which rows of a list the browser sees. Changes only mark the filter result stale or
 * note a wish; Update then refilters, moves the window and collects the shown rows.
 */
#include "web/render/list_window.h"

#include <algorithm>

namespace tovik::web {
namespace {

// Folds ASCII letters only; accented letters must match exactly.
char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool HoldsFolded(const std::string& text, const std::string& folded_part) {
  if (folded_part.size() > text.size()) return false;
  const auto it = std::search(text.begin(), text.end(), folded_part.begin(), folded_part.end(),
                              [](char a, char b) { return Fold(a) == b; });
  return it != text.end();
}

}  // namespace

void ListWindow::SetFilter(std::string text) {
  filter_ = std::move(text);
  filter_fold_.clear();
  for (char c : filter_) filter_fold_ += Fold(c);
  stale_ = true;
  top_ = 0;
}

bool ListWindow::Passes(const ui::ReportListModel& list, int row) const {
  const int columns = std::max(1, list.ColumnCount());
  // Each cell is searched alone, so a filter cannot match across two columns.
  for (int c = 0; c < columns; ++c)
    if (HoldsFolded(list.Text(row, c), filter_fold_)) return true;
  return false;
}

void ListWindow::Refilter(const ui::ReportListModel& list) {
  if (!stale_) return;
  stale_ = false;
  passing_.clear();
  // Without a filter `passing_` stays empty, so readers must test `filter_fold_` first.
  if (filter_fold_.empty()) return;
  for (int row = 0; row < list.RowCount(); ++row)
    if (Passes(list, row)) passing_.push_back(row);
}

std::vector<int> ListWindow::PassingRows(const ui::ReportListModel& list) {
  Refilter(list);
  if (!filter_fold_.empty()) return passing_;
  std::vector<int> all(static_cast<size_t>(list.RowCount()));
  for (int row = 0; row < list.RowCount(); ++row) all[static_cast<size_t>(row)] = row;
  return all;
}

int ListWindow::PositionOf(const ui::ReportListModel& list, int row) {
  Refilter(list);
  if (row < 0 || row >= list.RowCount()) return -1;
  if (filter_fold_.empty()) return row;
  // Refilter adds rows in ascending order, which this search needs. With 2, 5 and 9 passing, row 5
  // gives 1 and row 6 gives -1.
  auto it = std::lower_bound(passing_.begin(), passing_.end(), row);
  return it != passing_.end() && *it == row ? static_cast<int>(it - passing_.begin()) : -1;
}

void ListWindow::Update(const ui::ReportListModel& list) {
  Refilter(list);
  count_ = filter_fold_.empty() ? list.RowCount() : static_cast<int>(passing_.size());
  if (ensure_row_ >= 0) {
    const int at = PositionOf(list, ensure_row_);
    // Row 200 seen from top 0 moves the top to 175; a row already in view moves nothing.
    if (at >= 0 && (at < top_ || at >= top_ + kRowsShown)) top_ = at - kRowsShown / 2;
    // The request is dropped even if the filter hides the row.
    ensure_row_ = -1;
  }
  // Corrects a top left too high by removed rows, or made negative above.
  top_ = std::clamp(top_, 0, std::max(0, count_ - kRowsShown));
  shown_.clear();
  for (int i = top_; i < count_ && i < top_ + kRowsShown; ++i)
    shown_.push_back(filter_fold_.empty() ? i : passing_[static_cast<size_t>(i)]);
}

}  // namespace tovik::web
