// The widget of each kind of control, made from its template: kind, static style flags and
// preferred size. Live state (texts, checks, entries, rows) is the renderer's to apply.
#pragma once

#include <QIcon>
#include <QLineEdit>
#include <QListView>
#include <QTreeView>
#include <QWidget>
#include <functional>

#include "ui/dialog_template.h"

namespace tovik {

// Sizes of the automatic layout, in pixels.
inline constexpr int kMinEditWidth = 180;
inline constexpr int kMinButtonWidth = 80;
inline constexpr int kDefaultListHeight = 140;
inline constexpr int kDefaultMultiLineHeight = 90;
inline constexpr int kMinListWidth = 260;
inline constexpr int kMinProgressWidth = 240;
inline constexpr int kProgramIconSize = 32;

// A list view that tells when a mouse press begins and when its release has been handled
// (selection settled), so a click can be told from keyboard moves.
template <class View>
class ClickReportingView : public View {
 public:
  using View::View;
  std::function<void()> on_press;
  std::function<void()> on_release;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (on_press) on_press();
    View::mousePressEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    View::mouseReleaseEvent(event);
    if (on_release) on_release();
  }
};
using ReportView = ClickReportingView<QTreeView>;
using ListBoxView = ClickReportingView<QListView>;

// The program's window icon, or the style's information icon when it has none.
QIcon ProgramIcon(const QWidget* widget);

QWidget* CreateControlWidget(const ui::ControlTemplate& t, QWidget* parent);

// The filter box above a report list: its accessible name and placeholder text.
inline constexpr const char* kFilterBoxName = "Filter";
// The filter box of the report list `t`, and the widget that holds it above the list,
// in the list's place and with the list's size policy. The list gives up the box's
// height, so the page keeps its size.
QLineEdit* CreateFilterBox(const ui::ControlTemplate& t, QWidget* parent);
QWidget* PutFilterAbove(QLineEdit* filter, QWidget* list);

// Fields take a label before them; lists and multi-line edits are tall.
bool IsField(const ui::ControlTemplate& t);
bool IsTall(const ui::ControlTemplate& t);
// Fields that fill the width given to them (others keep their natural width).
bool FillsWidth(const ui::ControlTemplate& t);

}  // namespace tovik
