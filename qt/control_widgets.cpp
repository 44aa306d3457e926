/*
 * Turns a control's template into a Qt widget, and answers the questions the layout asks about a
 * template: whether it is a field, tall, or fills its width. CreateControlWidget picks the widget
 * by kind, leaves edits, combos and lists to helpers, then applies the tab stop and object name
 * rules common to all kinds. Each widget gets the given parent, which owns it under Qt's rules. No
 * signals are connected here, and the sizes set here are read again by the renderer.
 */
#include "qt/control_widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

#include "qt/text_bytes.h"

namespace tovik {
namespace {

using ui::ControlKind;

// The template's width is only a minimum, but its height is exact unless the control stretches. A
// list without a template height gets 140 as both minimum and maximum; with kStretch the 140 is
// the minimum alone and the list may grow.
void SetPreferredSize(QWidget* w, const ui::ControlTemplate& t, int min_width, int height) {
  if (t.width > 0)
    w->setMinimumWidth(t.width);
  else if (min_width > 0)
    w->setMinimumWidth(min_width);
  int h = t.height > 0 ? t.height : height;
  if (h > 0) w->setMinimumHeight(h);
  bool stretch = t.style & ui::kStretch;
  w->setSizePolicy(QSizePolicy::Expanding, stretch ? QSizePolicy::Expanding : QSizePolicy::Fixed);
  if (!stretch && h > 0) w->setMaximumHeight(h);
}

QWidget* MakeEdit(const ui::ControlTemplate& t, QWidget* parent) {
  if (t.style & ui::kMultiLine) {
    auto* e = new QPlainTextEdit(parent);
    e->setReadOnly(t.style & ui::kReadOnly);
    // Tab moves on to the next control instead of typing a tab character.
    e->setTabChangesFocus(true);
    e->setLineWrapMode((t.style & ui::kWrapLines) ? QPlainTextEdit::WidgetWidth
                                                  : QPlainTextEdit::NoWrap);
    SetPreferredSize(e, t, kMinEditWidth, kDefaultMultiLineHeight);
    return e;
  }
  auto* e = new QLineEdit(parent);
  e->setReadOnly(t.style & ui::kReadOnly);
  if (t.style & ui::kPassword) e->setEchoMode(QLineEdit::Password);
  if (t.width > 0) {
    e->setFixedWidth(t.width);
  } else {
    e->setMinimumWidth(kMinEditWidth);
    e->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  return e;
}

QWidget* MakeCombo(const ui::ControlTemplate& t, QWidget* parent) {
  auto* c = new QComboBox(parent);
  c->setEditable(t.kind == ControlKind::ComboBox);
  // Without this, Enter in an editable combo would add the typed text as an entry, and the
  // widget's entries would differ from the model's.
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // A fixed width also sets the maximum width, by which the renderer knows to leave this combo's
  // width alone when its entries change.
  if (t.width > 0) c->setFixedWidth(t.width);
  if (c->isEditable() && t.width <= 0) {
    c->setMinimumWidth(kMinEditWidth);
    c->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  return c;
}

// Selected rows are drawn as selected whether or not the list has the focus, and
// whichever way they were selected (mouse, keyboard or the page itself).
void ShowSelectionAlways(QAbstractItemView* v) {
  QPalette p = v->palette();
  // Qt draws a view without focus in the Inactive colour group, so the Active brushes are copied
  // into it.
  for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
    p.setBrush(QPalette::Inactive, role, p.brush(QPalette::Active, role));
  v->setPalette(p);
}

QWidget* MakeReportList(const ui::ControlTemplate& t, QWidget* parent) {
  // The view class with press and release hooks is needed here: the renderer looks for it to tell
  // clicks from keyboard moves.
  auto* v = new ReportView(parent);
  v->setRootIsDecorated(false);
  v->setItemsExpandable(false);
  // Lets Qt measure one row and use its height for all, which long lists depend on.
  v->setUniformRowHeights(true);
  v->setAllColumnsShowFocus(true);
  v->setSelectionBehavior(QAbstractItemView::SelectRows);
  v->setSelectionMode((t.style & ui::kMultiSelect) ? QAbstractItemView::ExtendedSelection
                                                   : QAbstractItemView::SingleSelection);
  v->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The last column takes the width left over, as a desktop's list views do.
  v->header()->setStretchLastSection(true);
  v->header()->setSectionsMovable(false);
  v->header()->setSectionsClickable(false);
  v->setHeaderHidden(t.style & ui::kNoColumnHeader);
  ShowSelectionAlways(v);
  SetPreferredSize(v, t, kMinListWidth, kDefaultListHeight);
  return v;
}

QWidget* MakeListBox(const ui::ControlTemplate& t, QWidget* parent) {
  auto* v = new ListBoxView(parent);
  // As with the report list's rows, one entry is measured for all.
  v->setUniformItemSizes(true);
  v->setSelectionMode((t.style & ui::kMultiSelect) ? QAbstractItemView::ExtendedSelection
                                                   : QAbstractItemView::SingleSelection);
  v->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ShowSelectionAlways(v);
  SetPreferredSize(v, t, kMinListWidth, kDefaultListHeight);
  return v;
}

}  // namespace

QIcon ProgramIcon(const QWidget* widget) {
  QIcon icon = QApplication::windowIcon();
  if (icon.isNull()) icon = widget->style()->standardIcon(QStyle::SP_MessageBoxInformation);
  return icon;
}

bool IsField(const ui::ControlTemplate& t) {
  switch (t.kind) {
    case ControlKind::Edit:
    case ControlKind::DropDownList:
    case ControlKind::ComboBox:
    case ControlKind::ReportList:
    case ControlKind::ListBox:
    case ControlKind::ProgressBar:
      return true;
    default:
      return false;
  }
}

bool IsTall(const ui::ControlTemplate& t) {
  return t.kind == ControlKind::ReportList || t.kind == ControlKind::ListBox ||
         (t.kind == ControlKind::Edit && (t.style & ui::kMultiLine));
}

// Must agree with the sizes the widgets are made with. A combo box of width 150 is fixed and does
// not fill; one of width 0 does. A multi-line edit fills even with a width, as that is only its
// minimum. A drop-down list keeps its natural width in either case.
bool FillsWidth(const ui::ControlTemplate& t) {
  switch (t.kind) {
    case ControlKind::Edit:
      return t.width <= 0 || (t.style & ui::kMultiLine);
    case ControlKind::ComboBox:
      return t.width <= 0;
    case ControlKind::ReportList:
    case ControlKind::ListBox:
    case ControlKind::ProgressBar:
    case ControlKind::GroupBox:
      return true;
    default:
      return false;
  }
}

namespace {

// Enter in the filter box only filters: it must not reach the sheet's default button,
// where it would press OK and write every page's file.
class FilterBox : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    QLineEdit::keyPressEvent(event);
    // The base class handles Enter first and leaves the event ignored, which would pass it on to
    // the parent. Accepting it has to come after that call.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) event->accept();
  }
};

}  // namespace

QLineEdit* CreateFilterBox(const ui::ControlTemplate& t, QWidget* parent) {
  auto* box = new FilterBox(parent);
  box->setAccessibleName(kFilterBoxName);
  box->setPlaceholderText(kFilterBoxName);
  box->setClearButtonEnabled(true);
  box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  box->setObjectName(QString("filter_%1").arg(t.id));
  return box;
}

QWidget* PutFilterAbove(QLineEdit* filter, QWidget* list) {
  // The holder takes the list's parent now: once the list is added to the column below, its parent
  // is the holder itself.
  auto* holder = new QWidget(list->parentWidget());
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(filter);
  // The stretch of 1 gives the list all the height that the filter box leaves.
  column->addWidget(list, 1);
  holder->setSizePolicy(list->sizePolicy());
  return holder;
}

QWidget* CreateControlWidget(const ui::ControlTemplate& t, QWidget* parent) {
  QWidget* w = nullptr;
  switch (t.kind) {
    case ControlKind::GroupBox:
      w = new QGroupBox(parent);
      break;
    case ControlKind::Static: {
      auto* l = new QLabel(parent);
      // Texts are shown literally; by default a label would read something like "<b>" as markup.
      l->setTextFormat(Qt::PlainText);
      l->setWordWrap(false);
      if (t.style & ui::kProgramIcon) l->setPixmap(ProgramIcon(l).pixmap(kProgramIconSize));
      w = l;
      break;
    }
    case ControlKind::Edit:
      w = MakeEdit(t, parent);
      break;
    case ControlKind::Button: {
      auto* b = new QPushButton(parent);
      b->setDefault(t.style & ui::kDefaultButton);
      // Only a minimum, so a long button text can still widen the button.
      b->setMinimumWidth(t.width > 0 ? t.width : kMinButtonWidth);
      w = b;
      break;
    }
    case ControlKind::CheckBox:
      w = new QCheckBox(parent);
      break;
    case ControlKind::RadioButton: {
      auto* r = new QRadioButton(parent);
      r->setAutoExclusive(false);  // the model decides which button of a group is checked
      w = r;
      break;
    }
    case ControlKind::DropDownList:
    case ControlKind::ComboBox:
      w = MakeCombo(t, parent);
      break;
    case ControlKind::ReportList:
      w = MakeReportList(t, parent);
      break;
    case ControlKind::ListBox:
      w = MakeListBox(t, parent);
      break;
    case ControlKind::ProgressBar: {
      auto* p = new QProgressBar(parent);
      // Only the bar is drawn, without Qt's percentage.
      p->setTextVisible(false);
      p->setMinimumWidth(t.width > 0 ? t.width : kMinProgressWidth);
      p->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
      w = p;
      break;
    }
  }
  // Such a control can still be clicked into, only Tab skips it. A widget that takes no focus at
  // all, such as a label, must not gain it here. The widget is used unconditionally from this
  // point, so a new kind needs its own case above.
  if ((t.style & ui::kNoTabStop) && w->focusPolicy() != Qt::NoFocus)
    w->setFocusPolicy(Qt::ClickFocus);
  // A control with id 7 is named "control_7", so it can be found by its id.
  w->setObjectName(QString("control_%1").arg(t.id));
  return w;
}

}  // namespace tovik
