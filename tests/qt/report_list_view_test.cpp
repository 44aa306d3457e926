// Report lists and list boxes: model-backed views, large lists, and the selection in
// both directions, a mouse click told from keyboard moves.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>
#include <memory>
#include <string>
#include <vector>

#include "qt/dialog_renderer.h"
#include "tests/qt/sample_dialog.h"
#include "ui/scripted_ui.h"

namespace {

using namespace sample;
using ui::Notify;

// Shows a SampleDialog with its three rows and no filter text, so here a view row and a list row
// have the same number.
class ReportListView : public testing::Test {
 protected:
  // A test may call this again after TearDown and Destroy, so what it sets up must not depend on
  // being run once. Showing the window and processing events gives the view the layout that
  // ClickRow relies on.
  void SetUp() override {
    dialog.Attach(ui);
    dialog.Create();
    renderer = std::make_unique<tovik::DialogRenderer>(dialog, nullptr);
    renderer->widget()->resize(700, 700);
    renderer->widget()->show();
    QApplication::processEvents();
    view = qobject_cast<QTreeView*>(renderer->WidgetFor(kList));
    ASSERT_NE(view, nullptr);
  }
  void TearDown() override {
    renderer.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Does not scroll, so the row has to be in sight already. With three rows in a window of 700 by
  // 700 it is.
  void ClickRow(int row, Qt::KeyboardModifiers modifiers = {}) {
    QRect rect = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, rect.center());
  }
  // selectedRows() promises no order, so the rows are sorted to compare with the model's ascending
  // list.
  std::vector<int> ViewSelection() const {
    std::vector<int> rows;
    for (const QModelIndex& i : view->selectionModel()->selectedRows()) rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  ui::ReportListModel& list() { return dialog.List(kList); }

  ui::ScriptedUi ui;
  SampleDialog dialog;
  std::unique_ptr<tovik::DialogRenderer> renderer;
  QTreeView* view = nullptr;
};

TEST_F(ReportListView, ShowsColumnsWithTheirHeadersAndWidths) {
  ASSERT_EQ(view->model()->columnCount(), 2);
  EXPECT_EQ(view->model()->headerData(0, Qt::Horizontal).toString(), "Account Name");
  EXPECT_EQ(view->model()->headerData(1, Qt::Horizontal).toString(), "Account Holder");
  EXPECT_EQ(view->header()->sectionSize(0), 100);
  // The last column is given its width at least, and takes what is left of the list's.
  EXPECT_GE(view->header()->sectionSize(1), 150);
  // The two columns together must cover the viewport: the last one grows beyond its 150 where
  // there is room.
  EXPECT_GE(view->header()->sectionSize(0) + view->header()->sectionSize(1),
            view->viewport()->width());
  EXPECT_FALSE(view->isHeaderHidden());
  EXPECT_EQ(view->model()->index(1, 1).data().toString(), "Bob Baker");
}

TEST(ReportListHeader, NoColumnHeaderHidesIt) {
  ui::DialogTemplate t;
  t.controls = {ui::ReportList(1, ui::kNoColumnHeader)};
  ui::Dialog dialog(t);
  ui::ScriptedUi scripted;
  dialog.Attach(scripted);
  dialog.Create();
  tovik::DialogRenderer renderer(dialog, nullptr);
  EXPECT_TRUE(qobject_cast<QTreeView*>(renderer.WidgetFor(1))->isHeaderHidden());
}

TEST_F(ReportListView, HundredThousandRowsOpenWithoutWidgetsPerRow) {
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < 100000; ++i) rows.push_back({"user" + std::to_string(i), "Holder"});
  list().AppendRows(std::move(rows));
  EXPECT_EQ(view->model()->rowCount(), 100003);
  // The number of child widgets must not depend on the number of rows. A view that made a widget
  // for each row would have over 100000 instead of fewer than 40.
  EXPECT_LT(view->findChildren<QWidget*>().size(), 40);
  // 100000 new rows after the three of the sample make 100002 the last index. Once events are
  // processed, the row's rectangle must overlap the viewport, in part at least.
  list().EnsureVisible(100002);
  QApplication::processEvents();
  QRect last = view->visualRect(view->model()->index(100002, 0));
  EXPECT_TRUE(view->viewport()->rect().intersects(last));
  EXPECT_EQ(view->model()->index(100002, 0).data().toString(), "user99999");
}

// Both kinds of move change the selection and raise ItemChanged, but only the mouse raises
// ItemClick. Comparing the two counts after each action shows which one the page was told of.
TEST_F(ReportListView, MouseClickAndKeyboardMoveAreToldApart) {
  ClickRow(1);
  EXPECT_EQ(list().SelectedRows(), std::vector<int>{1});
  EXPECT_EQ(dialog.Count(kList, Notify::ItemChanged), 1);
  EXPECT_EQ(dialog.Count(kList, Notify::ItemClick), 1);

  QTest::keyClick(view, Qt::Key_Down);
  EXPECT_EQ(list().SelectedRows(), std::vector<int>{2});
  EXPECT_EQ(dialog.Count(kList, Notify::ItemChanged), 2);
  EXPECT_EQ(dialog.Count(kList, Notify::ItemClick), 1);

  // A click on the row already selected is a click all the same.
  ClickRow(2);
  EXPECT_EQ(dialog.Count(kList, Notify::ItemClick), 2);

  // Ctrl adds row 0 to the selected row 2 instead of replacing it.
  ClickRow(0, Qt::ControlModifier);
  EXPECT_EQ(list().SelectedRows(), (std::vector<int>{0, 2}));
}

TEST_F(ReportListView, DoubleClickGivesTheListsId) {
  // A plain click comes first, as it would from a user's hand. The pair must still arrive as a
  // single DoubleClicked.
  QRect rect = view->visualRect(view->model()->index(0, 0));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rect.center());
  EXPECT_EQ(dialog.Count(kList, Notify::DoubleClicked), 1);
}

