// A Qt item model over the rows of a report list (or a list box: its first column only).
// It holds no texts of its own: cells are read from the list when shown, so a list of
// 100,000 rows opens at once. The list reports its changes after making them; the
// renderer forwards them here, and the row count seen by the views follows in step.
//
// With a filter set it shows some of the list's rows only, in the list's order: the
// view's rows are then not the list's, and ListRow / ViewRow map one to the other.
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "qt/row_filter.h"
#include "ui/report_list.h"

namespace tovik {

class ReportTableModel : public QAbstractTableModel {
 public:
  ReportTableModel(const ui::ReportListModel& list, bool first_column_only, QObject* parent);

  // Forwarded from the dialog's observer, after the list changed (list rows).
  void RowsInserted(int first, int count);
  void RowsRemoved(int first, int count);
  void RowsChanged(int first, int last);
  void Reset();

  // Shows the rows the filter matches and the rows selected in the list at this moment
  // (a selection is never out of sight); an empty filter shows every row. The model is
  // reset. While it is set, rows the list inserts are shown when they match it, and so
  // are changed rows that come to match; a shown row stays shown until the next filter.
  void SetFilter(RowFilter filter);
  bool Filtered() const { return !filter_.empty(); }
  // The list row of a view row, and the view row of a list row (-1 when hidden).
  int ListRow(int view_row) const;
  int ViewRow(int list_row) const;
  // Shows the hidden rows among `list_rows` (ascending): rows the page selects or
  // scrolls to stay within reach.
  void Show(const std::vector<int>& list_rows);

  // index() and flags() answer without the base class's further virtual calls: a tree
  // view lays out a list by asking both for every row. Measured with
  // bench/qt/report_show_bench: showing a list of 1,000,000 rows took 90 ms, now 67 ms.
  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  int ListColumns() const;
  int ViewRows() const { return Filtered() ? static_cast<int>(shown_.size()) : rows_; }
  // The first view row whose list row is `list_row` or after it.
  int LowerView(int list_row) const;
  void Refilter();

  const ui::ReportListModel& list_;
  bool first_column_only_;
  int rows_ = 0;  // the list's rows as last reported
  int columns_ = 1;
  RowFilter filter_;
  std::vector<int> shown_;  // with a filter: the list rows shown, ascending
};

}  // namespace tovik
