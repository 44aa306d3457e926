// The routing pages in the real sheet in Qt, offscreen, on fixture files: each tab is
// visited with the mouse, a row is clicked so the fields show a record, the tester is
// used through its widgets, and every page is saved as a screenshot.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "admin/routing/connect_page.h"
#include "admin/routing/domain_page.h"
#include "admin/routing/replacement_page.h"
#include "admin/routing/responders_page.h"
#include "admin/routing/schedule_page.h"
#include "admin/sheet/admin_pages.h"
#include "qt/application.h"
#include "qt/qt_ui.h"
#include "qt/screenshot.h"
#include "qt/sheet_window.h"
#include "tests/support/admin_fixture.h"

namespace {

using namespace tovik;

const std::pair<const char*, const char*> kFiles[] = {
    {"DOMAIN.DAT",
     "HostDomain1=example.org\r\nHostEnabled1=Yes\r\nHostDomain2=example.net\r\n"
     "HostUnknown2=Discard\r\nRemoteDomain1=partner.example\r\nRemoteDestination1=mx.partner."
     "example\r\n"
     "RemoteEnabled1=Yes\r\nRemoteUnknown1=Forward\r\nRemoteRecipient1=postmaster@example.org\r\n"},
    {"CONNECT.DAT",
     "PrePing=Yes\r\nPrePingTimeout=30\r\nMaxOutKb=2048\r\nDestination=Routed\r\n"
     "DestHost=relay.example.org\r\nPOPHost1=pop.isp.example\r\nPOPName1=office\r\n"
     "POPPass1=0123456789ABCDEF\r\nPOPDirective1=MailBox\r\nPOPLocalBox1=joe\r\n"
     "POPMaxMessage1=512\r\nPOPEnforceMax1=Yes\r\nPOPHost2=pop.other.example\r\n"},
    {"SCHEDULE.DAT",
     "ProcessLocal=5\r\nInboundPOPProcessing=Scheduled\r\nOutboundSMTPProcessing="
     "nMessagesWaiting\r\n"
     "MaxWaitingMail=10\r\nProcessAt=Mo 08:00\r\nProcessAt=Mo 12:30\r\nProcessAt=Fr 17:45\r\n"},
    {"REPLACE.DAT",
     "[Replace]\r\n*@old.example=%1@example.org\r\n*@*.example.org=%1.%2@example.org\r\n"
     "webmaster@example.org=ann@example.org\r\n"},
    {"RESPOND.DAT",
     "ResponderAddress0=info@example.org\r\nSubject0=Thank you for your mail\r\n"
     "MessagePath0=SYS:TOVIK\\REPLY\\INFO.TXT\r\nReplyTo0=sales@example.org\r\n"
     "AttachFile0=SYS:TOVIK\\REPLY\\PRICES.TXT\r\nAttachFile0=SYS:TOVIK\\REPLY\\MAP.GIF\r\n"
     "Subscribe0=news@example.org\r\nResponderAddress1=holiday@example.org\r\n"},
    {"AUTOCC.DAT",
     "Originator0=news@example.org\r\nMailList0=Yes\r\nRecipient0=ann@example.org\r\n"},
};

// Turns a caption into part of a file name: "A/B c" becomes "A_B_c". The cast is needed because
// isalnum is undefined for negative char values.
std::string FileName(std::string caption) {
  for (char& c : caption)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return caption;
}

// The sheet's tab index of the page of type `Page`.
template <class Page>
int TabOf(ui::PropertySheet& sheet) {
  for (int i = 0; i < sheet.PageCount(); ++i)
    if (dynamic_cast<Page*>(&sheet.Page(i))) return i;
  // No tab has this index, and visit refuses it.
  return -1;
}

TEST(RoutingPagesQt, EachRoutingTabShownWithItsFileAndSaved) {
  // Qt requires the application object to exist before any widget is made.
  EnsureApplication();
  testing_support::AdminFixture f;
  f.MakeTree();
  // Must come before the run, so that the pages find these files when they load.
  for (const auto& [name, bytes] : kFiles) f.WriteConfig(name, bytes);
  QtUi qt_ui;
  AdminApp app(qt_ui, *f.store, CreateAdminPages());
  std::vector<std::string> saved;
  std::string result;
  // Queued before Run, because this action is what closes the sheet again. The variables it
  // captures by reference live in the test body and outlast the run.
  qt_ui.QueueShownAction([&](QWidget* window) {
    SheetWindow* w = qt_ui.CurrentSheet();
    // A failed ASSERT inside a lambda leaves that lambda and not the test, so the checks after Run
    // still take place.
    ASSERT_NE(w, nullptr);
    ui::PropertySheet& sheet = w->sheet();
    QTabBar* bar = w->tabs()->tabBar();
    // Opens one tab, lets act fill the page, then saves the picture, in that order, so the
    // screenshot shows the selected record. A visit that fails early adds nothing to saved, and
    // the count at the end reveals it.
    auto visit = [&](int tab, const std::function<void(ui::Dialog&, DialogRenderer&)>& act) {
      ASSERT_GE(tab, 0);
      // Clicks the middle of the tab as a user would, instead of setting the index; the next line
      // confirms that the sheet followed.
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
      ASSERT_EQ(w->tabs()->currentIndex(), tab);
      act(sheet.Page(tab), *w->RendererFor(tab));
      // Tab numbers in file names start at 1, so the tab at index 0 gives routing_1_ followed by
      // its caption.
      saved.push_back(SaveScreenshot(window, "routing_" + std::to_string(tab + 1) + "_" +
                                                 FileName(sheet.Page(tab).Caption())));
    };
    visit(TabOf<CPropPageConnect>(sheet), [](ui::Dialog& page, DialogRenderer&) {
      page.UserSelectRows(CPropPageConnect::kIdPopList, {0});
    });
    visit(TabOf<CPropPageDomain>(sheet), [](ui::Dialog& page, DialogRenderer&) {
      page.UserSelectRows(CPropPageDomain::kIdHostedList, {1});
      page.UserSelectRows(CPropPageDomain::kIdRemoteList, {0});
    });
    visit(TabOf<CPropPageSchedule>(sheet), [](ui::Dialog& page, DialogRenderer&) {
      // Addresses a day by its distance from kIdMonday, so the ids that follow it must stay
      // consecutive.
      page.UserClick(CPropPageSchedule::kIdMonday + 2);
    });
    visit(TabOf<CPropPageReplacement>(sheet), [&](ui::Dialog& page, DialogRenderer& r) {
      page.UserSelectRows(CPropPageReplacement::kIdList, {1});
      // The tester is worked through its real widgets, so that keys, click and result pass through
      // the Qt layer and not just the page object.
      auto* address = qobject_cast<QLineEdit*>(r.WidgetFor(CPropPageReplacement::kIdTestAddress));
      auto* test_all = qobject_cast<QPushButton*>(r.WidgetFor(CPropPageReplacement::kIdTestAll));
      auto* shown = qobject_cast<QLineEdit*>(r.WidgetFor(CPropPageReplacement::kIdResult));
      // qobject_cast gives null when a control is shown by another widget class.
      ASSERT_TRUE(address && test_all && shown);
      QTest::keyClicks(address, "joe@old.example");
      QTest::mouseClick(test_all, Qt::LeftButton);
      result = shown->text().toStdString();
    });
    visit(TabOf<CPropPageResponders>(sheet), [](ui::Dialog& page, DialogRenderer&) {
      page.UserSelectRows(CPropPageResponders::kIdResponderList, {0});
    });
    QTest::mouseClick(w->cancel_button(), Qt::LeftButton);
  });
  // Run returns false when the sheet is left with Cancel.
  EXPECT_FALSE(app.Run());
  EXPECT_EQ(result, "joe@example.org");
  // One picture for each of the five tabs; fewer means that a visit stopped early.
  ASSERT_EQ(saved.size(), 5u);
  for (const auto& path : saved) EXPECT_FALSE(path.empty());
  // Cancel wrote nothing.
  EXPECT_EQ(f.ReadConfig("REPLACE.DAT"), kFiles[3].second);
}

}  // namespace
