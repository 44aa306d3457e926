// Screenshots of the sample dialog and a sample sheet, saved for people to look at.
#include "qt/screenshot.h"

#include <gtest/gtest.h>

#include <QImage>

#include "qt/qt_ui.h"
#include "tests/qt/sample_dialog.h"
#include "ui/property_sheet.h"

namespace {

// An ASSERT here ends just this helper, so the calling test still goes on to its own checks. The
// empty path is refused before QImage tries to load it.
void ExpectPicture(const std::string& path, int min_width, int min_height) {
  ASSERT_FALSE(path.empty());
  QImage image(QString::fromStdString(path));
  ASSERT_FALSE(image.isNull()) << path;
  EXPECT_GE(image.width(), min_width) << path;
  EXPECT_GE(image.height(), min_height) << path;
}

TEST(Screenshot, SampleDialog) {
  tovik::QtUi qt_ui;
  sample::SampleDialog dialog;
  std::string path = tovik::ScreenshotDialog(qt_ui, dialog, "qt_sample_dialog", [&](QWidget*) {
    dialog.List(sample::kList).SelectOnly(1);
  });
  ExpectPicture(path, 300, 300);
  // By the time the call returns the dialog's window is gone, while the dialog object itself lives
  // on in the test.
  EXPECT_FALSE(dialog.IsCreated());
}

TEST(Screenshot, SampleSheetOnePicturePerPage) {
  tovik::QtUi qt_ui;
  ui::PropertySheet sheet("Tovik Configuration", qt_ui);
  sample::PortsPage ports;
  sample::SamplePage accounts;
  sample::NumberPage number("Advanced");
  for (ui::PropertyPage* page : std::initializer_list<ui::PropertyPage*>{&ports, &accounts, &number})
    sheet.AddPage(page);
  std::vector<std::string> paths = tovik::ScreenshotSheet(qt_ui, sheet, "qt_sample_sheet");
  ASSERT_EQ(paths.size(), 3u);
  for (const std::string& p : paths) ExpectPicture(p, 300, 200);
  // Taking the pictures ends the sheet as a cancel, so the caller sees the same result as when a
  // user gives up the sheet, not an OK.
  EXPECT_EQ(sheet.Result(), ui::IDCANCEL);
}

}  // namespace
