/*
 * Keeps a list's rows together with three things that depend on row numbers: the focused row, the
 * span that bounds the selection, and the text index. Each change to the rows adjusts all that it
 * affects and then tells the observer, if one is attached. The index is either in step or marked
 * stale through `indexed_`; a search rebuilds a stale one. The span may be wider than the
 * selection but must never be narrower, because counting, walking and clearing look nowhere else.
 */
#include "ui/report_list.h"

#include <algorithm>
#include <iterator>

#include "platform/ascii_case.h"
#include "ui/dialog_observer.h"

namespace ui {
namespace {

// Text() returns a reference, so a cell that does not exist needs a string that outlives the call.
const std::string kEmpty;

}  // namespace

void ReportListModel::InsertColumn(int index, std::string header, int width) {
  index = std::clamp(index, 0, ColumnCount());
  columns_.insert(columns_.begin() + index, {std::move(header), width});
  if (observer_) observer_->ListReset(id_);
}

int ReportListModel::InsertRow(int index, std::string text) {
  index = std::clamp(index, 0, RowCount());
  if (index == RowCount()) {
    rows_.push_back({std::move(text), {}, false, 0});
    // An appended row moves no other, so the index can stay in step. The row must already be
    // stored, since IndexAdd reads its text.
    IndexAdd(index);
  } else {
    rows_.insert(rows_.begin() + index, Row{std::move(text), {}, false, 0});
    indexed_ = false;
  }
  if (focused_ >= index) ++focused_;
  // With the span [2,5), inserting at 2 gives [3,6), at 4 gives [2,6), and at 5 leaves it alone.
  // The new row is unselected.
  if (sel_lo_ < sel_hi_) {
    if (index <= sel_lo_)
      ++sel_lo_, ++sel_hi_;
    else if (index < sel_hi_)
      ++sel_hi_;
  }
  if (observer_) observer_->ListRowsInserted(id_, index, 1);
  return index;
}

int ReportListModel::InsertSorted(std::string text) {
  // Needs rows already in this order. upper_bound places the new row after those that compare
  // equal, so equal texts keep their order of insertion.
  auto it = std::upper_bound(rows_.begin(), rows_.end(), text,
                             [](const std::string& t, const Row& r) {
                               return platform::CompareIgnoringCase(t, r.first) < 0;
                             });
  return InsertRow(static_cast<int>(it - rows_.begin()), std::move(text));
}

void ReportListModel::AppendRows(std::vector<std::vector<std::string>> rows) {
  if (rows.empty()) return;
  int first = RowCount();
  rows_.reserve(rows_.size() + rows.size());
  for (auto& cells : rows) {
    Row& row = rows_.emplace_back();
    // A row without cells still counts as a blank row.
    if (cells.empty()) continue;
    row.first = std::move(cells[0]);
    if (cells.size() > 1) {
      // Drops the moved-out first cell, so that more[0] is column 1.
      cells.erase(cells.begin());
      row.more = std::move(cells);
    }
  }
  for (int row = first; row < RowCount(); ++row) IndexAdd(row);
  if (observer_) observer_->ListRowsInserted(id_, first, static_cast<int>(rows.size()));
}

void ReportListModel::AppendRows(ReportRows rows) {
  if (rows.rows_.empty()) return;
  int first = RowCount();
  // Counted now because the swap below leaves `rows` empty.
  int count = static_cast<int>(rows.rows_.size());
  if (rows_.empty()) {
    rows_.swap(rows.rows_);
  } else {
    rows_.reserve(rows_.size() + rows.rows_.size());
    std::move(rows.rows_.begin(), rows.rows_.end(), std::back_inserter(rows_));
  }
  for (int row = first; row < RowCount(); ++row) IndexAdd(row);
  if (observer_) observer_->ListRowsInserted(id_, first, count);
}

void ReportListModel::ReserveRows(int count) {
  if (count > 0) rows_.reserve(rows_.size() + static_cast<size_t>(count));
}

void ReportListModel::DeleteRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  // Removing the last row renumbers nothing, so one index entry goes. This must precede the erase,
  // as IndexRemove looks the row up by its text.
  if (row == RowCount() - 1)
    IndexRemove(row);
  else
    indexed_ = false;
  rows_.erase(rows_.begin() + row);
  // With the span [2,5), deleting row 1 gives [1,4) and deleting row 3 gives [2,4).
  if (sel_lo_ < sel_hi_) {
    if (row < sel_lo_)
      --sel_lo_, --sel_hi_;
    else if (row < sel_hi_)
      --sel_hi_;
  }
  if (focused_ == row)
    focused_ = -1;
  else if (focused_ > row)
    --focused_;
  if (observer_) observer_->ListRowsRemoved(id_, row, 1);
}

void ReportListModel::DeleteAll() {
  rows_.clear();
  index_.Clear();
  indexed_ = false;
  focused_ = -1;
  sel_lo_ = sel_hi_ = 0;
  if (observer_) observer_->ListReset(id_);
}

const std::string& ReportListModel::Text(int row, int column) const {
  if (row < 0 || row >= RowCount() || column < 0) return kEmpty;
  const Row& r = rows_[row];
  if (column == 0) return r.first;
  return column <= static_cast<int>(r.more.size()) ? r.more[column - 1] : kEmpty;
}