// Selection belongs to the row and not to its number. With row 2 selected, deleting row 0 leaves
// row 1 selected. With row 0 selected, inserting above it gives 1, and swapping rows 0 and 2 gives
// 2.
TEST_F(ReportListView, ModelSelectionAndRowChangesReachTheView) {
  const struct {
    const char* what;
    std::function<void(ui::ReportListModel&)> change;
    int rows;
    std::vector<int> selected;
  } cases[] = {
      {"select only", [](ui::ReportListModel& l) { l.SelectOnly(2); }, 3, {2}},
      {"add to selection", [](ui::ReportListModel& l) { l.SelectOnly(0); l.SetSelected(1, true); }, 3, {0, 1}},
      {"delete before the selection", [](ui::ReportListModel& l) { l.SelectOnly(2); l.DeleteRow(0); }, 2, {1}},
      {"insert before the selection", [](ui::ReportListModel& l) { l.SelectOnly(0); l.InsertRow(0, "aaron"); }, 4, {1}},
      {"swap carries the selection", [](ui::ReportListModel& l) { l.SelectOnly(0); l.SwapRows(0, 2); }, 3, {2}},
      {"delete all", [](ui::ReportListModel& l) { l.SelectOnly(1); l.DeleteAll(); }, 0, {}},
      {"clear", [](ui::ReportListModel& l) { l.SelectOnly(1); l.ClearSelection(); }, 3, {}},
  };
  for (const auto& c : cases) {
    // The fixture is built anew so that each case starts from the three sample rows. The renderer
    // goes before the dialog is destroyed, and Destroy lets SetUp create and fill it again. The
    // events are cleared before SetUp, so that one raised by the filling would fail the case too.
    TearDown();
    dialog.Destroy();
    dialog.events.clear();
    SetUp();
    c.change(list());
    EXPECT_EQ(view->model()->rowCount(), c.rows) << c.what;
    EXPECT_EQ(ViewSelection(), c.selected) << c.what;
    EXPECT_EQ(list().SelectedRows(), c.selected) << c.what;
    // Changes made through the model must not come back as notifications, or the page would take
    // its own changes for the user's.
    EXPECT_TRUE(dialog.events.empty()) << c.what;
  }
}

TEST_F(ReportListView, ChangedTextIsShown) {
  // Changes a single cell after the view is up. The view has to give the new text without the row
  // being added again.
  list().SetText(1, 1, "Robert Baker");
  EXPECT_EQ(view->model()->index(1, 1).data().toString(), "Robert Baker");
}

}  // namespace
