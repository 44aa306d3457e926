// The window of rows the browser is sent of a long list, and its filter.
#include "web/render/list_window.h"

#include <gtest/gtest.h>

namespace {

using tovik::web::ListWindow;

// Row i holds "userNNNNN" and "Name NNNNN" with i padded to five digits, so row 1230 is user01230
// and a filter's matches can be counted by hand. The padding stays even up to the 100000 rows used
// below, whose last is user99999.
ui::ReportListModel Accounts(int count) {
  ui::ReportListModel list;
  list.InsertColumn(0, "Account Name", 100);
  list.InsertColumn(1, "Account Holder", 150);
  std::vector<std::vector<std::string>> rows;
  char login[16], name[32];
  for (int i = 0; i < count; ++i) {
    std::snprintf(login, sizeof login, "user%05d", i);
    std::snprintf(name, sizeof name, "Name %05d", i);
    rows.push_back({login, name});
  }
  list.AppendRows(std::move(rows));
  return list;
}

TEST(ListWindow, ShowsAWindowOfALongList) {
  ui::ReportListModel list = Accounts(100000);
  ListWindow window;
  window.Update(list);
  EXPECT_EQ(window.Count(), 100000);
  ASSERT_EQ(window.Shown().size(), size_t(ListWindow::kRowsShown));
  EXPECT_EQ(window.Shown().front(), 0);
  window.SetTop(99990);  // past the end: the last full window
  window.Update(list);
  EXPECT_EQ(window.Top(), 100000 - ListWindow::kRowsShown);
  EXPECT_EQ(window.Shown().back(), 99999);
}

// "USER0123" matches user01230 to user01239, ten rows. Among 10000 rows the digits 9999 occur in
// 09999 alone.
TEST(ListWindow, FiltersByAPartOfAnyColumnWithoutRegardToCase) {
  ui::ReportListModel list = Accounts(10000);
  struct Case {
    const char* filter;
    std::vector<int> first_rows;
    int count;
  } cases[] = {
      {"USER0123", {1230, 1231}, 10},  // a part of the login
      {"name 04567", {4567}, 1},       // a part of the full name
      {"9999", {9999}, 1},
      {"nobody", {}, 0},
      {"", {0, 1}, 10000},
  };
  for (const Case& c : cases) {
    ListWindow window;
    window.SetFilter(c.filter);
    window.Update(list);
    EXPECT_EQ(window.Count(), c.count) << c.filter;
    // Only the first rows are compared; at() throws if the window shows fewer.
    for (size_t i = 0; i < c.first_rows.size(); ++i)
      EXPECT_EQ(window.Shown().at(i), c.first_rows[i]) << c.filter;
  }
}

TEST(ListWindow, FollowsTheListAndTheRowThePageBringsIntoView) {
  ui::ReportListModel list = Accounts(1000);
  ListWindow window;
  // Matches user00000 to user00099, a hundred rows. Row 5 is one of them, so deleting it leaves
  // 99.
  window.SetFilter("user000");
  window.Update(list);
  EXPECT_EQ(window.Count(), 100);
  list.DeleteRow(5);
  window.ListChanged();
  window.Update(list);
  EXPECT_EQ(window.Count(), 99);
  // The filter has to go first: row 700 does not match "user000" and could not be brought into
  // view.
  window.SetFilter("");
  window.EnsureVisible(700);
  window.Update(list);
  EXPECT_LE(window.Top(), 700);
  EXPECT_GT(window.Top() + ListWindow::kRowsShown, 700);
}

}  // namespace