void ReportListModel::SetText(int row, int column, std::string text) {
  if (row < 0 || row >= RowCount() || column < 0) return;
  Row& r = rows_[row];
  if (column == 0) {
    // The old text is the key of the index entry, so the entry must go before the text is
    // replaced.
    IndexRemove(row);
    r.first = std::move(text);
    IndexAdd(row);
  } else {
    // Setting column 3 of a row with no further cells makes three, leaving columns 1 and 2 blank.
    if (static_cast<int>(r.more.size()) < column) r.more.resize(column);
    r.more[column - 1] = std::move(text);
  }
  if (observer_) observer_->ListRowsChanged(id_, row, row);
}

const RowTextIndex& ReportListModel::Index() const {
  if (!indexed_) {
    index_.Clear();
    index_.Reserve(rows_.size());
    // Going from the top down makes each Add a plain append to its text's row list.
    for (int row = 0; row < RowCount(); ++row) index_.Add(row, rows_[row].first);
    indexed_ = true;
  }
  return index_;
}

int ReportListModel::FindText(std::string_view text) const {
  const std::vector<int>* rows = Index().Find(text);
  // Row lists are ascending and never empty, so front() is the topmost match.
  return rows ? rows->front() : -1;
}

int ReportListModel::FindExactText(std::string_view text) const {
  // The index ignores case: a search for "bob" may also yield a row with "Bob", so each candidate
  // is compared exactly.
  if (const std::vector<int>* rows = Index().Find(text))
    for (int row : *rows)
      if (rows_[row].first == text) return row;
  return -1;
}

void ReportListModel::SwapRows(int a, int b) {
  if (a < 0 || b < 0 || a >= RowCount() || b >= RowCount() || a == b) return;
  // Both entries are removed under their old texts before the swap and added under the new ones
  // after it.
  IndexRemove(a);
  IndexRemove(b);
  std::swap(rows_[a], rows_[b]);
  IndexAdd(a);
  IndexAdd(b);
  // A selection mark travels with its row, so the span must cover both places: with only row 2
  // selected, swapping 2 and 7 widens [2,3) to [2,8). An empty span means no marks to move.
  if (sel_lo_ < sel_hi_) {
    SpanSelected(a);
    SpanSelected(b);
  }
  if (focused_ == a)
    focused_ = b;
  else if (focused_ == b)
    focused_ = a;
  if (observer_) observer_->ListRowsChanged(id_, std::min(a, b), std::max(a, b));
}

void ReportListModel::SpanSelected(int row) {
  if (sel_lo_ >= sel_hi_) {
    sel_lo_ = row;
    sel_hi_ = row + 1;
  } else {
    sel_lo_ = std::min(sel_lo_, row);
    sel_hi_ = std::max(sel_hi_, row + 1);
  }
}

void ReportListModel::ClearSelectedMarks() {
  int hi = std::min(sel_hi_, RowCount());
  for (int i = std::max(sel_lo_, 0); i < hi; ++i) rows_[i].selected = false;
  sel_lo_ = sel_hi_ = 0;
}

void ReportListModel::SetSelected(int row, bool selected) {
  if (row < 0 || row >= RowCount() || rows_[row].selected == selected) return;
  rows_[row].selected = selected;
  // Deselecting leaves the span as it is; a span that is too wide only costs extra steps.
  if (selected) SpanSelected(row);
  NotifySelection();
}

void ReportListModel::SelectOnly(int row) {
  ClearSelectedMarks();
  if (row >= 0 && row < RowCount()) {
    rows_[row].selected = true;
    SpanSelected(row);
  }
  NotifySelection();
}

void ReportListModel::ClearSelection() { SelectOnly(-1); }

int ReportListModel::SelectedCount() const {
  int hi = std::min(sel_hi_, RowCount());
  int n = 0;
  for (int i = std::max(sel_lo_, 0); i < hi; ++i) n += rows_[i].selected;
  return n;
}

int ReportListModel::NextSelected(int after) const {
  int hi = std::min(sel_hi_, RowCount());
  // Starts at the later of the row after `after` and the span's start: with the span [4,9), -1
  // starts at 4 and 6 starts at 7.
  for (int i = std::max({after + 1, sel_lo_, 0}); i < hi; ++i)
    if (rows_[i].selected) return i;
  return -1;
}

std::vector<int> ReportListModel::SelectedRows() const {
  std::vector<int> out;
  int hi = std::min(sel_hi_, RowCount());
  for (int i = std::max(sel_lo_, 0); i < hi; ++i)
    if (rows_[i].selected) out.push_back(i);
  return out;
}

void ReportListModel::SetFocusedRow(int row) {
  focused_ = (row >= 0 && row < RowCount()) ? row : -1;
  NotifySelection();
}

void ReportListModel::EnsureVisible(int row) {
  if (observer_ && row >= 0 && row < RowCount()) observer_->EnsureVisible(id_, row);
}

void ReportListModel::UserSetSelection(const std::vector<int>& rows, int focused) {
  ClearSelectedMarks();
  for (int row : rows)
    if (row >= 0 && row < RowCount()) {
      // Rows out of range are skipped, and no notification follows, since the renderer made this
      // change itself.
      rows_[row].selected = true;
      SpanSelected(row);
    }
  focused_ = (focused >= 0 && focused < RowCount()) ? focused : -1;
}

void ReportListModel::NotifySelection() {
  if (observer_) observer_->ListSelectionChanged(id_);
}

}  // namespace ui
