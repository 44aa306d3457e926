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

void ReportTableModel::RowsInserted(int first, int count) {
  if (count <= 0) return;
  if (first < 0 || first > rows_ || rows_ + count != list_.RowCount()) return Reset();
  beginInsertRows({}, first, first + count - 1);
  rows_ += count;
  endInsertRows();
}

void ReportTableModel::RowsRemoved(int first, int count) {
  if (count <= 0) return;
  if (first < 0 || first + count > rows_ || rows_ - count != list_.RowCount()) return Reset();
  beginRemoveRows({}, first, first + count - 1);
  rows_ -= count;
  endRemoveRows();
}

void ReportTableModel::RowsChanged(int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, rows_ - 1);
  if (first > last) return;
  emit dataChanged(index(first, 0), index(last, columns_ - 1), {Qt::DisplayRole});
}

void ReportTableModel::Reset() {
  beginResetModel();
  rows_ = list_.RowCount();
  columns_ = ListColumns();
  endResetModel();
}

int ReportTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

int ReportTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : columns_;
}

QVariant ReportTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || role != Qt::DisplayRole) return {};
  return ToQString(list_.Text(index.row(), index.column()));
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section < 0 || section >= list_.ColumnCount()) return {};
  return ToQString(list_.Column(section).header);
}

}  // namespace tovik
