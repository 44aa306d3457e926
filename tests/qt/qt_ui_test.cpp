// QtUi: message boxes as asked and answered, modal and modeless dialogs, the file-open
// dialog and the wait cursor.
#include "qt/qt_ui.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QTest>

#include "qt/dialog_renderer.h"
#include "tests/qt/sample_dialog.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace sample;

// The answering action is queued before each MessageBox call, because the call returns only once
// the box has been answered. Each row of the table pairs what the caller asks for with what Qt
// must show, the button pressed and the answer handed back.
TEST(QtUiMessageBox, ShowsTitleTextIconAndButtonsAndReturnsTheAnswer) {
  using B = QMessageBox::StandardButton;
  const struct {
    ui::Icon icon;
    ui::Buttons buttons;
    QMessageBox::Icon qt_icon;
    QMessageBox::StandardButtons qt_buttons;
    B press;  // NoButton: Escape
    ui::Answer answer;
  } cases[] = {
      {ui::Icon::None, ui::Buttons::Ok, QMessageBox::NoIcon, B::Ok, B::Ok, ui::Answer::Ok},
      {ui::Icon::Question, ui::Buttons::YesNo, QMessageBox::Question, B::Yes | B::No, B::Yes, ui::Answer::Yes},
      {ui::Icon::Question, ui::Buttons::YesNo, QMessageBox::Question, B::Yes | B::No, B::No, ui::Answer::No},
      {ui::Icon::Question, ui::Buttons::YesNo, QMessageBox::Question, B::Yes | B::No, B::NoButton, ui::Answer::No},
      {ui::Icon::Question, ui::Buttons::OkCancel, QMessageBox::Question, B::Ok | B::Cancel, B::Cancel, ui::Answer::Cancel},
      {ui::Icon::Warning, ui::Buttons::OkCancel, QMessageBox::Warning, B::Ok | B::Cancel, B::NoButton, ui::Answer::Cancel},
      {ui::Icon::Error, ui::Buttons::RetryCancel, QMessageBox::Critical, B::Retry | B::Cancel, B::Retry, ui::Answer::Retry},
      {ui::Icon::Information, ui::Buttons::YesNoCancel, QMessageBox::Information, B::Yes | B::No | B::Cancel, B::Cancel, ui::Answer::Cancel},
  };
  tovik::QtUi qt_ui;
  for (const auto& c : cases) {
    // Set from inside the action. If no box came up, the expectations in there would be skipped
    // without a failure, so the flag is checked after the call.
    bool seen = false;
    qt_ui.QueueShownAction([&](QWidget* window) {
      auto* box = qobject_cast<QMessageBox*>(window);
      // Inside a lambda ASSERT_NE leaves the lambda, not the test, which is also why the lambda
      // must return void.
      ASSERT_NE(box, nullptr);
      seen = true;
      EXPECT_EQ(box->windowTitle(), "Directory Setup");
      // The caller passes \r\n line ends and the box shows plain \n. The blank line and the
      // trailing line end are kept.
      EXPECT_EQ(box->text(), "The following directories were not found\n\nUsers Directory\n");
      EXPECT_EQ(box->icon(), c.qt_icon);
      EXPECT_EQ(box->standardButtons(), c.qt_buttons);
      // Escape has to land on the negative button: No for YesNo, Cancel for OkCancel. The NoButton
      // rows of the table check both.
      if (c.press == B::NoButton)
        QTest::keyClick(box, Qt::Key_Escape);
      else
        box->button(c.press)->click();
    });
    ui::Answer a = qt_ui.MessageBox({"Directory Setup",
                                     "The following directories were not found\r\n\r\nUsers Directory\r\n",
                                     c.icon, c.buttons});
    EXPECT_TRUE(seen);
    EXPECT_EQ(a, c.answer) << static_cast<int>(c.buttons) << " " << c.press;
  }
}

