// The send client's windows on the Qt renderer (offscreen), for both builds: typed text
// reaches the model, Enter in the message starts a new line, Add goes through the real
// file-open dialog, About comes from Flink32's window menu. Screenshots of every window
// go under $TOVIK_SCREENSHOTS.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "qt/application.h"
#include "qt/dialog_renderer.h"
#include "qt/qt_ui.h"
#include "qt/screenshot.h"
#include "sendclient/about_dialog.h"
#include "sendclient/attached_files_dialog.h"
#include "sendclient/mailer_dialog.h"
#include "sendclient/options_dialog.h"
#include "tests/sendclient/flink_window_fixture.h"
#include "tests/support/temp_dir.h"

namespace tovik {
namespace {

using sendclient_testing::FlinkWindowTest;

// Each test body runs once per build profile listed at the end. What may differ between the builds
// is read from the profile (message_wraps_lines, has_about_item, file_dialog_start_name) instead
// of being written into the tests, so a change to a profile changes what is expected here too.
class SendWindowsQtTest : public FlinkWindowTest,
                          public ::testing::WithParamInterface<const BuildProfile*> {
 protected:
  // qt_ui is constructed together with the fixture, so its constructor has already run when
  // EnsureApplication() is called. Qt needs the application object before the first widget, so
  // windows may be opened from here on, not earlier.
  void SetUp() override {
    FlinkWindowTest::SetUp();
    EnsureApplication();
  }
  const BuildProfile& build() const { return *GetParam(); }
  // Builds the picture's name; the program name in front keeps the two builds' pictures apart. A
  // program_name of "Flink32" with "mailer" gives "flink32_mailer". The cast to unsigned char is
  // needed because std::tolower is undefined for negative values.
  std::string Shot(const char* window) const {
    std::string name = std::string(build().program_name) + "_" + window;
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
  }
  // Null while qt_ui has no renderer for the dialog, so it is meant for use inside the callbacks,
  // while the window is up. qobject_cast turns null into null, so one ASSERT_NE after it catches
  // both a missing widget and one of the wrong class.
  QWidget* Widget(const ui::Dialog& dialog, int id) const {
    DialogRenderer* renderer = qt_ui.RendererOf(dialog);
    return renderer ? renderer->WidgetFor(id) : nullptr;
  }

  QtUi qt_ui;
};

TEST_P(SendWindowsQtTest, MainWindowTakesTypedTextAndLineBreaks) {
  StoreComplete(build(), 25);
  MailerDialog mailer(Context(build()));
  bool menu_bar = false;
  // The callback runs while the window is shown. An ASSERT in it leaves the callback alone, not
  // the test, so the checks after the call still run; results they need are carried out in
  // captured variables such as menu_bar.
  std::string path = ScreenshotDialog(qt_ui, mailer, Shot("mailer"), [&](QWidget* window) {
    const MainWindowIds& id = mailer.ids();
    QTest::keyClicks(Widget(mailer, id.to), "bob, c@y.org");
    QTest::keyClicks(Widget(mailer, id.subject), "Quarterly figures");
    auto* message = qobject_cast<QPlainTextEdit*>(Widget(mailer, id.message));
    ASSERT_NE(message, nullptr);
    QTest::keyClicks(message, "Hello Bob,");
    // The key goes to the edit field itself. Should the window take Return as its default button,
    // the dialog would end with IDOK, which the check on Result() below would catch.
    QTest::keyClick(message, Qt::Key_Return);
    QTest::keyClicks(message, "the figures are attached.");
    // Compares two truth values, so it fails both when a wrapping build does not wrap and when the
    // other one does.
    EXPECT_EQ(message->lineWrapMode() == QPlainTextEdit::WidgetWidth, build().message_wraps_lines);
    menu_bar = window->findChild<QMenuBar*>() != nullptr;
  });
  EXPECT_FALSE(path.empty());
  // Ending by Cancel is allowed here; an end by OK is the failure.
  EXPECT_FALSE(mailer.Ended() && mailer.Result() == ui::IDOK);
  EXPECT_EQ(menu_bar, build().has_about_item);
  EXPECT_TRUE(mailer.attachments.empty());  // Cancel released the list
}

// QPlainTextEdit gives its text with bare "\n" line ends, so the "\r\n" expected here has to come
// from the dialog's own GetDlgItemText(). The text is read inside the callback, while the field
// still exists.
TEST_P(SendWindowsQtTest, MessageFieldHoldsCrLfLineEnds) {
  StoreComplete(build(), 25);
  MailerDialog mailer(Context(build()));
  std::string text;
  ScreenshotDialog(qt_ui, mailer, Shot("mailer_typed"), [&](QWidget*) {
    auto* message = Widget(mailer, mailer.ids().message);
    QTest::keyClicks(message, "one");
    QTest::keyClick(message, Qt::Key_Return);
    QTest::keyClicks(message, "two");
    text = mailer.GetDlgItemText(mailer.ids().message);
  });
  EXPECT_EQ(text, "one\r\ntwo");
}

TEST_P(SendWindowsQtTest, OptionsWindowShowsAndTakesTheFields) {
  // The values go in by position: the second is RealName and the fifth SMTPPort, as the checks at
  // the end show.
  OptionsDialog options(build(),
                        {"mail.example.org", "Ann Lee", "ann@example.org", "example.org", "25"});
  std::string path = ScreenshotDialog(qt_ui, options, Shot("options"), [&](QWidget* window) {
    auto* port = qobject_cast<QLineEdit*>(Widget(options, options.ids().port));
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->text(), "25");
    EXPECT_LT(port->width(), window->width() / 2);  // a short field for a short number
    // Without the selection the typed digits would be added to the "25" already there instead of
    // replacing it.
    port->selectAll();
    QTest::keyClicks(port, "2525");
    // Taken before OK is clicked, because the click ends the dialog and ScreenshotDialog() then
    // returns an empty path instead of a picture of its own.
    SaveScreenshot(window, Shot("options_typed"));
    qobject_cast<QPushButton*>(Widget(options, ui::IDOK))->click();
  });
  EXPECT_TRUE(path.empty());  // OK ended it before the tour's own picture
  EXPECT_EQ(options.Result(), ui::IDOK);
  EXPECT_EQ(options.fields.SMTPPort, "2525");
  EXPECT_EQ(options.fields.RealName, "Ann Lee");
}

// Covers three things in one pass: the password is neither shown in its field nor repeated in a
// label, choosing a security mode changes the port from 25 to 587, and the password comes back
// from OK unchanged although it was masked.
TEST_P(SendWindowsQtTest, OptionsSecurityGroupMasksThePasswordAndProposesThePort) {
  ClientSettings initial{"mail.example.org", "Ann Lee", "ann@example.org", "example.org", "25"};
  initial.AuthUser = "ann";
  initial.AuthPassword = "Tr0ub4dor&3";
  OptionsDialog options(build(), initial);
  const OptionsWindowIds& id = options.ids();
  std::string path =
      ScreenshotDialog(qt_ui, options, Shot("options_security"), [&](QWidget* window) {
        auto* password = qobject_cast<QLineEdit*>(Widget(options, id.auth_password));
        ASSERT_NE(password, nullptr);
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        // Looking for the part before the "&" is enough, and it matches whether or not a label
        // doubles the "&" to keep it from marking a shortcut key.
        for (auto* label : window->findChildren<QLabel*>())
          EXPECT_FALSE(label->text().contains("Tr0ub4dor")) << label->text().toStdString();
        auto* security = qobject_cast<QComboBox*>(Widget(options, id.security));
        ASSERT_NE(security, nullptr);
        EXPECT_EQ(security->count(), 3);
        EXPECT_EQ(security->currentText(), "None");
        security->setCurrentIndex(1);
        // setCurrentIndex() changes the selection without emitting activated(), which Qt keeps for
        // choices made by the user. A handler tied to that signal would not run without this line,
        // and the port would stay "25".
        emit security->activated(1);  // as a user's choice does
        EXPECT_EQ(qobject_cast<QLineEdit*>(Widget(options, id.port))->text(), "587");
        SaveScreenshot(window, Shot("options_starttls"));
        qobject_cast<QPushButton*>(Widget(options, ui::IDOK))->click();
      });
  EXPECT_EQ(options.Result(), ui::IDOK);
  EXPECT_EQ(options.fields.Security, "STARTTLS");
  EXPECT_EQ(options.fields.SMTPPort, "587");
  EXPECT_EQ(options.fields.AuthPassword, "Tr0ub4dor&3");
}

TEST_P(SendWindowsQtTest, AttachedFilesAddsThroughTheFileOpenDialog) {
  testing_support::TempDir files;
  testing_support::WriteFile(files / "figures.xls", "x");
  AttachedFilesDialog attached(build(), {"/home/ann/letters/notes.txt", "/home/ann/report.pdf"});
  std::string dialog_shot;
  std::string start_name;
  // Queued before RunModal(), which does not return until the dialog has ended. The outer action
  // answers the attachments window, the inner one the file dialog that opens on top of it.
  qt_ui.QueueShownAction([&](QWidget* window) {
    const AttachedFilesIds& id = attached.ids();
    // Add opens the file-open dialog; it is answered in its own event loop.
    qt_ui.QueueShownAction([&](QWidget* file_window) {
      auto* chooser = qobject_cast<QFileDialog*>(file_window);
      ASSERT_NE(chooser, nullptr);
      SaveScreenshot(file_window, Shot("file_open"));
      // Typed into the name field, as a user does (the field has the focus).
      auto* name = chooser->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      // Read before clear(), since the proposed name differs by build and is compared after the
      // run.
      start_name = name->text().toStdString();
      name->clear();
      QTest::keyClicks(name, QString::fromStdString(files / "figures.xls"));
      // accept() is protected in QFileDialog, so it is called by name through the meta-object. It
      // leaves the dialog open when it does not take the name, which is what the visibility check
      // below looks for.
      QMetaObject::invokeMethod(chooser, "accept");  // as its Open button does
      if (chooser->isVisible()) {  // refused the name: close it so the test cannot hang
        ADD_FAILURE() << "the file dialog did not take the file";
        static_cast<QDialog*>(chooser)->reject();
      }
    });
    // The click returns only once the file dialog has closed, so the picture taken next already
    // shows the added file. The inner action must be queued before it, or nothing would answer the
    // dialog.
    qobject_cast<QPushButton*>(Widget(attached, id.add))->click();
    dialog_shot = SaveScreenshot(window, Shot("attached_files"));
    attached.UserClick(ui::IDOK);
  });
  EXPECT_EQ(qt_ui.RunModal(attached), ui::IDOK);
  EXPECT_FALSE(dialog_shot.empty());
  EXPECT_EQ(start_name, build().file_dialog_start_name);
  // Shown: report.pdf, notes.txt, then the new file; the list is the other way round.
  EXPECT_EQ(attached.attachments,
            (AttachmentList{files / "figures.xls", "/home/ann/letters/notes.txt",
                            "/home/ann/report.pdf"}));
}

TEST_P(SendWindowsQtTest, AboutOpensFromTheWindowMenuOfFlink32) {
  if (!build().has_about_item) GTEST_SKIP() << "only Flink32 has an About box";
  StoreComplete(build(), 25);
  MailerDialog mailer(Context(build()));
  std::string about_caption, about_shot;
  ScreenshotDialog(qt_ui, mailer, Shot("mailer_menu"), [&](QWidget* window) {
    auto* bar = window->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 1);
    QAction* about = bar->actions().front();
    EXPECT_EQ(about->text(), "&About Flink32...");
    // Queued before trigger(), because the About box runs its own event loop inside that call and
    // needs someone to close it.
    qt_ui.QueueShownAction([&](QWidget* about_window) {
      about_caption = about_window->windowTitle().toStdString();
      bool text_shown = false;
      // One matching label is enough, so the box may hold other labels beside the version text.
      for (auto* label : about_window->findChildren<QLabel*>())
        text_shown |= label->text() == AboutDialog::kVersionText;
      EXPECT_TRUE(text_shown);
      about_shot = SaveScreenshot(about_window, Shot("about"));
      about_window->findChild<QPushButton*>()->click();
    });
    about->trigger();
  });
  EXPECT_EQ(about_caption, "About Flink32");
  EXPECT_FALSE(about_shot.empty());
  // A count of zero shows that the queued About action was used up, so the box really opened.
  EXPECT_EQ(qt_ui.PendingShownActions(), 0u);
}

// The parameters are pointers to the profiles, so these must live as long as the tests do.
// program_name becomes part of the test name and therefore has to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Builds, SendWindowsQtTest,
                         ::testing::Values(&Flink32Profile(), &Flink16Profile()),
                         [](const auto& info) { return std::string(info.param->program_name); });

}  // namespace
}  // namespace tovik
