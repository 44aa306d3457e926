/*
 * The text is lowered once, when the filter is made; Holds then folds each cell byte as it
 * compares, so no cell is copied. Matches stops at the first column that holds it.
 */
#include "qt/row_filter.h"

#include "platform/ascii_case.h"

namespace tovik {

using platform::FoldAscii;

RowFilter::RowFilter(std::string_view text) : folded_(platform::ToLowerAscii(text)) {}

RowFilter RowFilter::NoRow() {
  RowFilter f;
  f.no_row_ = true;
  return f;
}

bool RowFilter::Holds(std::string_view cell) const {
  if (no_row_) return false;
  const size_t n = folded_.size();
  if (n == 0) return true;
  // Must precede the loop: the subtraction for end is unsigned and would wrap for a cell shorter
  // than the text.
  if (cell.size() < n) return false;
  const unsigned char lead = static_cast<unsigned char>(folded_[0]);
  for (size_t i = 0, end = cell.size() - n; i <= end; ++i) {
    if (FoldAscii(static_cast<unsigned char>(cell[i])) != lead) continue;
    size_t k = 1;
    while (k < n && FoldAscii(static_cast<unsigned char>(cell[i + k])) ==
                        static_cast<unsigned char>(folded_[k]))
      ++k;
    if (k == n) return true;
  }
  return false;
}

bool RowFilter::Matches(const ui::ReportListModel& list, int row, int columns) const {
  for (int c = 0; c < columns; ++c)
    if (Holds(list.Text(row, c))) return true;
  return false;
}

}  // namespace tovik
