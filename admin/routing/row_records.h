// Records owned by the rows of a report list: each row's item data points at its own
// record, so a record travels with its row and is released with it.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ui/report_list.h"

namespace tovik {

template <class Record>
class RowRecords {
 public:
  // Gives `row` a record of its own and returns it.
  Record& Give(ui::ReportListModel& list, int row, Record record) {
    auto owned = std::make_unique<Record>(std::move(record));
    Record* held = owned.get();
    records_.emplace(held, std::move(owned));
    list.SetItemData(row, reinterpret_cast<std::uintptr_t>(held));
    return *held;
  }

  // The record of `row`; nullptr for a row without one or outside the list.
  Record* Of(const ui::ReportListModel& list, int row) const {
    if (row < 0 || row >= list.RowCount()) return nullptr;
    return reinterpret_cast<Record*>(list.ItemData(row));
  }

  // Deletes the row and releases its record.
  void DeleteRow(ui::ReportListModel& list, int row) {
    if (row < 0 || row >= list.RowCount()) return;
    records_.erase(Of(list, row));
    list.DeleteRow(row);
  }

  // Every row's record, top row first.
  std::vector<Record> InRowOrder(const ui::ReportListModel& list) const {
    std::vector<Record> out;
    out.reserve(list.RowCount());
    for (int row = 0; row < list.RowCount(); ++row)
      if (const Record* r = Of(list, row)) out.push_back(*r);
    return out;
  }

  void ReleaseAll() { records_.clear(); }

 private:
  std::unordered_map<const Record*, std::unique_ptr<Record>> records_;
};

}  // namespace tovik
