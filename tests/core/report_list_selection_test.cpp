// The report list answers selection questions from the span of rows that may be
// selected: on random edits its answers must be those of a scan of every row.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "ui/report_list.h"

namespace {

// The reference answer: every row is asked in turn, top down, so the result is ascending and
// without repeats, which the comparisons with SelectedRows() below depend on.
std::vector<int> Scan(const ui::ReportListModel& list) {
  std::vector<int> out;
  for (int i = 0; i < list.RowCount(); ++i)
    if (list.IsSelected(i)) out.push_back(i);
  return out;
}

TEST(ReportListSelection, SpanAnswersAsAScanOfEveryRow) {
  // A fixed seed repeats the same edits on each run, so the step number in a failure leads back to
  // the same state.
  std::mt19937 rng(4242);
  ui::ReportListModel list;
  for (int step = 0; step < 20000; ++step) {
    int n = list.RowCount();
    // An empty list gives 0, which is no valid row, so the cases that need a real row test n
    // first.
    auto any_row = [&] { return n == 0 ? 0 : static_cast<int>(rng() % static_cast<unsigned>(n)); };
    switch (rng() % 9) {
      case 0:
      case 1:
        list.InsertRow(static_cast<int>(rng() % static_cast<unsigned>(n + 1)), "r");
        break;
      case 2:
        if (n) list.DeleteRow(any_row());
        break;
      case 3:
        list.SelectOnly(n ? any_row() : -1);
        break;
      case 4:
        if (n) list.SetSelected(any_row(), rng() % 2 == 0);
        break;
      case 5: {
        std::vector<int> rows;
        // Draws zero to three rows, in no order and possibly the same one twice; the model must
        // still report them sorted and once each.
        for (int k = static_cast<int>(rng() % 4); k > 0 && n; --k) rows.push_back(any_row());
        list.UserSetSelection(rows, rows.empty() ? -1 : rows.back());
        break;
      }
      case 6:
        if (n > 1) list.SwapRows(any_row(), any_row());
        break;
      case 7:
        if (rng() % 50 == 0)
          list.DeleteAll();
        else
          list.AppendRows({{"a"}, {"b"}});
        break;
      case 8:
        list.ClearSelection();
        break;
    }
    const std::vector<int> want = Scan(list);
    ASSERT_EQ(list.SelectedRows(), want) << "step " << step;
    ASSERT_EQ(list.SelectedCount(), static_cast<int>(want.size()));
    ASSERT_EQ(list.NextSelected(), want.empty() ? -1 : want.front());
    // With rows 2 and 5 selected, NextSelected() gives 2 and NextSelected(2) gives 5.
    if (want.size() > 1) {
      ASSERT_EQ(list.NextSelected(want[0]), want[1]);
    }
  }
}

}  // namespace
