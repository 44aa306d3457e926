// The administrator's sheet on a 1366x768 screen, offscreen: the window fits, a page
// taller than the window scrolls to its last control, a short page fills most of its
// tab, and a list draws the row its page selected, with its last column filling the
// list's width. A screenshot of every page at that size.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <cstdlib>

#include "admin/accounts/accounts_page.h"
#include "admin/sheet/admin_pages.h"
#include "qt/application.h"
#include "qt/dialog_renderer.h"
#include "qt/qt_ui.h"
#include "qt/screenshot.h"
#include "qt/sheet_window.h"
#include "tests/support/admin_fixture.h"

namespace {

using tovik::CPropPageAccounts;

std::string FileName(std::string caption) {
  for (char& c : caption)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return caption;
}

// Whether `w` lies wholly inside the visible part of its page's scrolling area.
bool InView(QScrollArea* area, QWidget* w) {
  QRect r(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
  return area->viewport()->rect().contains(r);
}

class SheetOnSmallScreen : public testing::Test {
 protected:
  SheetOnSmallScreen() {
    tovik::EnsureApplication();
    f.MakeTree();
    std::string users = "[UserNames]\r\n";
    for (int i = 1; i <= 40; ++i) {
      std::string n = std::to_string(i);
      users += "EMailName" + n + "=user" + n + "\r\nFullName" + n + "=User " + n + "\r\nDirectory" +
               n + "=U" + n + "\r\n";
    }
    f.WriteConfig("USERS.DAT", users);
  }
  // Runs the sheet fitted to a 1366x768 screen, lets `act` look at it, then cancels.
  void Run(const std::function<void(tovik::SheetWindow&)>& act) {
    tovik::QtUi qt_ui;
    tovik::AdminApp app(qt_ui, *f.store, tovik::CreateAdminPages());
    bool ran = false;
    qt_ui.QueueShownAction([&](QWidget*) {
      tovik::SheetWindow* w = qt_ui.CurrentSheet();
      ASSERT_NE(w, nullptr);
      w->FitInto(QRect(0, 0, 1366, 768));
      QCoreApplication::processEvents();
      act(*w);
      ran = true;
      QTest::mouseClick(w->cancel_button(), Qt::LeftButton);
    });
    EXPECT_FALSE(app.Run());
    EXPECT_TRUE(ran);
  }
  static int TabOfAccounts(tovik::SheetWindow& w) {
    for (int i = 0; i < w.sheet().PageCount(); ++i)
      if (dynamic_cast<CPropPageAccounts*>(&w.sheet().Page(i))) return i;
    return -1;
  }

  testing_support::AdminFixture f;
};

TEST_F(SheetOnSmallScreen, FitsAndEveryPageIsReachable) {
  Run([&](tovik::SheetWindow& w) {
    QWidget& window = w.window();
    EXPECT_LE(window.width(), 1366);
    EXPECT_LE(window.height(), 720);
    EXPECT_GE(window.y(), 0);
    // OK, Cancel and Help lie inside the window.
    for (QPushButton* b : {w.ok_button(), w.cancel_button(), w.help_button()})
      EXPECT_TRUE(window.rect().contains(QRect(b->mapTo(&window, QPoint(0, 0)), b->size())));
    QTabBar* bar = w.tabs()->tabBar();
    int scrolling = 0;
    for (int i = 0; i < w.tabs()->count(); ++i) {
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
      ASSERT_EQ(w.tabs()->currentIndex(), i);
      // The current tab is shown in the tab row.
      EXPECT_TRUE(bar->rect().intersects(bar->tabRect(i))) << i;
      QScrollArea* area = w.PageArea(i);
      ASSERT_NE(area, nullptr);
      QWidget* page = area->widget();
      const int need = page->minimumSizeHint().height();
      if (need > area->viewport()->height()) {
        ++scrolling;
        EXPECT_GE(area->verticalScrollBar()->maximum(), need - area->viewport()->height() - 1) << i;
      }
      tovik::SaveScreenshot(&window, "admin_1366x768_" + std::to_string(i + 1) + "_" +
                                         FileName(w.tabs()->tabText(i).toStdString()));
    }
    EXPECT_GE(scrolling, 1);  // the accounts page is taller than the screen allows
    // The first page is not left half empty.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    QScrollArea* first = w.PageArea(0);
    EXPECT_GE(2 * first->widget()->sizeHint().height(), first->viewport()->height());
  });
}

// The lists' filter boxes make no page scroll: the pages that fit the window without
// them fit it with them (their lists give up the boxes' height), and a page with room to
// spare keeps its lists' own height.
TEST_F(SheetOnSmallScreen, FilterBoxesMakeNoPageScroll) {
  Run([&](tovik::SheetWindow& w) {
    QTabBar* bar = w.tabs()->tabBar();
    for (int i = 0; i < w.tabs()->count(); ++i) {
      const std::string caption = w.tabs()->tabText(i).toStdString();
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
      QCoreApplication::processEvents();
      QScrollArea* area = w.PageArea(i);
      const int need = area->widget()->minimumSizeHint().height();
      if (caption == "AutoCC" || caption == "Auto Response" || caption == "Aliasing") {
        EXPECT_LE(need, area->viewport()->height()) << caption;
      }
      for (const ui::ControlTemplate& t : w.sheet().Page(i).Template().controls) {
        if (t.kind != ui::ControlKind::ReportList) continue;
        QLineEdit* filter = w.RendererFor(i)->FilterFor(t.id);
        ASSERT_NE(filter, nullptr) << caption << " " << t.id;
        EXPECT_EQ(filter->accessibleName(), "Filter");
        if (caption == "Aliasing") {
          EXPECT_EQ(w.RendererFor(i)->WidgetFor(t.id)->minimumHeight(), t.height);
        }
      }
    }
  });
}

TEST_F(SheetOnSmallScreen, TallPageScrollsToItsLastControl) {
  Run([&](tovik::SheetWindow& w) {
    const int tab = TabOfAccounts(w);
    ASSERT_GE(tab, 0);
    QTabBar* bar = w.tabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    QScrollArea* area = w.PageArea(tab);
    QWidget* last = w.RendererFor(tab)->WidgetFor(CPropPageAccounts::kIdWelcomeFile);
    ASSERT_NE(last, nullptr);
    EXPECT_FALSE(InView(area, last));
    // From the keyboard: Tab moves on until the last field, which comes into view.
    QWidget* first = w.RendererFor(tab)->WidgetFor(CPropPageAccounts::kIdLoginName);
    w.window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window()));
    first->setFocus();
    for (int i = 0; i < 40 && !last->hasFocus() && QApplication::focusWidget(); ++i)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(last->hasFocus());
    EXPECT_TRUE(InView(area, last));
    // The page's own focus request brings its field back into view as well.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    QWidget* list = w.RendererFor(tab)->WidgetFor(CPropPageAccounts::kIdList);
    EXPECT_FALSE(InView(area, list));
    w.sheet().Page(tab).GotoDlgCtrl(CPropPageAccounts::kIdList);
    EXPECT_TRUE(InView(area, list));
  });
}