// Five ways of ending the dialog, two giving IDOK and three IDCANCEL. A new QtUi and dialog for
// each row keep the recorded events apart.
TEST(QtUiModal, RunsTheDialogUntilTheModelEndsIt) {
  const struct {
    const char* how;
    std::function<void(tovik::DialogRenderer&, QWidget*)> act;
    int result;
  } cases[] = {
      {"OK button", [](tovik::DialogRenderer& r, QWidget*) { QTest::mouseClick(r.WidgetFor(ui::IDOK), Qt::LeftButton); }, ui::IDOK},
      {"Enter", [](tovik::DialogRenderer& r, QWidget*) { QTest::keyClick(r.WidgetFor(kName), Qt::Key_Return); }, ui::IDOK},
      {"Cancel button", [](tovik::DialogRenderer& r, QWidget*) { QTest::mouseClick(r.WidgetFor(ui::IDCANCEL), Qt::LeftButton); }, ui::IDCANCEL},
      {"Escape", [](tovik::DialogRenderer&, QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, ui::IDCANCEL},
      {"window closed", [](tovik::DialogRenderer&, QWidget* w) { w->close(); }, ui::IDCANCEL},
  };
  for (const auto& c : cases) {
    tovik::QtUi qt_ui;
    SampleDialog dialog;
    QString title;
    qt_ui.QueueShownAction([&](QWidget* window) {
      title = window->windowTitle();
      // The renderer is looked up in the action because RunModal does not return until the dialog
      // has ended, and by then the dialog is no longer created.
      tovik::DialogRenderer* r = qt_ui.RendererOf(dialog);
      ASSERT_NE(r, nullptr);
      EXPECT_TRUE(window->isVisible());
      // One keystroke should give one EditChange. The count of 1 below also shows that filling the
      // field with "14" at the start was not recorded as an edit.
      QTest::keyClicks(r->WidgetFor(kDays), "0");
      c.act(*r, window);
    });
    EXPECT_EQ(qt_ui.RunModal(dialog), c.result) << c.how;
    EXPECT_EQ(title, "Sample Dialog");
    EXPECT_EQ(dialog.Count(kDays, ui::Notify::EditChange), 1) << c.how;
    // Ending the dialog undoes its creation but leaves the object and its recorded events, so the
    // count above can still be read.
    EXPECT_FALSE(dialog.IsCreated());
  }
}

// ShowModeless returns at once, so the renderer can be used directly, with no queued action.
TEST(QtUiModeless, ShowsAndClosesAProgressWindow) {
  tovik::QtUi qt_ui;
  SampleDialog dialog;
  qt_ui.ShowModeless(dialog);
  tovik::DialogRenderer* r = qt_ui.RendererOf(dialog);
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->widget()->isVisible());
  // 9 lies within the sample's range of 0 to 10 and differs from its starting position 4, so a bar
  // that was not updated would be noticed.
  dialog.SetPos(kProgress, 9);
  dialog.RedrawControl(kProgress);
  qt_ui.ProcessEvents();
  EXPECT_EQ(qobject_cast<QProgressBar*>(r->WidgetFor(kProgress))->value(), 9);
  qt_ui.CloseModeless(dialog);
  EXPECT_EQ(qt_ui.RendererOf(dialog), nullptr);
  EXPECT_FALSE(dialog.IsCreated());
  // Objects passed to deleteLater are destroyed here, while the dialog still exists, rather than
  // during some later test.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(QtUiFiles, OpenFileDialogReturnsTheChosenFiles) {
  testing_support::TempDir dir;
  std::string file = QDir(QString::fromStdString(dir.path())).filePath("REPORT.TXT").toStdString();
  // The file has to exist, since a dialog in ExistingFiles mode accepts no other names.
  testing_support::WriteFile(file, "x");
  tovik::QtUi qt_ui;
  for (bool choose : {true, false}) {
    qt_ui.QueueShownAction([&](QWidget* window) {
      auto* d = qobject_cast<QFileDialog*>(window);
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->windowTitle(), "Attach");
      EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFiles);
      // A rejected dialog must give an empty list, not the file of the previous round.
      if (!choose) return d->reject();
      d->selectFile(QString::fromStdString(file));
      // accept() is protected in QFileDialog but public in QDialog. It is virtual, so the call
      // through the base still runs the file dialog's own version.
      static_cast<QDialog*>(d)->accept();
    });
    auto files = qt_ui.OpenFileDialog({"Attach", "All Files|*.*||", dir.path(), true, ""});
    EXPECT_EQ(files, choose ? std::vector<std::string>{file} : std::vector<std::string>{});
  }
}

TEST(QtUiCursor, WaitCursorComesAndGoes) {
  tovik::QtUi qt_ui;
  qt_ui.SetWaitCursor(true);
  // An assertion that stops the test, because the next line dereferences the pointer.
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  qt_ui.SetWaitCursor(false);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  qt_ui.SetWaitCursor(false);  // one too many is harmless
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(QtUiTitle, AppTitleIsSettable) {
  tovik::QtUi qt_ui;
  // The title a new QtUi starts with, read before anything sets it.
  EXPECT_EQ(qt_ui.AppTitle(), "ADMIN");
  qt_ui.SetAppTitle("Flink32");
  EXPECT_EQ(qt_ui.AppTitle(), "Flink32");
}

}  // namespace
