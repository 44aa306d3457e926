// The filter box above a report list: which rows it shows, and that everything the
// user does in a filtered list reaches the page with the list's own row numbers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>
#include <memory>
#include <string>
#include <vector>

#include "qt/dialog_renderer.h"
#include "qt/row_filter.h"
#include "tests/qt/sample_dialog.h"
#include "ui/scripted_ui.h"

namespace {

using namespace sample;
using ui::Notify;

// An empty text holds in every cell of the table, even an empty one. The last row, "ab" in "aab",
// needs the search to start again one byte on: the first "a" is followed by another "a", and the
// match begins at the second.
TEST(RowFilter, MatchesAPartOfACellIgnoringAsciiCase) {
  const struct {
    const char* typed;
    const char* cell;
    bool holds;
  } cases[] = {
      {"", "anything", true},     {"", "", true},           {"smi", "j.smith", true},
      {"SMI", "j.smith", true},   {"smi", "J.SMITH", true}, {"j.smith", "j.smith", true},
      {"smith", "smit", false},   {"th", "j.smith", true},  {"x", "j.smith", false},
      {"\xe9", "Ren\xe9", true},   // other bytes match as they are
      {"\xe9", "REN\xc9", false},  // ... and have no case
      {"ab", "aab", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tovik::RowFilter(c.typed).Holds(c.cell), c.holds) << c.typed << " in " << c.cell;
  // NoRow is the opposite of an empty filter. It refuses even an empty cell, and empty() is false
  // for it so that it can't be taken for "no filter typed".
  EXPECT_FALSE(tovik::RowFilter::NoRow().Holds(""));
  EXPECT_FALSE(tovik::RowFilter::NoRow().empty());
  EXPECT_TRUE(tovik::RowFilter("").empty());
}

// Shows a SampleDialog with its three rows alice, bob and carol. Two numberings are in play: the
// view counts the shown rows, the list model counts its own. The helpers that read the view return
// names, so that a test does not mix the two up.
class ReportListFilter : public testing::Test {
 protected:
  // The dialog is created before the renderer is built on it. The window is then shown and events
  // are processed so that the view has its layout by the time ClickRow asks for row positions.
  void SetUp() override {
    dialog.Attach(ui);
    dialog.Create();
    renderer = std::make_unique<tovik::DialogRenderer>(dialog, nullptr);
    renderer->widget()->resize(700, 700);
    renderer->widget()->show();
    QApplication::processEvents();
    view = qobject_cast<QTreeView*>(renderer->WidgetFor(kList));
    filter = renderer->FilterFor(kList);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(filter, nullptr);
  }
  // The renderer was built on the dialog, so it goes first. Deferred deletions are then carried
  // out before the next test starts.
  void TearDown() override {
    renderer.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Goes through every shorter text on the way: "bob" filters by "", "b", "bo" and then "bob".
  // What a test sees is the state after the last key.
  void Type(const QString& text) {
    filter->clear();
    QTest::keyClicks(filter, text);
  }
  // view_row counts the shown rows. The row is scrolled into sight first, because the centre of a
  // row outside the viewport is not a place a click can reach.
  void ClickRow(int view_row, Qt::KeyboardModifiers modifiers = {}) {
    view->scrollTo(view->model()->index(view_row, 0));
    QRect rect = view->visualRect(view->model()->index(view_row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, rect.center());
  }
  // The first column of every row the view shows.
  std::vector<std::string> Shown() const {
    std::vector<std::string> names;
    for (int r = 0; r < view->model()->rowCount(); ++r)
      names.push_back(view->model()->index(r, 0).data().toString().toStdString());
    return names;
  }
  // Sorted, since selectedRows() promises no order. The result is in order of name, not of row.
  std::vector<std::string> ViewSelection() const {
    std::vector<std::string> names;
    for (const QModelIndex& i : view->selectionModel()->selectedRows())
      names.push_back(i.data().toString().toStdString());
    std::sort(names.begin(), names.end());
    return names;
  }
  ui::ReportListModel& list() { return dialog.List(kList); }
  using Names = std::vector<std::string>;

  // Members are destroyed in reverse order, so the renderer goes before the dialog and the dialog
  // before the ui it is attached to.
  ui::ScriptedUi ui;
  SampleDialog dialog;
  std::unique_ptr<tovik::DialogRenderer> renderer;
  QTreeView* view = nullptr;
  QLineEdit* filter = nullptr;
};

TEST_F(ReportListFilter, IsNamedAndComesBeforeItsListInTabOrder) {
  EXPECT_EQ(filter->accessibleName(), "Filter");
  EXPECT_EQ(filter->placeholderText(), "Filter");
  EXPECT_TRUE(filter->isVisible());
  // Both positions are mapped to the window, as y values are comparable only within one widget.
  EXPECT_LT(filter->mapTo(renderer->widget(), QPoint(0, 0)).y(),
            view->mapTo(renderer->widget(), QPoint(0, 0)).y());
  // The focus chain also holds widgets that Tab skips, so these are passed over. The chain is a
  // ring, and coming back to the filter ends the loop if nothing else takes Tab.
  QWidget* next = filter->nextInFocusChain();
  while (next != filter && !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
  EXPECT_EQ(next, view);
  // List boxes have none.
  EXPECT_EQ(renderer->FilterFor(kFiles), nullptr);
}

// Matches may come from either column: "a" finds bob through "Bob Baker", while "o" leaves out
// alice because neither of her cells has one.
TEST_F(ReportListFilter, ShowsTheRowsHoldingTheTextInAnyColumn) {
  const struct {
    const char* typed;
    Names shown;
  } cases[] = {
      {"", {"alice", "bob", "carol"}},
      {"o", {"bob", "carol"}},
      {"BOB", {"bob"}},
      {"cole", {"carol"}},  // the second column
      {"archer", {"alice"}},
      {"a", {"alice", "bob", "carol"}},
      {"zzz", {}},
  };
  for (const auto& c : cases) {
    Type(c.typed);
    EXPECT_EQ(Shown(), c.shown) << c.typed;
    // With no rows index(0, 1) is invalid and its data is empty. Otherwise the first shown row
    // must have its account holder, so the second column is filtered along with the first.
    EXPECT_EQ(view->model()->index(0, 1).data().toString().isEmpty(), c.shown.empty()) << c.typed;
  }
  // A character without a single-byte form: no row holds it.
  filter->setText(QString::fromUtf8("\u20ac"));
  EXPECT_EQ(Shown(), Names{});
  // Typing leaves the list and the page alone.
  EXPECT_EQ(list().RowCount(), 3);
  EXPECT_TRUE(dialog.events.empty());
  filter->clear();
  EXPECT_EQ(Shown(), (Names{"alice", "bob", "carol"}));
}

// With "o" typed, view rows 0 and 1 are list rows 1 and 2. A click on view row 1 must therefore
// select list row 2, and the Ctrl click on view row 0 adds list row 1.
TEST_F(ReportListFilter, ClicksAndDoubleClicksReachThePageWithTheListsRows) {
  Type("o");  // bob, carol
  ClickRow(1);
  EXPECT_EQ(list().SelectedRows(), std::vector<int>{2});
  EXPECT_EQ(dialog.Count(kList, Notify::ItemClick), 1);
  ClickRow(0, Qt::ControlModifier);
  EXPECT_EQ(list().SelectedRows(), (std::vector<int>{1, 2}));

  // The Ctrl click left bob as the current row. Moving down replaces the selection with carol and
  // leaves the ItemClick count at 2, as a key press is no click.
  QTest::keyClick(view, Qt::Key_Down);  // from bob to carol
  EXPECT_EQ(list().SelectedRows(), std::vector<int>{2});
  EXPECT_EQ(dialog.Count(kList, Notify::ItemClick), 2);

  // The row is measured again, since its position depends on the current scrolling. Bob is view
  // row 0 but list row 1, for the selection and for the focused row alike.
  QRect rect = view->visualRect(view->model()->index(0, 0));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rect.center());
  EXPECT_EQ(dialog.Count(kList, Notify::DoubleClicked), 1);
  EXPECT_EQ(list().SelectedRows(), std::vector<int>{1});
  EXPECT_EQ(list().FocusedRow(), 1);

  // Clearing shows every row again with the selection where it was.
  filter->clear();
  EXPECT_EQ(Shown(), (Names{"alice", "bob", "carol"}));
  EXPECT_EQ(ViewSelection(), Names{"bob"});
  // With nothing filtered out, view rows and list rows are numbered alike, so bob's row is 1 in
  // both.
  EXPECT_EQ(view->currentIndex().row(), 1);
}

TEST_F(ReportListFilter, SelectedRowsStayInSight) {
  // Alice does not hold "bob" and stays only because she is selected when the text is typed.
  list().SelectOnly(0);  // alice
  Type("bob");
  EXPECT_EQ(Shown(), (Names{"alice", "bob"}));
  EXPECT_EQ(ViewSelection(), Names{"alice"});
  // Once no longer selected, the next filter hides it.
  ClickRow(1);
  EXPECT_EQ(list().SelectedRows(), std::vector<int>{1});
  // The click on bob took the selection off alice, but rows are sorted out again only when the
  // text changes. Typing "bo" is what drops her.
  Type("bo");
  EXPECT_EQ(Shown(), Names{"bob"});

  // A row the page selects or scrolls to is shown; the page hears nothing of it.
  const size_t events = dialog.events.size();
  // Carol does not hold "bo", so selecting her adds her row. Bob loses the selection and stays
  // shown, as he matches. EnsureVisible then adds alice without selecting her, at her place in the
  // list's order.
  list().SelectOnly(2);
  EXPECT_EQ(Shown(), (Names{"bob", "carol"}));
  EXPECT_EQ(ViewSelection(), Names{"carol"});
  list().EnsureVisible(0);
  EXPECT_EQ(Shown(), (Names{"alice", "bob", "carol"}));
  EXPECT_EQ(dialog.events.size(), events);
}

// The steps build on each other: each one starts from the rows and the selection that the step
// before it left. A new step in the middle changes what the later ones should expect.
TEST_F(ReportListFilter, RowsThePageAddsRemovesAndChanges) {
  Type("b");  // bob, Bob Baker
  const struct {
    const char* what;
    std::function<void(ui::ReportListModel&)> change;
    Names shown;
    Names selected;
  } steps[] = {
      {"added, matching",
       [](ui::ReportListModel& l) { l.InsertSorted("barbara"); },
       {"barbara", "bob"},
       {}},
      {"added, not matching",
       [](ui::ReportListModel& l) { l.InsertSorted("dave"); },
       {"barbara", "bob"},
       {}},
      // An Add of the page: its new row is scrolled into view and selected.
      {"added and selected",
       [](ui::ReportListModel& l) {
         // "aaron" has no "b" and would stay hidden. It is shown because the page scrolls to it
         // and selects it, and it remains in the following steps because it stays selected.
         int row = l.InsertSorted("aaron");
         l.EnsureVisible(row);
         l.SelectOnly(row);
         l.SetFocusedRow(row);
       },
       {"aaron", "barbara", "bob"},
       {"aaron"}},
      {"removed above the shown rows",
       [](ui::ReportListModel& l) { l.DeleteRow(l.FindText("alice")); },
       {"aaron", "barbara", "bob"},
       {"aaron"}},
      {"removed, shown",
       [](ui::ReportListModel& l) { l.DeleteRow(l.FindText("barbara")); },
       {"aaron", "bob"},
       {"aaron"}},
      {"changed to match",
       [](ui::ReportListModel& l) { l.SetText(l.FindText("dave"), 1, "Dave Brown"); },
       {"aaron", "bob", "dave"},
       {"aaron"}},
      {"changed, no longer matching, stays",
       [](ui::ReportListModel& l) {
         // The second column is changed first, because the row is looked up by "bob". Changing the
         // name first would leave the second lookup without its row.
         l.SetText(l.FindText("bob"), 1, "Rick");
         l.SetText(l.FindText("bob"), 0, "rick");
       },
       {"aaron", "rick", "dave"},
       {"aaron"}},
      {"all deleted and read again",
       [](ui::ReportListModel& l) {
         // The filter text "b" outlives the deletion and applies to the new rows: ben and deb hold
         // it, cy does not. The selection went with aaron's row.
         l.DeleteAll();
         l.AppendRows({{"ben", "Ben"}, {"cy", "Cy"}, {"deb", "Deb"}});
       },
       {"ben", "deb"},
       {}},
  };
  for (const auto& s : steps) {
    // The list is changed directly while the filter stays as typed, so the view has to follow by
    // itself.
    s.change(list());
    EXPECT_EQ(Shown(), s.shown) << s.what;
    EXPECT_EQ(ViewSelection(), s.selected) << s.what;
    // Every shown row is the list's row of that name.
    for (int v = 0; v < view->model()->rowCount(); ++v) {
      // Looks the shown name up in the list and compares the second column on both sides. A view
      // row tied to the wrong list row would show another account's holder. This relies on the
      // names being unique.
      const int r =
          list().FindExactText(view->model()->index(v, 0).data().toString().toStdString());
      EXPECT_EQ(view->model()->index(v, 1).data().toString().toStdString(), list().Text(r, 1))
          << s.what;
    }
  }
  // Remove of the page after a click on a filtered row removes that account.
  ClickRow(1);  // deb
  // Deb is view row 1 but list row 2, as the hidden cy lies between ben and her. Deleting by view
  // row would have removed cy.
  EXPECT_EQ(list().SelectedRows(), std::vector<int>{2});
  list().DeleteRow(list().NextSelected());
  EXPECT_EQ(Shown(), Names{"ben"});
  EXPECT_EQ(list().Text(0), "ben");
  EXPECT_EQ(list().Text(1), "cy");
}

// Making room for the box: the box and the list take the list's own height.
TEST(ReportListFilterRoom, ListGivesUpTheBoxsHeight) {
  ui::DialogTemplate t;
  // One list of fixed height and one that stretches, as the two are limited differently: the first
  // has a minimum and a maximum height, the second is checked for its minimum.
  t.controls = {ui::ReportList(1).Height(120), ui::ReportList(2, ui::kStretch).Height(150)};
  ui::Dialog dialog(t);
  ui::ScriptedUi scripted;
  dialog.Attach(scripted);
  dialog.Create();
  tovik::DialogRenderer renderer(dialog, nullptr);
  QWidget* fixed = renderer.WidgetFor(1);
  QWidget* stretching = renderer.WidgetFor(2);
  QWidget* fixed_holder = fixed->parentWidget();
  EXPECT_EQ(fixed_holder, renderer.FilterFor(1)->parentWidget());
  EXPECT_EQ(fixed->minimumHeight(), 120);
  // By default the list keeps its full 120 and the box comes on top, so the holder needs more than
  // that.
  EXPECT_GT(fixed_holder->minimumSizeHint().height(), 120);

  // Now the holder as a whole must fit in 120, so the list inside has to end up lower than that.
  renderer.SetListsMakeRoomForFilters(true);
  EXPECT_EQ(fixed_holder->minimumSizeHint().height(), 120);
  EXPECT_EQ(fixed_holder->sizeHint().height(), 120);
  EXPECT_EQ(stretching->parentWidget()->minimumSizeHint().height(), 150);
  EXPECT_LT(fixed->maximumHeight(), 120);

  // Switching back must restore both limits. A maximum left behind would keep the fixed list too
  // low.
  renderer.SetListsMakeRoomForFilters(false);
  EXPECT_EQ(fixed->minimumHeight(), 120);
  EXPECT_EQ(fixed->maximumHeight(), 120);
  EXPECT_EQ(stretching->minimumHeight(), 150);
}

TEST_F(ReportListFilter, KeepsTheColumnsWidths) {
  // 170 differs from the 100 the sample gives this column, so a view that fell back to the model's
  // widths while filtering would be caught.
  view->header()->resizeSection(0, 170);
  Type("o");
  EXPECT_EQ(view->header()->sectionSize(0), 170);
  filter->clear();
  EXPECT_EQ(view->header()->sectionSize(0), 170);
}

TEST_F(ReportListFilter, FiltersAHundredThousandRows) {
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < 100000; ++i)
    rows.push_back({"user" + std::to_string(i), "Holder " + std::to_string(i)});
  // The new rows follow the three sample rows, so user N is list row N + 3.
  list().AppendRows(std::move(rows));
  Type("user9999");  // user9999 and user99990 .. user99999
  EXPECT_EQ(view->model()->rowCount(), 11);
  EXPECT_EQ(view->model()->index(10, 1).data().toString(), "Holder 99999");
  // View row 10 is user99999, which is list row 99999 + 3 = 100002.
  ClickRow(10);
  EXPECT_EQ(list().SelectedRows(), std::vector<int>{100002});
  Type("holder 5");
  // Numbers beginning with 5 make 1 + 10 + 100 + 1000 + 10000 = 11111 rows. The selected user99999
  // does not match but stays in sight, which gives 11112.
  EXPECT_EQ(view->model()->rowCount(), 11112);  // 5, 50..59, 500..599, ...: and user99999
  filter->clear();
  EXPECT_EQ(view->model()->rowCount(), 100003);
  EXPECT_EQ(view->currentIndex().row(), 100002);
}

}  // namespace