TEST_F(SheetOnSmallScreen, ListDrawsTheRowItsPageSelectsAndFillsItsWidth) {
  // A desktop theme that greys the selection out in windows not in front.
  const QPalette desktop = QApplication::palette();
  QPalette greyed = desktop;
  greyed.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0xd0, 0xd0, 0xd0));
  QApplication::setPalette(greyed);
  Run([&](tovik::SheetWindow& w) {
    const int tab = TabOfAccounts(w);
    ASSERT_GE(tab, 0);
    QTabBar* bar = w.tabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    auto& page = static_cast<CPropPageAccounts&>(w.sheet().Page(tab));
    auto* view =
        qobject_cast<QTreeView*>(w.RendererFor(tab)->WidgetFor(CPropPageAccounts::kIdList));
    ASSERT_NE(view, nullptr);
    // The last column reaches the list's right edge.
    QHeaderView* header = view->header();
    const int last = header->count() - 1;
    EXPECT_GE(header->sectionPosition(last) + header->sectionSize(last), view->viewport()->width());

    // The page adds an account and selects its row; the focus goes to the full name.
    page.SetDlgItemText(CPropPageAccounts::kIdLoginName, "aaron");
    page.OnAdd();
    const int row = page.List(CPropPageAccounts::kIdList).NextSelected();
    ASSERT_EQ(row, 0);
    EXPECT_FALSE(view->hasFocus());
    QCoreApplication::processEvents();
    QImage image = view->viewport()->grab().toImage();
    QRect cell = view->visualRect(view->model()->index(row, last));
    QColor seen =
        image.pixelColor(QPoint(cell.right() - 3, cell.center().y()) * image.devicePixelRatio());
    QColor want = view->palette().color(QPalette::Active, QPalette::Highlight);
    EXPECT_LE(std::abs(seen.red() - want.red()) + std::abs(seen.green() - want.green()) +
                  std::abs(seen.blue() - want.blue()),
              24)
        << seen.name().toStdString() << " " << want.name().toStdString();
    // The same when the window is not in front.
    QPalette p = view->palette();
    EXPECT_EQ(p.color(QPalette::Inactive, QPalette::Highlight), want);
    tovik::SaveScreenshot(&w.window(), "admin_1366x768_accounts_selected");
  });
  QApplication::setPalette(desktop);
}

}  // namespace
