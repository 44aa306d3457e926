// Screenshots of windows as people would see them, for tests and reviews, and a tour
// that opens a dialog or a sheet through QtUi, saves a picture of it (each page of a
// sheet) and closes it again.
#pragma once

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace ui {
class Dialog;
class PropertySheet;
}  // namespace ui

namespace tovik {

class QtUi;

// $TOVIK_SCREENSHOTS, else "build/screenshots"; created when missing.
std::string ScreenshotDirectory();

// Saves the widget as a PNG. A name without '/' goes into ScreenshotDirectory(), with
// ".png" added when missing. Returns the path written, or "" when it could not be saved.
std::string SaveScreenshot(QWidget* widget, const std::string& name);

// Runs `dialog` modally, lets `act` drive it (through the model or its widgets), saves
// it as `name` and cancels it unless `act` ended it. Returns the path written.
std::string ScreenshotDialog(QtUi& qt_ui, ui::Dialog& dialog, const std::string& name,
                             const std::function<void(QWidget* window)>& act = {});

// Runs the sheet, saves every page in tab order as "<name>_<tab number>" (tabs that
// refuse to come to the front are skipped) and cancels it. Returns the paths written.
std::vector<std::string> ScreenshotSheet(QtUi& qt_ui, ui::PropertySheet& sheet,
                                         const std::string& name);

}  // namespace tovik
