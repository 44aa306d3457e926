// The accounts and addressing pages in the real sheet in Qt, offscreen, on fixture
// files: each tab visited with the mouse, Add and Set clicked through their buttons, OK
// pressed and the files checked; a screenshot of every page and of "Reading Users".
#include <gtest/gtest.h>

#include <chrono>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "admin/accounts/accounts_page.h"
#include "admin/accounts/alias_page.h"
#include "admin/accounts/autocc_page.h"
#include "admin/accounts/parser_page.h"
#include "admin/accounts/reading_users_dialog.h"
#include "admin/core/admin_app.h"
#include "admin/sheet/admin_pages.h"
#include "qt/application.h"
#include "qt/dialog_renderer.h"
#include "qt/qt_ui.h"
#include "qt/screenshot.h"
#include "qt/sheet_window.h"
#include "tests/support/admin_fixture.h"

namespace {

using namespace tovik;
using testing_support::PathExists;

// Finds a tab by the type of its page, so the test does not depend on the order of the tabs. The
// -1 for a page that is not there is caught by the check at the start of `visit`.
template <class Page>
int TabOf(ui::PropertySheet& sheet) {
  for (int i = 0; i < sheet.PageCount(); ++i)
    if (dynamic_cast<Page*>(&sheet.Page(i))) return i;
  return -1;
}

// ASSERT_NE leaves only this helper when the button is missing: the failure is recorded and the
// calling test runs on.
void Click(DialogRenderer& r, int id) {
  auto* button = qobject_cast<QPushButton*>(r.WidgetFor(id));
  ASSERT_NE(button, nullptr) << id;
  QTest::mouseClick(button, Qt::LeftButton);
}

void Type(DialogRenderer& r, int id, const char* text) {
  auto* edit = qobject_cast<QLineEdit*>(r.WidgetFor(id));
  ASSERT_NE(edit, nullptr) << id;
  // With the old text selected, the first key replaces it instead of adding to it.
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

// A mouse click on a row of a report list.
void ClickRow(DialogRenderer& r, int id, int row) {
  auto* view = qobject_cast<QAbstractItemView*>(r.WidgetFor(id));
  ASSERT_NE(view, nullptr) << id;
  // visualRect gives viewport coordinates, so the click below has to go to the viewport and not to
  // the view itself.
  QRect cell = view->visualRect(view->model()->index(row, 0));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
}

// Everything done to the sheet is queued before app.Run() and happens once the window is shown.
// The click on OK at the end of that action ends the run, and only then are the files checked.
TEST(AccountsPagesQt, AddAndSetThroughTheWidgetsThenOk) {
  EnsureApplication();
  testing_support::AdminFixture f;
  f.MakeTree();
  f.WriteConfig("USERS.DAT",
                "EMailName1=bob\r\nFullName1=Bob Baker\r\nDirectory1=BOB\r\nEMailName2=ann\r\n"
                "FullName2=Ann Smith\r\nDirectory2=ANN\r\n");
  f.WriteConfig("ALIAS.DAT", "AliasMap1=sales\r\nAlias1=bob\r\nAliasMap2=help\r\nAlias2=ann\r\n");
  f.WriteConfig("AUTOCC.DAT",
                "Originator0=news@example.org\r\nMailList0=Yes\r\nRecipient0=ann@example.org\r\n"
                "Recipient0=bob@example.org\r\n");
  f.WriteConfig("PARSE.DAT", kDefaultParseDat);
  QtUi qt_ui;
  AdminApp app(qt_ui, *f.store, CreateAdminPages());
  std::vector<std::string> saved;
  qt_ui.QueueShownAction([&](QWidget* window) {
    SheetWindow* w = qt_ui.CurrentSheet();
    ASSERT_NE(w, nullptr);
    ui::PropertySheet& sheet = w->sheet();
    QTabBar* bar = w->tabs()->tabBar();
    // An ASSERT in here leaves only this lambda, before the screenshot is recorded. A visit that
    // fails early therefore also shows in the count of four after the run.
    auto visit = [&](int tab, const std::function<void(ui::Dialog&, DialogRenderer&)>& act) {
      ASSERT_GE(tab, 0);
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
      ASSERT_EQ(w->tabs()->currentIndex(), tab);
      act(sheet.Page(tab), *w->RendererFor(tab));
      // The file name has the tab number counted from 1 and then the id of the page's template.
      saved.push_back(SaveScreenshot(window, "accounts_" + std::to_string(tab + 1) + "_" +
                                                 std::to_string(sheet.Page(tab).Template().id)));
    };
    visit(TabOf<CPropPageAccounts>(sheet), [](ui::Dialog& page, DialogRenderer& r) {
      using P = CPropPageAccounts;
      Type(r, P::kIdLoginName, "j.smith");
      Click(r, P::kIdAdd);
      EXPECT_EQ(page.GetDlgItemText(P::kIdMailStore), "jsmith");
      Type(r, P::kIdFullName, "John Smith");
      Click(r, P::kIdSet);
    });
    visit(TabOf<CPropPageAlias>(sheet), [](ui::Dialog& page, DialogRenderer& r) {
      // Row 1 is help, the second alias in the file; sorted by name, it would have come before
      // sales.
      ClickRow(r, CPropPageAlias::kIdList, 1);
      EXPECT_EQ(page.GetDlgItemText(CPropPageAlias::kIdAlias), "help");
    });
    visit(TabOf<CPropPageAutoCC>(sheet), [](ui::Dialog& page, DialogRenderer& r) {
      ClickRow(r, CPropPageAutoCC::kIdAddressList, 0);
      // The file gives Recipient0 twice for the one originator, and both lines must be kept as
      // copies.
      EXPECT_EQ(page.Ctl(CPropPageAutoCC::kIdCopyList).list.RowCount(), 2);
      Click(r, CPropPageAutoCC::kIdSet);
    });
    visit(TabOf<CProgPageParser>(sheet), [](ui::Dialog& page, DialogRenderer& r) {
      auto* combo = qobject_cast<QComboBox*>(r.WidgetFor(CProgPageParser::kIdRuleKind));
      ASSERT_NE(combo, nullptr);
      combo->setFocus();
      // One step down from the first rule kind brings list 1 to the front; the source list must
      // take the place of the destination list, not appear beside it.
      QTest::keyClick(combo, Qt::Key_Down);
      EXPECT_EQ(static_cast<CProgPageParser&>(page).current_list(), 1);
      EXPECT_TRUE(r.WidgetFor(CProgPageParser::kIdSourceList)->isVisible());
      EXPECT_FALSE(r.WidgetFor(CProgPageParser::kIdDestinationList)->isVisible());
    });
    QTest::mouseClick(w->ok_button(), Qt::LeftButton);
  });
  EXPECT_TRUE(app.Run());
  ASSERT_EQ(saved.size(), 4u);
  for (const auto& path : saved) EXPECT_FALSE(path.empty());
  // With three accounts, j.smith sorts last and is written under number 1. The directory is the
  // proposed one without the dot, since Set was clicked.
  EXPECT_NE(f.ReadConfig("USERS.DAT")
                .find("EMailName1=j.smith\r\nFullName1=John Smith\r\n"
                      "Directory1=jsmith\r\n"),
            std::string::npos);
  // The mailbox and its welcome message are made on OK as well, with no setting changed for it.
  EXPECT_TRUE(PathExists(f.dir / "Users/jsmith/00000000.MSG"));
  // Switching the rule kind only changes the view, so the parser file must come out as it went in.
  EXPECT_EQ(f.ReadConfig("PARSE.DAT"), kDefaultParseDat);
}

TEST(AccountsPagesQt, ReadingUsersWindowAndItsCancelButton) {
  EnsureApplication();
  QtUi qt_ui;
  // A clock a second further on at every look: every report is shown as it comes.
  CReadingUsersDialog progress(qt_ui, [t = std::chrono::steady_clock::time_point()]() mutable {
    // `mutable` lets `t` keep its value between calls, so each reading of the clock is one second
    // after the last.
    return t += std::chrono::seconds(1);
  });
  progress.BeginPhase(kPhaseLoading, 1000);
  // Position and count are reported separately; the field checked below shows the count.
  progress.SetPosition(400);
  progress.SetCount(400);
  DialogRenderer* r = qt_ui.RendererOf(progress);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(qobject_cast<QLineEdit*>(r->WidgetFor(CReadingUsersDialog::kIdCount))->text(), "400");
  EXPECT_FALSE(SaveScreenshot(r->widget()->window(), "accounts_reading_users").empty());
  EXPECT_FALSE(progress.CancelRequested());
  // The click only raises the flag for the reading code to ask about; the window goes at Close,
  // after which no renderer is found for it.
  Click(*r, ui::IDCANCEL);
  EXPECT_TRUE(progress.CancelRequested());
  progress.Close();
  EXPECT_EQ(qt_ui.RendererOf(progress), nullptr);
}

}  // namespace
