// The sheet window: one tab per page, pages built when the model creates them, tab
// changes through the sheet (a failed check snaps the tab back), OK, Cancel and Help.
#include "qt/sheet_window.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <vector>

#include "qt/qt_ui.h"
#include "tests/qt/sample_dialog.h"
#include "ui/data_exchange.h"
#include "ui/property_sheet.h"

namespace {

using sample::NumberPage;

class SheetWindowTest : public testing::Test {
 protected:
  SheetWindowTest() {
    sheet.AddPage(&first);
    sheet.AddPage(&second);
  }
  // Types into the number field of a created page, replacing its text.
  void TypeNumber(int page, const char* text) {
    auto* edit = qobject_cast<QLineEdit*>(
        qt_ui.CurrentSheet()->RendererFor(page)->WidgetFor(NumberPage::kNumber));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
  }
  void ClickTab(int index) {
    QTabBar* bar = qt_ui.CurrentSheet()->tabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
  }

  tovik::QtUi qt_ui;
  ui::PropertySheet sheet{"Tovik Configuration", qt_ui};
  NumberPage first{"General"};
  NumberPage second{"Logging"};
};

TEST_F(SheetWindowTest, TabsFollowThePagesAndOkApplies) {
  qt_ui.QueueShownAction([&](QWidget* window) {
    tovik::SheetWindow* w = qt_ui.CurrentSheet();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(window->windowTitle(), "Tovik Configuration");
    ASSERT_EQ(w->tabs()->count(), 2);
    EXPECT_EQ(w->tabs()->tabText(0), "General");
    EXPECT_EQ(w->tabs()->tabText(1), "Logging");
    EXPECT_EQ(w->ok_button()->text(), "OK");
    EXPECT_EQ(w->cancel_button()->text(), "Cancel");
    EXPECT_EQ(w->help_button()->text(), "Help");
    // The first page is built at opening; the second once it is shown.
    EXPECT_NE(w->RendererFor(0), nullptr);
    EXPECT_EQ(w->RendererFor(1), nullptr);
    TypeNumber(0, "42");
    ClickTab(1);
    EXPECT_EQ(sheet.ActiveIndex(), 1);
    EXPECT_EQ(w->tabs()->currentIndex(), 1);
    EXPECT_NE(w->RendererFor(1), nullptr);
    // The model moves the tab too.
    sheet.SetActivePage(0);
    EXPECT_EQ(w->tabs()->currentIndex(), 0);
    QTest::mouseClick(w->ok_button(), Qt::LeftButton);
  });
  EXPECT_EQ(qt_ui.RunSheet(sheet), ui::IDOK);
  EXPECT_EQ(first.value, 42);
}

TEST_F(SheetWindowTest, FailedCheckKeepsThePageInFront) {
  std::string message;
  qt_ui.QueueShownAction([&](QWidget*) {
    TypeNumber(0, "500");
    ClickTab(1);  // the check's message box comes up here
    EXPECT_EQ(sheet.ActiveIndex(), 0);
    EXPECT_EQ(qt_ui.CurrentSheet()->tabs()->currentIndex(), 0);
    EXPECT_EQ(qt_ui.CurrentSheet()->RendererFor(1), nullptr);
    // OK is refused the same way.
    QTest::mouseClick(qt_ui.CurrentSheet()->ok_button(), Qt::LeftButton);
    EXPECT_FALSE(sheet.Closed());
    QTest::mouseClick(qt_ui.CurrentSheet()->cancel_button(), Qt::LeftButton);
  });
  for (int i = 0; i < 2; ++i) {
    qt_ui.QueueShownAction([&](QWidget* window) {
      auto* box = qobject_cast<QMessageBox*>(window);
      ASSERT_NE(box, nullptr);
      message = box->text().toStdString();
      box->button(QMessageBox::Ok)->click();
    });
  }
  EXPECT_EQ(qt_ui.RunSheet(sheet), ui::IDCANCEL);
  EXPECT_EQ(message, "Please enter an integer between 1 and 100.");
  EXPECT_EQ(qt_ui.PendingShownActions(), 0u);
}

TEST_F(SheetWindowTest, ClosingTheWindowCancelsAndHelpAsksTheSheet) {
  int help = 0;
  sheet.SetHelpHandler([&] { ++help; });
  qt_ui.QueueShownAction([&](QWidget* window) {
    QTest::mouseClick(qt_ui.CurrentSheet()->help_button(), Qt::LeftButton);
    window->close();
  });
  EXPECT_EQ(qt_ui.RunSheet(sheet), ui::IDCANCEL);
  EXPECT_EQ(help, 1);
  EXPECT_TRUE(sheet.Closed());
}

// A page that asks for the next tab the first time it is shown, as the admin pages do,
// and notes whether a timer the first page started had fired by then.
class ChainPage : public NumberPage {
 public:
  ChainPage(const char* caption, int next, bool& fired, std::vector<bool>& seen)
      : NumberPage(caption), next_(next), fired_(fired), seen_(seen) {}
  bool OnSetActive() override {
    NumberPage::OnSetActive();
    if (shown_) return true;
    shown_ = true;
    seen_.push_back(fired_);
    if (seen_.size() == 1) QTimer::singleShot(0, [this] { fired_ = true; });
    Sheet()->SetActivePage(next_);
    return true;
  }

 private:
  int next_;
  bool& fired_;
  std::vector<bool>& seen_;
  bool shown_ = false;
};

TEST(SheetWindowOpening, TimersFireBetweenThePagesOfTheFirstDisplayChain) {
  tovik::QtUi qt_ui;
  ui::PropertySheet sheet{"Tovik Configuration", qt_ui};
  bool fired = false;
  std::vector<bool> seen;
  ChainPage a{"General", 1, fired, seen}, b{"Logging", 2, fired, seen}, c{"Ports", 0, fired, seen};
  for (ChainPage* p : {&a, &b, &c}) sheet.AddPage(p);
  qt_ui.QueueShownAction([&](QWidget*) {
    // The chain came back to the first page; every page was set up on the way.
    EXPECT_EQ(sheet.ActiveIndex(), 0);
    sheet.PressCancel();
  });
  EXPECT_EQ(qt_ui.RunSheet(sheet), ui::IDCANCEL);
  // The timer fired inside the chain, as soon as the next page came up, not after it.
  EXPECT_EQ(seen, (std::vector<bool>{false, true, true}));
}

}  // namespace
