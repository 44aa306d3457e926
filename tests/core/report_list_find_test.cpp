// The report list finds a row by its text through an index: on random edits its answers
// must be those of a scan of every row, the first match top down.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/ascii_case.h"
#include "ui/report_list.h"

namespace {

int ScanIgnoringCase(const ui::ReportListModel& list, const std::string& text) {
  for (int i = 0; i < list.RowCount(); ++i)
    if (platform::EqualsIgnoringCase(list.Text(i), text)) return i;
  return -1;
}

int ScanExact(const ui::ReportListModel& list, const std::string& text) {
  for (int i = 0; i < list.RowCount(); ++i)
    if (list.Text(i) == text) return i;
  return -1;
}

TEST(ReportListFind, IndexAnswersAsAScanOfEveryRow) {
  std::mt19937 rng(1729);
  // Few texts, in several cases, so that rows often share a text.
  const std::vector<std::string> texts = {"ab", "AB", "Ab", "abc", "x", "X", "", "a b", "[z]"};
  auto any_text = [&] { return texts[rng() % texts.size()]; };
  ui::ReportListModel list;
  for (int step = 0; step < 20000; ++step) {
    int n = list.RowCount();
    auto any_row = [&] { return n == 0 ? 0 : static_cast<int>(rng() % static_cast<unsigned>(n)); };
    switch (rng() % 10) {
      case 0:
      case 1:
      case 2:
        list.InsertRow(n, any_text());  // Add: the new row goes last
        break;
      case 3:
        list.InsertRow(static_cast<int>(rng() % static_cast<unsigned>(n + 1)), any_text());
        break;
      case 4:
        if (n) list.DeleteRow(rng() % 2 ? n - 1 : any_row());
        break;
      case 5:
        if (n) list.SetText(any_row(), 0, any_text());
        break;
      case 6:
        if (n) list.SetText(any_row(), 1, any_text());  // not the searched column
        break;
      case 7:
        if (n > 1) list.SwapRows(any_row(), any_row());
        break;
      case 8:
        if (rng() % 40 == 0)
          list.DeleteAll();
        else if (rng() % 2)
          list.AppendRows({{any_text()}, {any_text(), "second"}});
        else {
          ui::ReportRows rows;
          rows.Add(any_text());
          rows.Add(any_text(), 7);
          list.AppendRows(std::move(rows));
        }
        break;
      case 9:
        break;  // searches only
    }
    // Searched every other step, so that edits also pile up between searches.
    if (step % 2) continue;
    for (const std::string& text : texts) {
      ASSERT_EQ(list.FindText(text), ScanIgnoringCase(list, text)) << "step " << step << " " << text;
      ASSERT_EQ(list.FindExactText(text), ScanExact(list, text)) << "step " << step << " " << text;
    }
    ASSERT_EQ(list.FindText("absent"), -1);
  }
}

TEST(ReportListFind, OnlyAsciiLettersFold) {
  ui::ReportListModel list;
  list.AppendRows({{"\xC4pfel"}, {"mail@Example.COM"}, {"a_b"}});
  const struct {
    const char* text;
    int ignoring_case, exact;
  } cases[] = {
      {"\xC4pfel", 0, 0},
      {"\xE4pfel", -1, -1},  // bytes above 127 are not letters to fold
      {"MAIL@example.com", 1, -1},
      {"mail@Example.COM", 1, 1},
      {"A_B", 2, -1},
      {"a_b ", -1, -1},  // the whole text, not a prefix
      {"a_", -1, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(list.FindText(c.text), c.ignoring_case) << c.text;
    EXPECT_EQ(list.FindExactText(c.text), c.exact) << c.text;
  }
}

}  // namespace
