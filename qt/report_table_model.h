// A Qt item model over the rows of a report list (or a list box: its first column only).
// It holds no texts of its own: cells are read from the list when shown, so a list of
// 100,000 rows opens at once. The list reports its changes after making them; the
// renderer forwards them here, and the row count seen by the views follows in step.
#pragma once

#include <QAbstractTableModel>

#include "ui/report_list.h"

namespace tovik {

class ReportTableModel : public QAbstractTableModel {
 public:
  ReportTableModel(const ui::ReportListModel& list, bool first_column_only, QObject* parent);

  // Forwarded from the dialog's observer, after the list changed.
  void RowsInserted(int first, int count);
  void RowsRemoved(int first, int count);
  void RowsChanged(int first, int last);
  void Reset();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  int ListColumns() const;

  const ui::ReportListModel& list_;
  bool first_column_only_;
  int rows_ = 0;
  int columns_ = 1;
};

}  // namespace tovik
