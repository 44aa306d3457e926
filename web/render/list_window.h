// What the browser sees of one report list or list box: a window of rows (the list
// itself stays on the server, however long it is) and a filter that keeps the rows
// holding a text in any column, without regard to case.
#pragma once

#include <string>
#include <vector>

#include "ui/report_list.h"

namespace tovik::web {

class ListWindow {
 public:
  static constexpr int kRowsShown = 50;

  // The list's rows changed: the filter's rows are found again when next asked.
  void ListChanged() { stale_ = true; }
  // Keeps the rows holding `text` (bytes; empty: every row) and shows the first of them.
  void SetFilter(std::string text);
  const std::string& filter() const { return filter_; }
  // Shows the rows from the `top`-th row that passes the filter.
  void SetTop(int top) { top_ = top < 0 ? 0 : top; }
  // The page asked for `row` (of the list) to be seen: the window moves to it.
  void EnsureVisible(int row) { ensure_row_ = row; }

  // Brings the window in step with the list; call before the getters below.
  void Update(const ui::ReportListModel& list);
  // How many rows pass the filter, the window's first, and the list rows it shows.
  int Count() const { return count_; }
  int Top() const { return top_; }
  const std::vector<int>& Shown() const { return shown_; }
  // The list rows that pass the filter, in order (every row when there is no filter).
  std::vector<int> PassingRows(const ui::ReportListModel& list);
  // The position among the passing rows of a list row; -1 when it does not pass.
  int PositionOf(const ui::ReportListModel& list, int row);

 private:
  bool Passes(const ui::ReportListModel& list, int row) const;
  void Refilter(const ui::ReportListModel& list);

  std::string filter_;        // as typed
  std::string filter_fold_;   // lower case, for the comparison
  std::vector<int> passing_;  // with a filter: the rows that pass it
  bool stale_ = true;
  int top_ = 0;
  int ensure_row_ = -1;
  int count_ = 0;
  std::vector<int> shown_;
};

}  // namespace tovik::web
