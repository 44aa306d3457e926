// The test of a report list's filter box: a row matches when one of the columns it
// shows holds the typed text, 'A'..'Z' matching 'a'..'z' (other bytes as they are).
#pragma once

#include <string>
#include <string_view>

#include "ui/report_list.h"

namespace tovik {

class RowFilter {
 public:
  RowFilter() = default;
  // `text` as bytes of the list's code page; empty matches every row.
  explicit RowFilter(std::string_view text);
  // A text no row can hold (it has a character without a single-byte form).
  static RowFilter NoRow();

  bool operator==(const RowFilter&) const = default;

  bool empty() const { return folded_.empty() && !no_row_; }
  bool Holds(std::string_view cell) const;
  // Whether a cell of `row` in the first `columns` columns holds the text.
  bool Matches(const ui::ReportListModel& list, int row, int columns) const;

 private:
  std::string folded_;
  bool no_row_ = false;
};

}  // namespace tovik
