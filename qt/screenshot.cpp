/*
 * Saves pictures of widgets and drives whole windows to get them. The two tours queue an action on
 * QtUi and then call its blocking run function; the action fires inside that window's event loop,
 * takes the pictures and closes the window, so the run returns.
 */
#include "qt/screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>
#include <cstdlib>

#include "qt/qt_ui.h"
#include "qt/text_bytes.h"
#include "ui/dialog.h"
#include "ui/property_sheet.h"

namespace tovik {

std::string ScreenshotDirectory() {
  const char* env = std::getenv("TOVIK_SCREENSHOTS");
  std::string dir = (env && *env) ? env : "build/screenshots";
  QDir().mkpath(QString::fromLocal8Bit(dir.c_str()));
  return dir;
}

std::string SaveScreenshot(QWidget* widget, const std::string& name) {
  if (!widget) return {};
  std::string path = name;
  if (path.find('/') == std::string::npos) path = ScreenshotDirectory() + "/" + path;
  // "main" becomes "main.png" in the screenshot directory. The test is case-sensitive, so
  // "main.PNG" gets a second ending.
  if (path.size() < 4 || path.compare(path.size() - 4, 4, ".png") != 0) path += ".png";
  // Lets pending layout and paint events finish before the widget is grabbed.
  QCoreApplication::processEvents();
  QPixmap picture = widget->grab();
  if (picture.isNull() || !picture.save(QString::fromLocal8Bit(path.c_str()), "PNG")) return {};
  return path;
}

std::string ScreenshotDialog(QtUi& qt_ui, ui::Dialog& dialog, const std::string& name,
                             const std::function<void(QWidget*)>& act) {
  std::string path;
  qt_ui.QueueShownAction([&](QWidget* window) {
    if (act) act(window);
    if (dialog.Ended()) return;
    path = SaveScreenshot(window, name);
    dialog.OnCommand(ui::IDCANCEL, ui::Notify::Clicked);
    // The dialog may not end on the cancel command; ending it directly keeps RunModal from waiting
    // on.
    if (!dialog.Ended()) dialog.EndDialog(ui::IDCANCEL);
  });
  qt_ui.RunModal(dialog);
  return path;
}

std::vector<std::string> ScreenshotSheet(QtUi& qt_ui, ui::PropertySheet& sheet,
                                         const std::string& name) {
  std::vector<std::string> paths;
  qt_ui.QueueShownAction([&](QWidget* window) {
    for (int i = 0; i < sheet.PageCount() && !sheet.Closed(); ++i) {
      if (!sheet.SetActivePage(i)) continue;
      // Numbered by tab, so a skipped page leaves a gap in the names.
      std::string path = SaveScreenshot(window, name + "_" + std::to_string(i + 1));
      if (!path.empty()) paths.push_back(path);
    }
    sheet.PressCancel();
  });
  qt_ui.RunSheet(sheet);
  return paths;
}

}  // namespace tovik
