// The rows of a report-style list view (and of a list box): columns, cell texts,
// selection, focus and item data. Built for large lists: rows live in one vector
// and every change is reported to the renderer as a range.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/row_text_index.h"

namespace ui {

class DialogObserver;

struct ReportColumn {
  std::string header;
  int width = 100;  // pixels
};

// One row: the first column's text is held in the row itself (most lists have one
// column, and their rows then need no vector of cells), then the texts of columns 1,
// 2, ..., the selection mark and the item data.
struct ReportRow {
  std::string first;
  std::vector<std::string> more;
  bool selected = false;
  std::uintptr_t data = 0;
};

// Rows made ready apart from their list (on another thread, say), then taken by the list
// in whole without copying a text.
class ReportRows {
 public:
  void Reserve(size_t count) { rows_.reserve(count); }
  void Add(std::string first, std::uintptr_t data = 0) {
    rows_.push_back({std::move(first), {}, false, data});
  }
  void Add(std::string first, std::string second) {
    ReportRow& row = rows_.emplace_back();
    row.first = std::move(first);
    row.more.push_back(std::move(second));
  }
  size_t size() const { return rows_.size(); }

 private:
  friend class ReportListModel;
  std::vector<ReportRow> rows_;
};

class ReportListModel {
 public:
  // Columns.
  void InsertColumn(int index, std::string header, int width);
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  const ReportColumn& Column(int index) const { return columns_[index]; }

  // Rows.
  int RowCount() const { return static_cast<int>(rows_.size()); }
  // Inserts a row with its first column's text; returns its index. With `sorted`
  // (ascending, ignoring case as list views sort) the index is where it belongs.
  int InsertRow(int index, std::string text);
  int InsertSorted(std::string text);
  // Appends many rows at once (cells per row); one notification.
  void AppendRows(std::vector<std::vector<std::string>> rows);
  void AppendRows(ReportRows rows);
  // Makes room for `count` more rows, so that inserting them moves no row.
  void ReserveRows(int count);
  void DeleteRow(int row);
  void DeleteAll();
  const std::string& Text(int row, int column = 0) const;
  void SetText(int row, int column, std::string text);
  std::uintptr_t ItemData(int row) const { return rows_[row].data; }
  void SetItemData(int row, std::uintptr_t data) { rows_[row].data = data; }
  // The first row whose first column equals `text` without regard to case; -1 if none.
  int FindText(std::string_view text) const;
  // The first row whose first column is exactly `text`; -1 if none.
  int FindExactText(std::string_view text) const;
  // Swaps two rows with everything they hold.
  void SwapRows(int a, int b);

  // Selection and focus.
  bool IsSelected(int row) const { return rows_[row].selected; }
  void SetSelected(int row, bool selected);
  void SelectOnly(int row);  // -1 clears the selection
  void ClearSelection();
  int SelectedCount() const;
  // The next selected row after `after` (-1 to start); -1 when there is none.
  int NextSelected(int after = -1) const;
  std::vector<int> SelectedRows() const;
  int FocusedRow() const { return focused_; }
  void SetFocusedRow(int row);
  void EnsureVisible(int row);

  // The user's selection, set by a renderer (not reported back to it).
  void UserSetSelection(const std::vector<int>& rows, int focused);

  void Attach(DialogObserver* observer, int id) {
    observer_ = observer;
    id_ = id;
  }

 private:
  using Row = ReportRow;
  void NotifySelection();
  // Widens the span of rows that may be selected to hold `row`.
  void SpanSelected(int row);
  void ClearSelectedMarks();
  // The index of the first column, built if it is not in step.
  const RowTextIndex& Index() const;
  void IndexAdd(int row) {
    if (indexed_) index_.Add(row, rows_[row].first);
  }
  void IndexRemove(int row) {
    if (indexed_) index_.Remove(row, rows_[row].first);
  }

  std::vector<ReportColumn> columns_;
  std::vector<Row> rows_;
  int focused_ = -1;
  // Every selected row lies in [sel_lo_, sel_hi_): selection calls look at that span
  // only, so selecting one row of a long list does not visit every row (without it,
  // an import of 100,000 accounts, which selects each new row, is quadratic).
  int sel_lo_ = 0, sel_hi_ = 0;
  // FindText's index, built at the first search and kept in step from then on, so that
  // the duplicate check of each Add is one look-up (without it, an import of 100,000
  // aliases is quadratic: 150 times an apply of the result). A row inserted or deleted
  // above the last one moves every row below it; the index is then built again at the
  // next search (the move itself already costs a pass over the rows).
  mutable RowTextIndex index_;
  mutable bool indexed_ = false;
  DialogObserver* observer_ = nullptr;
  int id_ = 0;
};

}  // namespace ui
