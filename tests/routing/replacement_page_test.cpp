/*
 * Drives the replacement page through moving, adding, setting, removing and testing rules. The
 * order of the rows matters, because Test All shows the first rule that matches, so the tests
 * compare whole row lists or the whole of REPLACE.DAT. The move test reads the list and its
 * selection and then cancels; the others go through Drive and check the file written afterwards.
 */
#include "admin/routing/replacement_page.h"

#include "tests/routing/routing_pages.h"

namespace {

using namespace routing_pages;
using P = tovik::CPropPageReplacement;
using Strings = std::vector<std::string>;

constexpr const char* kThreeRules = "[Replace]\r\na=1\r\nb=2\r\nc=3\r\n";

TEST_F(RoutingPages, ReplacementUpAndDownStopAtTheEnds) {
  // The selection travels with the moved rule: "b=2" goes from row 1 to row 0 and stays selected.
  // At either end, or with nothing selected, neither the rows nor the selection change.
  struct Case {
    const char* file;
    std::vector<int> selected;
    int button;
    Strings rows;
    std::vector<int> selected_after;
  } cases[] = {
      {kThreeRules, {1}, P::kIdUp, {"b=2", "a=1", "c=3"}, {0}},
      {kThreeRules, {0}, P::kIdUp, {"a=1", "b=2", "c=3"}, {0}},
      {kThreeRules, {1}, P::kIdDown, {"a=1", "c=3", "b=2"}, {2}},
      {kThreeRules, {2}, P::kIdDown, {"a=1", "b=2", "c=3"}, {2}},
      {kThreeRules, {}, P::kIdDown, {"a=1", "b=2", "c=3"}, {}},
      {"[Replace]\r\na=1\r\n", {0}, P::kIdUp, {"a=1"}, {0}},
      {"[Replace]\r\na=1\r\n", {0}, P::kIdDown, {"a=1"}, {0}},
  };
  for (const auto& c : cases) {
    // A fixture for each case, so every one starts from its own file.
    AdminFixture g;
    g.MakeTree();
    g.WriteConfig("REPLACE.DAT", c.file);
    Strings rows;
    std::vector<int> selected;
    g.Run([&](ui::PropertySheet& sheet) {
      auto& page = Show<P>(sheet);
      page.UserSelectRows(P::kIdList, c.selected);
      page.UserClick(c.button);
      // Copied out while the page is still there, for the checks after Run has returned.
      rows = Rows(page.List(P::kIdList));
      selected = page.List(P::kIdList).SelectedRows();
      sheet.PressCancel();
    });
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(selected, c.selected_after);
  }
}

TEST_F(RoutingPages, ReplacementTwoAsterisksAreRefusedWithAWarning) {
  f.WriteConfig("REPLACE.DAT", "[Replace]\r\nold=new\r\n");
  ASSERT_TRUE(Drive<P>([&](P& page) {
    struct Step {
      const char* criteria;
      const char* replacement;
      int button;
    } steps[] = {
        {"a**b", "x", P::kIdAdd},        // warned, nothing changes
        {" a*b* ", "\t%1 ", P::kIdAdd},  // trimmed and added
        {"", "x", P::kIdAdd},            // empty: ignored
        {"c**", "y", P::kIdSet},         // warned
    };
    for (const auto& s : steps) {
      page.UserTypeText(P::kIdCriteria, s.criteria);
      page.UserTypeText(P::kIdReplacement, s.replacement);
      page.UserClick(s.button);
    }
    // A refused Set leaves the typed criteria in the field; the accepted Set further down empties
    // it.
    EXPECT_EQ(page.GetDlgItemText(P::kIdCriteria), "c**");
    page.UserSelectRows(P::kIdList, {0});
    // The double click loads both halves of row 0 into the fields, and Set then changes that same
    // row: "old=new" becomes "old=newer" without moving.
    page.UserDoubleClick(P::kIdList);
    EXPECT_EQ(page.GetDlgItemText(P::kIdCriteria), "old");
    EXPECT_EQ(page.GetDlgItemText(P::kIdReplacement), "new");
    page.UserTypeText(P::kIdReplacement, "newer");
    page.UserClick(P::kIdSet);
    EXPECT_EQ(page.GetDlgItemText(P::kIdCriteria), "");
  }));
  // Just the two steps with "**" warn; the empty criteria is ignored without a message.
  ASSERT_EQ(f.ui.messages().size(), 2u);
  for (const auto& shown : f.ui.messages()) {
    EXPECT_EQ(shown.request.title, "Illegal Criteria");
    EXPECT_EQ(shown.request.text,
              "Two asterisk characters together is not a valid rule possibility");
    EXPECT_EQ(shown.request.icon, ui::Icon::Warning);
  }
  EXPECT_EQ(Written("REPLACE.DAT"), "[Replace]\r\nold=newer\r\na*b*=%1\r\n");
}

TEST_F(RoutingPages, ReplacementTestOneAndTestAllShowTheirResult) {
  // The third rule ends in a lone '%', which is a fault when tested by itself and is passed over
  // by Test All. "x@y" shows this: it fails the first two rules, passes the faulty one and matches
  // "*@*" with %1 as "x" and %2 empty, giving "x+".
  f.WriteConfig("REPLACE.DAT",
                "[Replace]\r\n*@old.example=%1@new.example\r\n*-*=%2-%1\r\nx=%\r\n*@*=%1+%2\r\n");
  struct Case {
    std::vector<int> selected;
    const char* address;
    int button;
    const char* result;
  } cases[] = {
      {{0}, "joe@old.example", P::kIdTestOne, "joe@new.example"},
      {{0}, "joe@other.example", P::kIdTestOne, "(Test address did not match rule)"},
      {{1}, "ab-cd", P::kIdTestOne, "-ab"},
      {{2}, "x", P::kIdTestOne, "(Illegal character found at end of rule (%))"},
      {{}, "anything", P::kIdTestOne, ""},
      {{}, "", P::kIdTestOne, "(kept)"},
      {{}, "joe@old.example", P::kIdTestAll, "joe@new.example"},
      {{}, "x@y", P::kIdTestAll, "x+"},  // the final star captures nothing
      {{}, "nothing", P::kIdTestAll, "(Address did not meet any criteria)"},
      {{}, "", P::kIdTestAll, "(kept)"},
  };
  ASSERT_TRUE(Drive<P>([&](P& page) {
    for (const auto& c : cases) {
      // A marker put back before each click, because all cases share one page. It tells a field
      // left alone, as for an empty address, from one that was emptied, as for Test One with no
      // row selected.
      page.SetDlgItemText(P::kIdResult, "(kept)");
      page.UserSelectRows(P::kIdList, c.selected);
      page.UserTypeText(P::kIdTestAddress, c.address);
      page.UserClick(c.button);
      EXPECT_EQ(page.GetDlgItemText(P::kIdResult), c.result) << c.address;
    }
  }));
  // Testing never changes the list.
  EXPECT_EQ(Written("REPLACE.DAT"),
            "[Replace]\r\n*@old.example=%1@new.example\r\n*-*=%2-%1\r\nx=%\r\n*@*=%1+%2\r\n");
}

TEST_F(RoutingPages, ReplacementAddAppendsAndRemoveDeletes) {
  f.WriteConfig("REPLACE.DAT", kThreeRules);
  ASSERT_TRUE(Drive<P>([&](P& page) {
    page.UserTypeText(P::kIdCriteria, "a");
    page.UserTypeText(P::kIdReplacement, "1");
    page.UserClick(P::kIdAdd);  // duplicates are allowed
    // The new rule goes to the end, at index 3, and becomes the selection.
    EXPECT_EQ(page.List(P::kIdList).SelectedRows(), std::vector<int>{3});
    // Row 1 is "b=2". Removing it closes the gap, and both copies of "a=1" stay.
    page.UserSelectRows(P::kIdList, {1});
    page.UserClick(P::kIdRemove);
  }));
  EXPECT_EQ(Written("REPLACE.DAT"), "[Replace]\r\na=1\r\nc=3\r\na=1\r\n");
}

}  // namespace
