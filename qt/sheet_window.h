// The window of a property sheet: one tab per page (built when the model creates the
// page), and the buttons OK, Cancel and Help. Tab changes go through the sheet, which may
// refuse them; the tab then returns to the page in front. The window takes the size its
// pages need, up to what a 1366x768 screen holds (or the screen it is on, when smaller);
// a page taller than that scrolls inside its tab.
#pragma once

#include <QPointer>
#include <memory>
#include <vector>

#include "qt/dialog_renderer.h"
#include "qt/model_window.h"
#include "ui/property_sheet.h"

class QPushButton;
class QScrollArea;
class QTabWidget;

namespace tovik {

inline constexpr const char* kSheetOk = "OK";
inline constexpr const char* kSheetCancel = "Cancel";
inline constexpr const char* kSheetHelp = "Help";
// The largest sheet: a 1366x768 screen with room for the window's title bar.
inline constexpr int kMaxSheetWidth = 1366;
inline constexpr int kMaxSheetHeight = 720;

class SheetWindow : public ui::SheetObserver {
 public:
  SheetWindow(ui::PropertySheet& sheet, QWidget* parent);
  ~SheetWindow() override;

  // Shows the window, opens the sheet (the first display chain runs with the widgets
  // present), calls `shown` and runs the window until the sheet closes.
  int Run(const std::function<void()>& shown);

  ModelWindow& window() { return *window_; }
  QTabWidget* tabs() const { return tabs_; }
  QPushButton* ok_button() const { return ok_; }
  QPushButton* cancel_button() const { return cancel_; }
  QPushButton* help_button() const { return help_; }
  // The renderer of a page once the page has been created; nullptr before.
  DialogRenderer* RendererFor(int index) const;
  // The scrolling area that holds the page at `index`.
  QScrollArea* PageArea(int index) const;
  // Sizes the window for its created pages within `available` (screen pixels) and at
  // most kMaxSheetWidth x kMaxSheetHeight, and places it inside `available`.
  void FitInto(const QRect& available);
  ui::PropertySheet& sheet() const { return sheet_; }

  // ui::SheetObserver
  void PageCreated(int index) override;
  void ActivePageChanged(int index) override;
  void SheetClosed(int result) override;

 private:
  void ShowTab(int index);
  // While the first display chain runs: one pass of the events other than input.
  void LetEventsThroughWhileOpening();
  // A page taller than `max_height` leaves with its report lists (its layout) give up
  // the height of their filter boxes: the boxes never make a page scroll.
  void MakeRoomForFilters(int max_height);

  ui::PropertySheet& sheet_;
  std::unique_ptr<ModelWindow> window_;
  QTabWidget* tabs_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* help_ = nullptr;
  std::vector<QScrollArea*> areas_;
  std::vector<QWidget*> pages_;
  std::vector<std::unique_ptr<DialogRenderer>> renderers_;
  bool switching_ = false;
  bool opening_ = false;  // the first display chain runs
};

}  // namespace tovik
