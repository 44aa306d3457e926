// Records owned by the rows of a report list: each row's item data points at its own
// record, so a record travels with its row and is released with it.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "ui/report_list.h"

namespace tovik {

template <class Record>
class RowRecords {
 public:
  // Gives `row` a record of its own and returns it.
  Record& Give(ui::ReportListModel& list, int row, Record record) {
    Record* held = NewRecord();
    *held = std::move(record);
    list.SetItemData(row, reinterpret_cast<std::uintptr_t>(held));
    return *held;
  }

  // Rows for `records`, one each in order: the first column is each record's `text`,
  // the item data its address (the records must not move until they are adopted).
  static ui::ReportRows RowsOf(const std::vector<Record>& records, std::string Record::*text) {
    ui::ReportRows rows;
    rows.Reserve(records.size());
    for (const Record& r : records) rows.Add(r.*text, reinterpret_cast<std::uintptr_t>(&r));
    return rows;
  }
  // Takes over records whose rows already point at them (made by RowsOf): the records
  // stay where they are.
  void Adopt(std::vector<Record> records) { adopted_.emplace_back(std::move(records)); }

  // The record of `row`; nullptr for a row without one or outside the list.
  Record* Of(const ui::ReportListModel& list, int row) const {
    if (row < 0 || row >= list.RowCount()) return nullptr;
    return reinterpret_cast<Record*>(list.ItemData(row));
  }

  // Deletes the row and releases its record.
  void DeleteRow(ui::ReportListModel& list, int row) {
    if (row < 0 || row >= list.RowCount()) return;
    if (Record* r = Of(list, row)) {
      std::destroy_at(r);  // releases what the record holds; the place is used again
      std::construct_at(r);
      free_.push_back(r);
    }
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

  // Every row's record, top row first, without copies: valid while the rows stay.
  std::vector<const Record*> InRowOrderRefs(const ui::ReportListModel& list) const {
    std::vector<const Record*> out;
    out.reserve(list.RowCount());
    for (int row = 0; row < list.RowCount(); ++row)
      if (const Record* r = Of(list, row)) out.push_back(r);
    return out;
  }

  // The same, to change the records in place.
  std::vector<Record*> InRowOrderPointers(const ui::ReportListModel& list) const {
    std::vector<Record*> out;
    out.reserve(list.RowCount());
    for (int row = 0; row < list.RowCount(); ++row)
      if (Record* r = Of(list, row)) out.push_back(r);
    return out;
  }

  void ReleaseAll() {
    blocks_.clear();
    adopted_.clear();
    free_.clear();
    used_ = kBlockSize;
  }

 private:
  // Records live in blocks that never move (or in adopted lists, never resized), so a
  // row's pointer stays valid; places of released records are used again before a new
  // block is taken.
  static constexpr size_t kBlockSize = 256;

  Record* NewRecord() {
    if (!free_.empty()) {
      Record* r = free_.back();
      free_.pop_back();
      return r;
    }
    if (used_ == kBlockSize) {
      blocks_.push_back(std::make_unique<Record[]>(kBlockSize));
      used_ = 0;
    }
    return &blocks_.back()[used_++];
  }

  std::vector<std::unique_ptr<Record[]>> blocks_;
  std::vector<std::vector<Record>> adopted_;  // whole lists given at once; never resized
  std::vector<Record*> free_;
  size_t used_ = kBlockSize;  // records taken from the last block
};

}  // namespace tovik
