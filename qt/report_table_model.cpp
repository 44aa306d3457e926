/*
 * Maps view rows to list rows and tells Qt's views about each change. Without a filter the two
 * numberings are equal and shown_ stays empty; with one, shown_ holds the visible list rows in
 * ascending order, and LowerView searches it by halves. The list has already changed when a Rows
 * call arrives, while rows_ still has the old count; each call brings rows_ and shown_ into step
 * between Qt's begin and end signals, or falls back to Reset.
 */
#include "qt/report_table_model.h"

#include <algorithm>

#include "qt/text_bytes.h"

namespace tovik {

ReportTableModel::ReportTableModel(const ui::ReportListModel& list, bool first_column_only,
                                   QObject* parent)
    : QAbstractTableModel(parent), list_(list), first_column_only_(first_column_only) {
  rows_ = list_.RowCount();
  columns_ = ListColumns();
}

int ReportTableModel::ListColumns() const {
  return first_column_only_ ? 1 : std::max(1, list_.ColumnCount());
}

// With shown_ {2, 5, 9}, list row 5 gives 1, row 6 gives 2 and row 10 gives 3, one past the end.
// It serves both as a lookup and as the place to insert.
int ReportTableModel::LowerView(int list_row) const {
  if (!Filtered()) return std::clamp(list_row, 0, rows_);
  return static_cast<int>(std::lower_bound(shown_.begin(), shown_.end(), list_row) -
                          shown_.begin());
}

int ReportTableModel::ListRow(int view_row) const {
  if (view_row < 0 || view_row >= ViewRows()) return -1;
  return Filtered() ? shown_[view_row] : view_row;
}

int ReportTableModel::ViewRow(int list_row) const {
  if (list_row < 0 || list_row >= rows_) return -1;
  if (!Filtered()) return list_row;
  int v = LowerView(list_row);
  return v < ViewRows() && shown_[v] == list_row ? v : -1;
}

void ReportTableModel::Refilter() {
  shown_.clear();
  if (!Filtered()) return;
  for (int r = 0; r < rows_; ++r)
    if (list_.IsSelected(r) || filter_.Matches(list_, r, columns_)) shown_.push_back(r);
}

void ReportTableModel::SetFilter(RowFilter filter) {
  // Setting the same filter again does nothing, so rows shown only because they were selected or
  // changed stay in view.
  if (filter == filter_) return;
  beginResetModel();
  filter_ = std::move(filter);
  Refilter();
  endResetModel();
}

// With 20 list rows and shown_ {2, 9}, showing {3, 5, 12} first inserts 3 and 5 together at view
// row 1, as both lie before 9, then 12 at view row 4.
void ReportTableModel::Show(const std::vector<int>& list_rows) {
  if (!Filtered()) return;
  // Hidden rows with no shown row between them enter the view together.
  size_t i = 0;
  while (i < list_rows.size()) {
    const int r = list_rows[i];
    if (r < 0 || r >= rows_ || ViewRow(r) >= 0) {
      ++i;
      continue;
    }
    const int at = LowerView(r);
    const int next_shown = at < ViewRows() ? shown_[at] : rows_;
    std::vector<int> run{r};
    // Only rows above the last one taken are added, which drops duplicates and keeps shown_
    // strictly ascending.
    for (++i; i < list_rows.size() && list_rows[i] < next_shown; ++i)
      if (list_rows[i] > run.back()) run.push_back(list_rows[i]);
    beginInsertRows({}, at, at + static_cast<int>(run.size()) - 1);
    shown_.insert(shown_.begin() + at, run.begin(), run.end());
    endInsertRows();
  }
}

void ReportTableModel::RowsInserted(int first, int count) {
  if (count <= 0) return;
  // The old count plus the new rows must equal the list's present count. If not, the report does
  // not fit what the model knows, and everything is read again.
  if (first < 0 || first > rows_ || rows_ + count != list_.RowCount()) return Reset();
  if (!Filtered()) {
    beginInsertRows({}, first, first + count - 1);
    rows_ += count;
    endInsertRows();
    return;
  }
  const int at = LowerView(first);
  // Later rows are renumbered even when no new row matches. With shown_ {1, 4}, two rows inserted
  // at 2 turn it into {1, 6}, and any matches go in at view row 1.
  for (auto it = shown_.begin() + at; it != shown_.end(); ++it) *it += count;
  rows_ += count;
  std::vector<int> matching;
  for (int r = first; r < first + count; ++r)
    if (filter_.Matches(list_, r, columns_)) matching.push_back(r);
  if (matching.empty()) return;
  beginInsertRows({}, at, at + static_cast<int>(matching.size()) - 1);
  shown_.insert(shown_.begin() + at, matching.begin(), matching.end());
  endInsertRows();
}

void ReportTableModel::RowsRemoved(int first, int count) {
  if (count <= 0) return;
  if (first < 0 || first + count > rows_ || rows_ - count != list_.RowCount()) return Reset();
  if (!Filtered()) {
    beginRemoveRows({}, first, first + count - 1);
    rows_ -= count;
    endRemoveRows();
    return;
  }
  // With shown_ {1, 3, 4, 8}, removing list rows 3 and 4 gives from 1 and to 3: view rows 1 and 2
  // go, and 8 becomes 6.
  const int from = LowerView(first), to = LowerView(first + count);
  const bool any = to > from;
  // When all removed rows were hidden the view loses nothing, and Qt must not be given an empty
  // range; the renumbering still happens.
  if (any) beginRemoveRows({}, from, to - 1);
  shown_.erase(shown_.begin() + from, shown_.begin() + to);
  for (auto it = shown_.begin() + from; it != shown_.end(); ++it) *it -= count;
  rows_ -= count;
  if (any) endRemoveRows();
}

void ReportTableModel::RowsChanged(int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, rows_ - 1);
  if (first > last) return;
  if (Filtered()) {
    std::vector<int> matching;
    for (int r = first; r <= last; ++r)
      if (ViewRow(r) < 0 && filter_.Matches(list_, r, columns_)) matching.push_back(r);
    // Done before the view range is worked out, so the rows that just came in are counted in it.
    Show(matching);
  }
  const int from = LowerView(first), to = LowerView(last + 1) - 1;
  // True when the whole range is hidden: with shown_ {2, 5, 9}, a change to rows 3 to 4 gives from
  // 1 and to 0.
  if (from > to) return;
  emit dataChanged(index(from, 0), index(to, columns_ - 1), {Qt::DisplayRole});
}

void ReportTableModel::Reset() {
  beginResetModel();
  rows_ = list_.RowCount();
  columns_ = ListColumns();
  Refilter();
  endResetModel();
}

QModelIndex ReportTableModel::index(int row, int column, const QModelIndex& parent) const {
  if (parent.isValid() || row < 0 || column < 0 || row >= ViewRows() || column >= columns_)
    return {};
  return createIndex(row, column);
}

Qt::ItemFlags ReportTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != this) return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

int ReportTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ViewRows();
}

int ReportTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : columns_;
}

QVariant ReportTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || role != Qt::DisplayRole) return {};
  return ToQString(list_.Text(ListRow(index.row()), index.column()));
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  // Tested against the list's own count, not columns_, which is at least 1 even for a list without
  // columns.
  if (section < 0 || section >= list_.ColumnCount()) return {};
  return ToQString(list_.Column(section).header);
}

}  // namespace tovik
