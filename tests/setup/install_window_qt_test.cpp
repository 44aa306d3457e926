// "Tovik Setup" as a real window (offscreen): proposed fields shown, OK installs, the
// completion message appears; screenshots of both for people to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "qt/application.h"
#include "qt/qt_ui.h"
#include "qt/screenshot.h"
#include "setup/install_dialog.h"
#include "tests/support/temp_dir.h"

namespace tovik {
namespace {

using testing_support::MakeDirs;
using testing_support::PathExists;
using testing_support::TempDir;
using testing_support::WriteFile;
using D = InstallDialog;

// Finds a field by what it currently shows rather than by an id. The match is exact and the first
// hit wins, so a caller needs a text that only one field shows; an empty text finds an empty
// field. The result is null when nothing matches.
QLineEdit* EditShowing(QWidget* window, const std::string& text) {
  for (auto* edit : window->findChildren<QLineEdit*>())
    if (edit->text().toStdString() == text) return edit;
  return nullptr;
}

// The three actions are queued before RunModal and expected in the order the windows appear: the
// install dialog, the new-directory question, the completion message. SYSTEM is created up front
// and TOVIK is not, so only one directory question is expected.
TEST(InstallWindow, InstallsThroughTheRealWindow) {
  EnsureApplication();
  TempDir dir;
  MakeDirs(dir / "src");
  for (const auto& f : D::kFiles) WriteFile(dir / "src/" + f.source, f.source);
  MakeDirs(dir / "SYSTEM");
  InstallDialog dialog({dir / "src/", {dir / "SYSTEM"}, dir / "store"});

  QtUi qt_ui;
  qt_ui.SetAppTitle("setup");
  bool proposed_shown = false, typed_shown = false;
  std::string dialog_shot, message_shot, message_text;
  qt_ui.QueueShownAction([&](QWidget* window) {
    proposed_shown = EditShowing(window, dir / "SYSTEM") != nullptr;
    // The Tovik field is the empty one: typed into as a user types.
    QLineEdit* tovik = EditShowing(window, "");
    // A fatal assertion in here leaves only this lambda, not the test body, which is why the
    // results are carried out in captured variables and checked after RunModal.
    ASSERT_NE(tovik, nullptr);
    QTest::keyClicks(tovik, QString::fromStdString(dir / "TOVIK"));
    // Read back through the dialog object, so this shows that the keystrokes got past the widget.
    typed_shown = dialog.GetDlgItemText(D::kIdTovikDirectory) == dir / "TOVIK";
    dialog_shot = SaveScreenshot(window, "setup_install_dialog");
    // Comes last because OK starts the installation, and the screenshot must show the dialog as
    // filled in.
    dialog.UserClick(ui::IDOK);
  });
  qt_ui.QueueShownAction([&](QWidget* window) {
    auto* box = qobject_cast<QMessageBox*>(window);
    ASSERT_NE(box, nullptr);
    message_text = box->windowTitle().toStdString();
    message_shot = SaveScreenshot(window, "setup_new_directory");
    box->button(QMessageBox::Ok)->click();
  });
  qt_ui.QueueShownAction([&](QWidget* window) {
    auto* box = qobject_cast<QMessageBox*>(window);
    ASSERT_NE(box, nullptr);
    SaveScreenshot(window, "setup_installation_complete");
    box->button(QMessageBox::Ok)->click();
  });

  EXPECT_EQ(qt_ui.RunModal(dialog), ui::IDOK);
  EXPECT_TRUE(proposed_shown);
  EXPECT_TRUE(typed_shown);
  EXPECT_EQ(message_text, D::kTitleNewDirectory);
  EXPECT_FALSE(dialog_shot.empty());
  EXPECT_FALSE(message_shot.empty());
  EXPECT_TRUE(PathExists(dir / "SYSTEM/TOVIK.NLM"));
  EXPECT_TRUE(PathExists(dir / "TOVIK/APPS/ADMIN.EXE"));
  // Proves that the third action ran too, since the completion box leaves no other result to check
  // here.
  EXPECT_EQ(qt_ui.PendingShownActions(), 0u);
}

}  // namespace
}  // namespace tovik
