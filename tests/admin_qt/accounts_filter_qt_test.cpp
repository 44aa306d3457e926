// The User Accounts page with its list filtered: a click on a shown row, Set, Remove and
// Add act on the accounts the user sees, and OK writes them. A screenshot of it.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <map>

#include "admin/accounts/accounts_page.h"
#include "admin/accounts/users_file.h"
#include "admin/sheet/admin_pages.h"
#include "qt/application.h"
#include "qt/dialog_renderer.h"
#include "qt/qt_ui.h"
#include "qt/screenshot.h"
#include "qt/sheet_window.h"
#include "tests/support/admin_fixture.h"

namespace {

using P = tovik::CPropPageAccounts;
using Names = std::vector<std::string>;

// Reads the names from the view's own model, so it gives the rows the filter lets through, in the
// order they are drawn, and not every account the page holds.
Names ShownNames(QTreeView* view) {
  Names names;
  for (int r = 0; r < view->model()->rowCount(); ++r)
    names.push_back(view->model()->index(r, 0).data().toString().toStdString());
  return names;
}

// Sends a real mouse click to the middle of the row, so selection and details change by the same
// path as for a user. The row is scrolled to first, because a row outside the viewport has no
// point there to click. A name not shown records a failure but does not end the test.
void ClickName(QTreeView* view, const std::string& name) {
  for (int r = 0; r < view->model()->rowCount(); ++r) {
    QModelIndex index = view->model()->index(r, 0);
    if (index.data().toString().toStdString() != name) continue;
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    return;
  }
  ADD_FAILURE() << name << " is not shown";
}

// The queued action runs inside app.Run(), while the sheet is open, and ends by pressing OK; the
// written file can be read only after Run returns. The steps build on each other: the filter typed
// at the start stays in force through Set, Remove and Add.
TEST(AccountsFilterQt, SetRemoveAndAddActOnTheRowsShown) {
  tovik::EnsureApplication();
  testing_support::AdminFixture f;
  f.MakeTree();
  std::string users = "[UserNames]\r\n";
  for (int i = 1; i <= 40; ++i) {
    std::string n = std::to_string(i);
    users += "EMailName" + n + "=user" + n + "\r\nFullName" + n + "=User " + n + "\r\nDirectory" +
             n + "=U" + n + "\r\n";
  }
  f.WriteConfig("USERS.DAT", users);

  tovik::QtUi qt_ui;
  tovik::AdminApp app(qt_ui, *f.store, tovik::CreateAdminPages());
  qt_ui.QueueShownAction([&](QWidget*) {
    tovik::SheetWindow* w = qt_ui.CurrentSheet();
    ASSERT_NE(w, nullptr);
    int tab = -1;
    // The tab is looked up by the type of its page, so reordering the tabs does not break the
    // test.
    for (int i = 0; i < w->sheet().PageCount(); ++i)
      if (dynamic_cast<P*>(&w->sheet().Page(i))) tab = i;
    ASSERT_GE(tab, 0);
    QTabBar* bar = w->tabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    tovik::DialogRenderer* r = w->RendererFor(tab);
    auto& page = static_cast<P&>(w->sheet().Page(tab));
    auto* view = qobject_cast<QTreeView*>(r->WidgetFor(P::kIdList));
    QLineEdit* filter = r->FilterFor(P::kIdList);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->accessibleName(), "Filter");

    // Upper case typed against lower-case names shows that the filter ignores case. Of user1 to
    // user40 it leaves user3 and user30 to user39, 11 rows.
    QTest::keyClicks(filter, "USER3");
    // Enter in the filter filters only: the sheet stays open, nothing is written.
    QTest::keyClick(filter, Qt::Key_Return);
    EXPECT_TRUE(w->window().isVisible());
    EXPECT_EQ(ShownNames(view), (Names{"user3", "user30", "user31", "user32", "user33", "user34",
                                       "user35", "user36", "user37", "user38", "user39"}));
    // A click on a shown row fills the details of that account; Set stores them into it.
    ClickName(view, "user35");
    EXPECT_EQ(page.GetDlgItemText(P::kIdMailboxName), "user35");
    auto* full_name = qobject_cast<QLineEdit*>(r->WidgetFor(P::kIdFullName));
    // Selecting the old text makes the typed name replace "User 35" instead of being added to it.
    full_name->selectAll();
    QTest::keyClicks(full_name, "Zed Zulu");
    QTest::mouseClick(qobject_cast<QPushButton*>(r->WidgetFor(P::kIdSet)), Qt::LeftButton);
    // This is the page's whole list, unfiltered, so its row numbers differ from the view's. Rows
    // in it are found by name.
    const ui::ReportListModel& list = page.List(P::kIdList);
    EXPECT_EQ(list.Text(list.FindText("user35"), 1), "Zed Zulu");
    // Row 6 of the view, counted from 0: user3, user30, user31, user32, user33, user34, user35.
    EXPECT_EQ(view->model()->index(6, 1).data().toString(), "Zed Zulu");

    // Remove takes the account clicked, and no other.
    ClickName(view, "user31");
    // user31 is row 2 of the view but stands further down the whole list, so a view row used as a
    // list row would remove another account.
    QTest::mouseClick(qobject_cast<QPushButton*>(r->WidgetFor(P::kIdRemove)), Qt::LeftButton);
    EXPECT_EQ(list.FindText("user31"), -1);
    EXPECT_EQ(list.RowCount(), 39);
    EXPECT_EQ(ShownNames(view), (Names{"user3", "user30", "user32", "user33", "user34", "user35",
                                       "user36", "user37", "user38", "user39"}));

    // An account added while the filter hides its name is shown, selected.
    auto* login = qobject_cast<QLineEdit*>(r->WidgetFor(P::kIdLoginName));
    QTest::keyClicks(login, "aaron");
    QTest::mouseClick(qobject_cast<QPushButton*>(r->WidgetFor(P::kIdAdd)), Qt::LeftButton);
    // "aaron" does not contain "user3", so the filter alone would hide it.
    EXPECT_EQ(ShownNames(view).front(), "aaron");
    ASSERT_EQ(view->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(view->selectionModel()->selectedRows().front().data().toString(), "aaron");
    // The selection has to agree on both sides: one row in the view, and the same account's row in
    // the page's list.
    EXPECT_EQ(list.SelectedRows(), std::vector<int>{list.FindText("aaron")});
    tovik::SaveScreenshot(&w->window(), "admin_accounts_filtered");

    // 40 accounts, less user31, plus aaron, make 40 again.
    filter->clear();
    EXPECT_EQ(view->model()->rowCount(), 40);
    QTest::mouseClick(w->ok_button(), Qt::LeftButton);
  });
  EXPECT_TRUE(app.Run());

  // Keyed by login name, so a name written twice would count once and the size would fall short of
  // 40.
  std::map<std::string, std::string> written;
  for (const tovik::UserAccount& a :
       tovik::ParseUsersFile(f.ReadConfig("USERS.DAT"), nullptr).accounts)
    written[a.login_name] = a.full_name;
  EXPECT_EQ(written.size(), 40u);
  EXPECT_EQ(written.count("user31"), 0u);
  EXPECT_EQ(written["user35"], "Zed Zulu");
  // A neighbour of the edited row keeps its name, which shows that Set changed just the one
  // account.
  EXPECT_EQ(written["user36"], "User 36");
  EXPECT_EQ(written.count("aaron"), 1u);
}

}  // namespace
