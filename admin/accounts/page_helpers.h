// What the accounts and addressing pages share: trimming typed text, cutting texts to
// their field, selecting a new row, removing the selected rows and showing warnings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "admin/core/file_warnings.h"
#include "admin/core/white_space.h"
#include "ui/dialog.h"
#include "ui/report_list.h"

namespace tovik {

// The first `limit` characters of `text`.
std::string CutTo(std::string_view text, size_t limit);

// Scrolls `row` into view and makes it the only selected row and the focused one.
void SelectNewRow(ui::ReportListModel& list, int row);

// Deletes every selected row, from the last to the first; returns the deleted rows in
// ascending order. Many rows are removed in one pass, so that removing most of a long
// list does not move the rest once per row.
std::vector<int> DeleteSelectedRows(ui::ReportListModel& list);

// Erases the elements at `rows` (ascending) from a vector kept in step with a list.
template <class T>
void EraseRows(std::vector<T>& items, const std::vector<int>& rows) {
  if (rows.empty()) return;
  size_t out = static_cast<size_t>(rows.front());
  size_t next = 0;
  for (size_t i = out; i < items.size(); ++i) {
    if (next < rows.size() && static_cast<size_t>(rows[next]) == i) {
      ++next;
      continue;
    }
    items[out++] = std::move(items[i]);
  }
  items.resize(out);
}

// Shows each warning in a message box, in order.
void ShowWarnings(ui::Dialog& page, const std::vector<Warning>& warnings);

}  // namespace tovik
