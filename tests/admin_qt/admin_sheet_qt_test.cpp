// The administrator's real sheet in Qt, offscreen: every tab visited with the mouse, OK
// pressed, the files checked; a screenshot of every page and of the directory dialog.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "admin/core/directory_dialog.h"
#include "admin/options/general_page.h"
#include "qt/application.h"
#include "qt/qt_ui.h"
#include "qt/screenshot.h"
#include "qt/sheet_window.h"
#include "tests/support/admin_fixture.h"
#include "admin/sheet/admin_pages.h"

namespace {

using testing_support::ReadFile;

// Turns a tab's caption into part of a file name: "Auto Response" becomes "Auto_Response". The
// cast matters because isalnum is undefined for negative char values.
std::string FileName(std::string caption) {
  for (char& c : caption)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return caption;
}

// Run blocks until the sheet closes, so the visit to the tabs is queued beforehand and the files
// are checked afterwards.
TEST(AdminSheetQt, EveryTabVisitedThenOk) {
  tovik::EnsureApplication();
  testing_support::AdminFixture f;
  f.MakeTree();
  // One setting is edited below and the other is left alone, to see that OK carries an untouched
  // value through.
  f.WriteConfig("TOVIK.DAT", "PrimaryDomain=example.org\r\nMaxPOPWorkers=7\r\n");
  tovik::QtUi qt_ui;
  tovik::AdminApp app(qt_ui, *f.store, tovik::CreateAdminPages());
  // Lives outside the action so that it can be compared after Run. If the action never ran it
  // would still be 0 and the comparison with the page count would fail.
  int tabs = 0;
  qt_ui.QueueShownAction([&](QWidget* window) {
    tovik::SheetWindow* w = qt_ui.CurrentSheet();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(window->windowTitle(), "Tovik Configuration");
    EXPECT_EQ(w->tabs()->currentIndex(), 0);  // the chain came back to the first tab
    tabs = w->tabs()->count();
    QTabBar* bar = w->tabs()->tabBar();
    for (int i = 0; i < tabs; ++i) {
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
      EXPECT_EQ(w->tabs()->currentIndex(), i);
      // Numbered from 1 in tab order, so two captions that turn into the same file name still give
      // separate pictures.
      tovik::SaveScreenshot(window, "admin_" + std::to_string(i + 1) + "_" +
                                        FileName(w->tabs()->tabText(i).toStdString()));
    }
    // Type into the General page's primary domain and press OK.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    auto* edit = qobject_cast<QLineEdit*>(w->RendererFor(0)->WidgetFor(tovik::CPropPageGeneral::kIdPrimaryDomain));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "example.org");
    edit->selectAll();
    QTest::keyClicks(edit, "example.net");
    QTest::mouseClick(w->ok_button(), Qt::LeftButton);
  });
  EXPECT_TRUE(app.Run());
  EXPECT_EQ(tabs, app.sheet().PageCount());
  std::string written = f.ReadConfig("TOVIK.DAT");
  // The line ends on both sides make this match a whole line, so a longer value or a key that
  // merely ends in the same text does not pass.
  EXPECT_NE(written.find("\r\nPrimaryDomain=example.net\r\n"), std::string::npos);
  EXPECT_NE(written.find("\r\nMaxPOPWorkers=7\r\n"), std::string::npos);
  EXPECT_TRUE(testing_support::PathExists(f.dir / "~reset.tmp"));
}

// ALIAS.DAT changed by another program while the sheet is open: OK asks, No is the
// default and what Escape gives, and keeps the other program's file; Yes replaces it.
TEST(AdminSheetQt, FileChangedWhileOpenIsAskedAbout) {
  // Enter presses no button by name, so it shows what the default does; Escape shows what closing
  // the question without a choice does.
  enum class Reply { Escape, Enter, Yes };
  struct Case {
    Reply reply;
    bool replaced;
  };
  // Differs from what the sheet reads at the start, and also serves below to tell whose version is
  // on disk.
  const std::string other = "[Aliasing]\r\nAlias1=other\r\nAliasMap1=x\r\n";
  for (const Case& c :
       {Case{Reply::Escape, false}, Case{Reply::Enter, false}, Case{Reply::Yes, true}}) {
    // Each reply gets its own tree and application, so a file replaced in one case cannot affect
    // the next.
    tovik::EnsureApplication();
    testing_support::AdminFixture f;
    f.MakeTree();
    f.WriteConfig("ALIAS.DAT", "[Aliasing]\r\nAlias1=ann\r\nAliasMap1=sales\r\n");
    tovik::QtUi qt_ui;
    tovik::AdminApp app(qt_ui, *f.store, tovik::CreateAdminPages());
    // The file must change after the sheet has read it and before OK. Written before Run, it would
    // simply be what the sheet reads, and there would be no question.
    qt_ui.QueueShownAction([&](QWidget*) {
      f.WriteConfig("ALIAS.DAT", other);
      QTest::mouseClick(qt_ui.CurrentSheet()->ok_button(), Qt::LeftButton);
    });
    std::string title, text;
    bool no_is_default = false;
    // Actions are used up in the order windows appear: the first went to the sheet, this one goes
    // to the question that OK brings up.
    qt_ui.QueueShownAction([&](QWidget* window) {
      auto* box = qobject_cast<QMessageBox*>(window);
      ASSERT_NE(box, nullptr);
      // Copied out here because the box is gone by the time Run returns and the checks are made.
      title = box->windowTitle().toStdString();
      text = box->text().toStdString();
      no_is_default = box->defaultButton() == box->button(QMessageBox::No);
      if (c.reply == Reply::Yes) tovik::SaveScreenshot(window, "admin_file_changed");
      switch (c.reply) {
        case Reply::Escape:
          QTest::keyClick(box, Qt::Key_Escape);
          break;
        case Reply::Enter:
          QTest::keyClick(box, Qt::Key_Return);
          break;
        case Reply::Yes:
          QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
          break;
      }
    });
    EXPECT_TRUE(app.Run());
    EXPECT_EQ(title, "File Changed");
    EXPECT_EQ(text, f.base() + "Config/ALIAS.DAT was changed by another program after it was "
                               "read.  Replace it with the changes made here?");
    EXPECT_TRUE(no_is_default);
    // With No the file still equals the other program's bytes and the application reports
    // something not written. With Yes both are the other way round.
    EXPECT_EQ(f.ReadConfig("ALIAS.DAT") == other, !c.replaced);
    EXPECT_EQ(app.AnythingNotWritten(), !c.replaced);
    // Checked for all three replies: keeping the other program's ALIAS.DAT does not keep OK from
    // finishing the rest.
    EXPECT_TRUE(testing_support::PathExists(f.dir / "~reset.tmp"));
    EXPECT_FALSE(f.ReadConfig("TOVIK.DAT").empty());
  }
}

// Needs no fixture: the dialog is shown by itself, and the path in its field is just text set from
// the callback.
TEST(AdminSheetQt, DirectoryDialogScreenshot) {
  tovik::EnsureApplication();
  tovik::QtUi qt_ui;
  tovik::DirectoryDialog dialog;
  std::string path = tovik::ScreenshotDialog(qt_ui, dialog, "admin_directory_dialog", [&](QWidget*) {
    dialog.SetDlgItemText(tovik::DirectoryDialog::kIdDirectory, "/srv/tovik/");
  });
  EXPECT_FALSE(path.empty());
}

}  // namespace
