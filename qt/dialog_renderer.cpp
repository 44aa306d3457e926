/*
 * Shows a dialog model as Qt widgets and keeps the two in step. Build makes an Item for each
 * control, gathers Items into Units, Rows and Frames, places them on grids and connects their
 * signals. From then on state runs in a circle: a widget's signal goes through User into the
 * model, and the model's observer calls come back through the Sync and list methods, which write
 * to the widgets. These share the flag applying_, set while they write, so that signals raised by
 * their own writes are not taken for the user's actions.
 */
#include "qt/dialog_renderer.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QListView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "qt/control_widgets.h"
#include "qt/report_table_model.h"
#include "qt/text_bytes.h"

namespace tovik {

using ui::ControlKind;

// One control's widgets.
struct DialogRenderer::Item {
  // Points into the dialog's template, which must stay in place as long as the renderer lives.
  const ui::ControlTemplate* tmpl = nullptr;
  QWidget* widget = nullptr;
  QLabel* label = nullptr;   // the template's label, before the field
  QLabel* suffix = nullptr;  // the template's suffix, after the field
  QLineEdit* filter = nullptr;  // a report list's filter box
  QWidget* holder = nullptr;    // what stands in the list's place: the box and the list
  // Kept from the build, so that room for the filter box can be taken and given back any number of
  // times without the sizes drifting.
  int list_min_height = 0, list_max_height = 0;  // the list's own, from its template
  // Set, like the view, only for report lists and list boxes; a null table marks a control without
  // rows.
  ReportTableModel* table = nullptr;
  QAbstractItemView* view = nullptr;
  Unit* unit = nullptr;
  // True from a mouse press to its release. Selection changes in between are held back and
  // reported once, as a click.
  bool mouse_down = false;
  int id() const { return tmpl->id; }
  ControlKind kind() const { return tmpl->kind; }
  // Layouts must take this widget, not `widget`: for a filtered list they are not the same.
  QWidget* Placed() const { return holder ? holder : widget; }
};

// One place in a row: a control, or several controls stacked on the same place.
struct DialogRenderer::Unit {
  // Never empty, as a unit is made together with its first member. That member's template speaks
  // for the whole unit when it is placed.
  std::vector<Item*> members;
  QStackedWidget* fields = nullptr;
  QStackedWidget* labels = nullptr;
  QStackedWidget* suffixes = nullptr;

  bool stacked() const { return members.size() > 1; }
  const ui::ControlTemplate& tmpl() const { return *members.front()->tmpl; }
  QWidget* Field() const { return stacked() ? fields : members.front()->Placed(); }
  // Null when the control has no label, or when none of the stacked ones has.
  QWidget* Label() const { return stacked() ? static_cast<QWidget*>(labels) : members.front()->label; }
  QWidget* Suffix() const {
    return stacked() ? static_cast<QWidget*>(suffixes) : members.front()->suffix;
  }
  // One stretching member is enough, since all of them share the place.
  bool Stretches() const {
    for (const Item* m : members)
      if (m->tmpl->style & ui::kStretch) return true;
    return false;
  }
};

struct DialogRenderer::Row {
  std::vector<Unit*> units;
};

// The controls framed by one group box (or by the dialog itself), laid out on a grid of
// three columns: label | field | suffix.
struct DialogRenderer::Frame {
  QWidget* container = nullptr;
  QGridLayout* grid = nullptr;
  std::vector<Row> rows;
  // The next free grid row; once all rows are placed it is the row below the last.
  int next_row = 0;
  bool stretch = false;
};

namespace {

class ApplyingScope {
 public:
  // The old value is put back, not false: SyncControl runs inside SyncAll, and its end must not
  // lift the guard that SyncAll still needs.
  explicit ApplyingScope(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
  ~ApplyingScope() { flag_ = old_; }

 private:
  bool& flag_;
  bool old_;
};

// Multi-line edits hold CR LF line ends, as the dialog toolkit's do; the widget uses LF.
QString ToWidgetLines(const std::string& text) {
  QString s = ToQString(text);
  s.replace("\r\n", "\n");
  return s;
}

// The widget's text has bare LF only, so this cannot double a CR: "a\nb" becomes "a\r\nb".
std::string FromWidgetLines(const QString& text) {
  QString s = text;
  s.replace("\n", "\r\n");
  return ToBytes(s);
}

bool IsCheckOrRadioOrStatic(ControlKind k) {
  return k == ControlKind::CheckBox || k == ControlKind::RadioButton || k == ControlKind::Static;
}

// A row of buttons that holds one of these is pushed to the right by PlaceRow.
bool IsDialogCommand(int id) { return id == ui::IDOK || id == ui::IDCANCEL; }

Qt::Alignment FieldAlignment(const ui::ControlTemplate& t) {
  // An empty alignment lets the widget fill its grid cell; any other would shrink it to its size
  // hint.
  if (FillsWidth(t)) return {};
  return Qt::AlignLeft | Qt::AlignVCenter;
}

// A drop-down sized to its contents measures every entry each time its layout asks,
// which takes a second for 50,000 mailing lists. Past this many entries it is sized to
// the widest of its longest entries (by character count) instead: measured on the
// generated site, that removes the last long stop of the event thread at set-up.
constexpr size_t kEntriesMeasured = 64;

void SizeToLongestEntries(QComboBox* combo, const std::vector<std::string>& items) {
  // The minimum width the widget was made with, kept while a long list widens it.
  constexpr char kOwnMinimum[] = "tovikOwnMinimumWidth";
  // Recorded on the first call only, because later the current minimum may be one that this
  // function widened. A combo going from 100 entries back to 10 thus returns to its first width.
  if (!combo->property(kOwnMinimum).isValid())
    combo->setProperty(kOwnMinimum, combo->minimumWidth());
  const int own_minimum = combo->property(kOwnMinimum).toInt();
  if (items.size() <= kEntriesMeasured) {
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    combo->setMinimumWidth(own_minimum);
    return;
  }
  std::vector<const std::string*> longest;
  longest.reserve(items.size());
  // Pointers are reordered below, so the strings themselves are neither copied nor moved.
  for (const std::string& item : items) longest.push_back(&item);
  // Brings the 64 longest entries to the front in no particular order, which is cheaper than a
  // full sort. The early return above ensures that there are more than 64.
  std::nth_element(longest.begin(), longest.begin() + (kEntriesMeasured - 1), longest.end(),
                   [](const std::string* a, const std::string* b) { return a->size() > b->size(); });
  const QFontMetrics metrics = combo->fontMetrics();
  int text_width = 0;
  for (size_t i = 0; i < kEntriesMeasured; ++i)
    text_width = std::max(text_width, metrics.horizontalAdvance(ToQString(*longest[i])));
  // Under this policy the size hint no longer depends on the entries, so the minimum width set
  // below decides.
  combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  combo->setMinimumContentsLength(0);
  // The style adds the frame and the arrow to the bare text width, as it would for a combo that
  // measured its own entries.
  QStyleOptionComboBox option;
  option.initFrom(combo);
  option.editable = combo->isEditable();
  const QSize contents(text_width, metrics.height());
  combo->setMinimumWidth(std::max(
      own_minimum,
      combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, combo).width()));
}

QLabel* MakeLabel(QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setTextFormat(Qt::PlainText);
  return l;
}

}  // namespace

// The observer is set last, so no callback can reach widgets that are not built or filled yet.
DialogRenderer::DialogRenderer(ui::Dialog& dialog, QWidget* parent) : dialog_(dialog) {
  Build(parent);
  SyncAll();
  dialog_.SetObserver(this);
}

DialogRenderer::~DialogRenderer() {
  // Another observer may have taken this one's place by now, and it must be left alone.
  if (dialog_.Observer() == this) dialog_.SetObserver(nullptr);
  for (auto& [id, item] : items_) {
    // The connected signals end with this object, their context, but these plain functions do not.
    // The widgets live on until deleteLater takes effect, and a late mouse event would otherwise
    // call into a destroyed renderer.
    if (auto* report = dynamic_cast<ReportView*>(item->view)) report->on_press = report->on_release = {};
    if (auto* box = dynamic_cast<ListBoxView*>(item->view)) box->on_press = box->on_release = {};
  }
  if (root_) {
    root_->hide();
    // Deleted later because a user action can destroy the renderer while one of these widgets is
    // still handling its event.
    root_->deleteLater();
  }
}

DialogRenderer::Item* DialogRenderer::Find(int id) {
  auto it = items_.find(id);
  return it == items_.end() ? nullptr : it->second.get();
}

const DialogRenderer::Item* DialogRenderer::Find(int id) const {
  auto it = items_.find(id);
  return it == items_.end() ? nullptr : it->second.get();
}

// This and the three lookups below return null both for an unknown id and for a control without
// that part.
QWidget* DialogRenderer::WidgetFor(int id) const {
  const Item* item = Find(id);
  return item ? item->widget : nullptr;
}

QLabel* DialogRenderer::LabelFor(int id) const {
  const Item* item = Find(id);
  return item ? item->label : nullptr;
}

QLabel* DialogRenderer::SuffixFor(int id) const {
  const Item* item = Find(id);
  return item ? item->suffix : nullptr;
}

QLineEdit* DialogRenderer::FilterFor(int id) const {
  const Item* item = Find(id);
  return item ? item->filter : nullptr;
}

// ---------------------------------------------------------------------------------------
// Building

void DialogRenderer::Build(QWidget* parent) {
  const ui::DialogTemplate& tmpl = dialog_.Template();
  root_ = new QWidget(parent);
  if (tmpl.width > 0) root_->setMinimumWidth(tmpl.width);

  // A map, because its references stay valid as it grows: `frame` is still used below after a
  // group box has added a frame of its own. Key 0 is the dialog itself, the others are group box
  // ids. The map ends with Build; the grids belong to their containers.
  std::map<int, Frame> frames;
  frames[0].container = root_;
  frames[0].grid = new QGridLayout(root_);

  std::vector<Item*> order;
  for (const ui::ControlTemplate& t : tmpl.controls) {
    // A group box must come before its controls in the template. A control whose group is not
    // known yet goes straight into the dialog's frame.
    Frame& frame = frames.count(t.group) ? frames[t.group] : frames[0];
    auto item = std::make_unique<Item>();
    item->tmpl = &t;
    item->widget = CreateControlWidget(t, frame.container);
    if (!t.label.empty() && IsField(t)) {
      item->label = MakeLabel(frame.container);
      // With a buddy, the label's access key moves the focus to the field, and SetLabelText leaves
      // the key's marker in the text.
      item->label->setBuddy(item->widget);
    }
    if (!t.suffix.empty()) item->suffix = MakeLabel(frame.container);
    if (t.kind == ControlKind::GroupBox) {
      Frame& inner = frames[t.id];
      inner.container = item->widget;
      inner.grid = new QGridLayout(item->widget);
    }
    if (t.kind == ControlKind::ReportList || t.kind == ControlKind::ListBox) {
      item->view = static_cast<QAbstractItemView*>(item->widget);
      item->table = new ReportTableModel(dialog_.Ctl(t.id).list,
                                         t.kind == ControlKind::ListBox, item->view);
      item->view->setModel(item->table);
      if (auto* list = qobject_cast<QListView*>(item->view)) list->setModelColumn(0);
    }
    if (t.kind == ControlKind::ReportList) {
      item->filter = CreateFilterBox(t, frame.container);
      item->holder = PutFilterAbove(item->filter, item->widget);
      // Read here, when CreateControlWidget has set them and nothing has been taken off for the
      // filter box.
      item->list_min_height = item->widget->minimumHeight();
      item->list_max_height = item->widget->maximumHeight();
    }

    // Its place: shared with the control before, on that control's row, or a new row.
    bool stacked = (t.style & ui::kStacked) && !frame.rows.empty();
    bool same_row = (t.style & ui::kSameRow) && !frame.rows.empty();
    // Stacking wins over sharing a row, and the first control of a frame starts a row whatever its
    // flags. Controls A, B with kSameRow, C with kStacked and a plain D give two rows: A beside a
    // unit of B and C, then D alone.
    if (stacked) {
      item->unit = frame.rows.back().units.back();
      item->unit->members.push_back(item.get());
    } else {
      // Units are held by pointer, so the raw pointers in rows and items survive the growth of
      // this vector.
      units_.push_back(std::make_unique<Unit>());
      item->unit = units_.back().get();
      item->unit->members.push_back(item.get());
      if (!same_row) frame.rows.emplace_back();
      frame.rows.back().units.push_back(item->unit);
    }
    order.push_back(item.get());
    // Only the owning pointer moves; the raw ones in `order` and in the unit still point at the
    // same Item.
    items_[t.id] = std::move(item);
  }

  // Statics and suffixes with an access key hand the focus to the next control that
  // takes it, as dialog statics do.
  for (size_t i = 0; i < order.size(); ++i) {
    QLabel* marks[] = {order[i]->kind() == ControlKind::Static
                           ? static_cast<QLabel*>(order[i]->widget)
                           : nullptr,
                       order[i]->suffix};
    const std::string* texts[] = {&order[i]->tmpl->text, &order[i]->tmpl->suffix};
    for (int k = 0; k < 2; ++k) {
      // Without an access key no buddy is set, and SetLabelText then strips the marker from the
      // text.
      if (!marks[k] || !HasAccessKey(*texts[k])) continue;
      // The search starts behind the control itself, so a suffix's key leads to a later control
      // and not to its own field.
      for (size_t j = i + 1; j < order.size(); ++j) {
        if (order[j]->widget->focusPolicy() & Qt::TabFocus) {
          marks[k]->setBuddy(order[j]->widget);
          break;
        }
      }
    }
  }

  // Stacked controls share one stack per column.
  for (auto& unit : units_) {
    if (!unit->stacked()) continue;
    // Taken before the members are added to the stack, which changes their parent.
    QWidget* parent = unit->members.front()->Placed()->parentWidget();
    unit->fields = new QStackedWidget(parent);
    bool any_label = false, any_suffix = false;
    for (Item* m : unit->members) {
      any_label |= m->label != nullptr;
      any_suffix |= m->suffix != nullptr;
    }
    if (any_label) unit->labels = new QStackedWidget(parent);
    if (any_suffix) unit->suffixes = new QStackedWidget(parent);
    for (Item* m : unit->members) {
      unit->fields->addWidget(m->Placed());
      // A member without a label gets an empty page, so that one index means the same member in
      // all three stacks. SyncStack relies on this, here and for the suffixes.
      if (unit->labels) unit->labels->addWidget(m->label ? m->label : new QWidget(parent));
      if (unit->suffixes) unit->suffixes->addWidget(m->suffix ? m->suffix : new QWidget(parent));
    }
    if (unit->tmpl().style & ui::kStretch)
      unit->fields->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }

  // A frame stretches when one of its controls does; nested frames come later in the
  // template, so walking backwards settles them before the frames around them.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const ui::ControlTemplate& t = *(*it)->tmpl;
    // A group box is reached after everything inside it, so its frame's flag is final by now.
    bool stretches = (t.style & ui::kStretch) ||
                     (t.kind == ControlKind::GroupBox && frames.count(t.id) && frames[t.id].stretch);
    if (!stretches) continue;
    Frame& frame = frames.count(t.group) ? frames[t.group] : frames[0];
    frame.stretch = true;
    if (t.kind == ControlKind::GroupBox)
      (*it)->widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  }

  for (auto& [id, frame] : frames) {
    // The field column takes the spare width; labels and suffixes keep theirs.
    frame.grid->setColumnStretch(1, 1);
    for (const Row& row : frame.rows) PlaceRow(frame, row);
    // When nothing stretches, an empty row at the bottom takes the spare height. Otherwise the
    // rows would be spread over the whole dialog.
    if (id == 0 && !frame.stretch) {
      frame.grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                          frame.next_row, 0);
      frame.grid->setRowStretch(frame.next_row, 1);
    }
  }

  for (Item* item : order) Connect(*item);
  BuildSystemMenu(*frames[0].grid);

  // Tab order is template order; a filter box comes before its list.
  QWidget* previous = nullptr;
  for (Item* item : order) {
    for (QWidget* w : {static_cast<QWidget*>(item->filter), item->widget}) {
      // `previous` moves only to widgets that Tab can reach, so labels and kNoTabStop controls
      // leave no gap in the chain.
      if (!w || !(w->focusPolicy() & Qt::TabFocus)) continue;
      if (previous) QWidget::setTabOrder(previous, w);
      previous = w;
    }
  }
}

// A window here has no system menu of its own to extend: its commands go on a menu bar
// at the window's top and, after a separator, on the window's context menu.
void DialogRenderer::BuildSystemMenu(QGridLayout& layout) {
  const auto& commands = dialog_.Template().system_menu;
  // Without commands there is no bar, and the context menu policy stays as it was.
  if (commands.empty()) return;
  auto* bar = new QMenuBar(root_);
  root_->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* separator = new QAction(root_);
  separator->setSeparator(true);
  root_->addAction(separator);
  for (const ui::MenuCommand& command : commands) {
    auto* action = new QAction(ToQString(command.text), root_);
    action->setObjectName(QString("menu_%1").arg(command.id));
    // Copied for the lambda, which runs long after the loop.
    const int id = command.id;
    connect(action, &QAction::triggered, this,
            [this, id] { User(id, [&] { dialog_.UserChooseMenuCommand(id); }); });
    bar->addAction(action);
    root_->addAction(action);
  }
  // The layout keeps a menu bar above its cells, so it takes none of the rows already handed out.
  layout.setMenuBar(bar);
}

// Places one row in one of three ways: a lead cell with a single field beside it, a single control
// across the columns, or several controls in a horizontal box. A labelled edit that fills its
// width gets its label in column 0, itself in column 1 and its suffix in column 2.
void DialogRenderer::PlaceRow(Frame& frame, const Row& row) {
  QGridLayout* grid = frame.grid;
  const int r = frame.next_row++;
  const auto& units = row.units;
  Unit* first = units.front();
  bool stretch = std::any_of(units.begin(), units.end(), [](Unit* u) { return u->Stretches(); });
  if (stretch) grid->setRowStretch(r, 1);

  // The lead cell (column 0): the first control's label, or a check box, radio button or
  // text that introduces an unlabelled field beside it.
  size_t rest = 0;
  // `rest` is the first unit still to be placed. It stays 0 when only a label went into the lead
  // cell, as that label's field is yet to come, and becomes 1 when the whole first unit went
  // there.
  bool lead = false;
  bool first_label_placed = false;
  if (first->Label() && IsField(first->tmpl())) {
    // A tall field's label stands at its top, as dialog labels do.
    Qt::Alignment label_align = IsTall(first->tmpl()) ? Qt::AlignLeft | Qt::AlignTop : Qt::Alignment();
    grid->addWidget(first->Label(), r, 0, label_align);
    lead = first_label_placed = true;
  } else if (units.size() > 1 && IsCheckOrRadioOrStatic(first->tmpl().kind) &&
             IsField(units[1]->tmpl()) && !units[1]->Label()) {
    // For example a check box followed by an edit without a label: the check box stands where the
    // label would, in line with the labels of other rows.
    grid->addWidget(first->Field(), r, 0);
    rest = 1;
    lead = true;
  }

  // A field of its own width keeps its suffix right beside it.
  if (lead && units.size() - rest == 1 && (!units[rest]->Suffix() || FillsWidth(units[rest]->tmpl()))) {
    // An edit of fixed width 60 with a suffix does not come here but goes to the box below. In the
    // grid its suffix would stand in column 2, behind all the spare width of column 1.
    Unit* u = units[rest];
    grid->addWidget(u->Field(), r, 1, FieldAlignment(u->tmpl()));
    if (u->Suffix()) grid->addWidget(u->Suffix(), r, 2);
    return;
  }
  // A lone button is left to the box below, which keeps its width and can push it to the right.
  if (!lead && units.size() == 1 && first->tmpl().kind != ControlKind::Button) {
    const ui::ControlTemplate& t = first->tmpl();
    if (IsField(t) && first->Suffix()) {
      // The field spans the label column too, and leaves column 2 to the suffix.
      grid->addWidget(first->Field(), r, 0, 1, 2, FieldAlignment(t));
      grid->addWidget(first->Suffix(), r, 2);
    } else {
      grid->addWidget(first->Field(), r, 0, 1, 3, IsField(t) ? FieldAlignment(t) : Qt::Alignment());
    }
    return;
  }

  // Several controls side by side.
  auto* box = new QHBoxLayout;
  bool fills = false;
  bool all_buttons = true, commands = false;
  for (size_t i = rest; i < units.size(); ++i) {
    Unit* u = units[i];
    const ui::ControlTemplate& t = u->tmpl();
    all_buttons &= t.kind == ControlKind::Button;
    commands |= t.kind == ControlKind::Button && IsDialogCommand(t.id);
    // The first unit's label may already stand in column 0 and must not be placed twice.
    if (u->Label() && !(i == 0 && first_label_placed)) box->addWidget(u->Label());
    // Buttons beside a list or a multi-line edit stand in a column at its right.
    if (t.kind == ControlKind::Button && i > rest && IsTall(units[i - 1]->tmpl())) {
      auto* column = new QVBoxLayout;
      // Takes the whole run of buttons at once. With a list, two buttons and a check box, i goes
      // from 1 to 3; the step back to 2 makes up for the loop's own increment, so the check box
      // comes next.
      while (i < units.size() && units[i]->tmpl().kind == ControlKind::Button)
        column->addWidget(units[i++]->Field());
      --i;
      column->addStretch(1);
      box->addLayout(column);
      continue;
    }
    bool fill = FillsWidth(t);
    fills |= fill;
    box->addWidget(u->Field(), fill ? 1 : 0);
    if (u->Suffix()) box->addWidget(u->Suffix());
  }
  // A row of buttons alone with OK or Cancel among them gets its spare width in front and so
  // stands at the right. Any other row gets it at the end, unless a filling control takes it.
  if (all_buttons && commands)
    box->insertStretch(0, 1);
  else if (!fills)
    box->addStretch(1);
  // After a lead cell the box has columns 1 and 2; without one it has all three.
  if (lead)
    grid->addLayout(box, r, 1, 1, 2);
  else
    grid->addLayout(box, r, 0, 1, 3);
}

void DialogRenderer::Connect(Item& item) {
  const int id = item.id();
  switch (item.kind()) {
    case ControlKind::Button:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
      // `clicked` is not raised by setChecked, unlike `toggled`, so writes from SyncControl do not
      // come back as clicks.
      connect(static_cast<QAbstractButton*>(item.widget), &QAbstractButton::clicked, this,
              [this, id] { User(id, [&] { dialog_.UserClick(id); }); });
      break;
    case ControlKind::Edit:
      if (auto* line = qobject_cast<QLineEdit*>(item.widget)) {
        // `textEdited` is raised by typing but not by setText.
        connect(line, &QLineEdit::textEdited, this, [this, id](const QString& text) {
          User(id, [&] { dialog_.UserTypeText(id, ToBytes(text)); });
        });
      } else if (auto* multi = qobject_cast<QPlainTextEdit*>(item.widget)) {
        // The multi-line edit has no signal for typing alone. This one is also raised by
        // setPlainText, and only applying_ keeps the model's own text from being reported as
        // typed.
        connect(multi, &QPlainTextEdit::textChanged, this, [this, id, multi] {
          User(id, [&] { dialog_.UserTypeText(id, FromWidgetLines(multi->toPlainText())); });
        });
      }
      break;
    case ControlKind::DropDownList:
    case ControlKind::ComboBox: {
      auto* combo = static_cast<QComboBox*>(item.widget);
      // `activated` is raised when the user picks an entry, even the current one again, and not by
      // setCurrentIndex.
      connect(combo, qOverload<int>(&QComboBox::activated), this,
              [this, id](int index) { User(id, [&] { dialog_.UserSelectEntry(id, index); }); });
      if (combo->lineEdit()) {
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this, id](const QString& text) {
          User(id, [&] { dialog_.UserTypeText(id, ToBytes(text)); });
        });
      }
      break;
    }
    case ControlKind::ReportList:
    case ControlKind::ListBox: {
      // Stays valid for the renderer's life, since items_ holds each Item by pointer.
      Item* p = &item;
      connect(item.view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
              [this, p] {
                // A mouse press reports its selection when the button is released.
                if (!applying_ && !p->mouse_down) ReportSelection(*p, false);
              });
      connect(item.view, &QAbstractItemView::doubleClicked, this,
              [this, id] { User(id, [&] { dialog_.UserDoubleClick(id); }); });
      if (p->filter) {
        connect(p->filter, &QLineEdit::textChanged, this,
                [this, p](const QString& text) { ApplyFilter(*p, text); });
      }
      // Only marks the press; the view settles its selection before the release is reported.
      auto press = [p] { p->mouse_down = true; };
      auto release = [this, p] {
        // A release without a press seen before it is no click.
        if (!p->mouse_down) return;
        // Cleared before the report, so that selection changes that follow are not held back. The
        // report is made even when the selection is the same: a click on a row already selected
        // still reaches the page.
        p->mouse_down = false;
        ReportSelection(*p, true);
      };
      if (auto* report = dynamic_cast<ReportView*>(item.view)) {
        report->on_press = press;
        report->on_release = release;
      } else if (auto* box = dynamic_cast<ListBoxView*>(item.view)) {
        box->on_press = press;
        box->on_release = release;
      }
      break;
    }
    default:
      break;
  }
}

void DialogRenderer::ReportSelection(Item& item, bool mouse_click) {
  std::vector<int> rows;
  // View rows are turned into the list's own rows, as under a filter the two differ.
  for (const QModelIndex& index : item.view->selectionModel()->selectedRows())
    rows.push_back(item.table->ListRow(index.row()));
  // The selection model gives its rows in no fixed order, while the dialog gets them ascending.
  std::sort(rows.begin(), rows.end());
  const int id = item.id();
  if (item.kind() == ControlKind::ReportList) {
    User(id, [&] { dialog_.UserSelectRows(id, rows, mouse_click); });
  } else if (item.tmpl->style & ui::kMultiSelect) {
    User(id, [&] { dialog_.UserSelectEntries(id, rows); });
  } else {
    // With nothing selected the entry is -1.
    User(id, [&] { dialog_.UserSelectEntry(id, rows.empty() ? -1 : rows.front()); });
  }
}

// All user actions pass through here. They are dropped while the renderer itself is writing, and
// while the dialog is not created.
void DialogRenderer::User(int id, const std::function<void()>& call) {
  if (applying_ || !dialog_.IsCreated()) return;
  // The call can close the dialog and destroy this renderer. The weak pointer lives on the stack
  // and can still be asked afterwards.
  std::weak_ptr<int> alive = alive_;
  call();
  // The pointer is tested first because dialog_ is a member: once the renderer is gone, not even
  // that may be read.
  if (alive.expired() || !dialog_.IsCreated()) return;
  // The model may have refused or changed what the user did, so the widget is set to what the
  // model now holds.
  SyncControl(id);
}

void DialogRenderer::SetListsMakeRoomForFilters(bool make_room) {
  for (auto& [id, item] : items_) {
    if (!item->holder) continue;
    // With a box 24 pixels high and a spacing of 6, a list of 140 shrinks to 110. Without room to
    // make, 0 is taken off and the template's sizes come back.
    const int box =
        make_room ? item->filter->sizeHint().height() + item->holder->layout()->spacing() : 0;
    item->widget->setMinimumHeight(std::max(item->list_min_height - box, 0));
    // A stretching list has Qt's "no limit" as its maximum, which must not be turned into a real
    // one.
    if (item->list_max_height < QWIDGETSIZE_MAX)
      item->widget->setMaximumHeight(std::max(item->list_max_height - box, 0));
    // The layouts around answer with the new sizes at once, not after the event loop.
    for (QWidget* w = item->holder; w; w = w->isWindow() ? nullptr : w->parentWidget())
      if (w->layout()) w->layout()->invalidate();
  }
}

// ---------------------------------------------------------------------------------------
// Model -> widgets

void DialogRenderer::SyncAll() {
  // Held over the whole pass, so the table resets between the controls are guarded as well.
  ApplyingScope scope(applying_);
  for (auto& [id, item] : items_) {
    SyncControl(id);
    if (item->table) {
      // The reset comes first, because it drops the view's column widths and selection; the two
      // calls after it put them back.
      item->table->Reset();
      SyncColumns(*item);
      SyncSelection(*item);
    }
  }
}

void DialogRenderer::SetLabelText(QLabel* label, const std::string& text) {
  // A label without a buddy would show the marker itself: "&Name" is drawn with an underlined N
  // when there is a buddy, and is reduced to "Name" otherwise.
  label->setText(ToQString(label->buddy() ? text : StripAccessKey(text)));
}

// Copies one control's state to its widgets. An unknown id or a dialog not created yet is ignored.
// Running it twice is harmless, which User and the observer calls rely on.
void DialogRenderer::SyncControl(int id) {
  Item* item = Find(id);
  if (!item || !dialog_.IsCreated() || !dialog_.HasControl(id)) return;
  const ui::Control& c = dialog_.Ctl(id);
  ApplyingScope scope(applying_);
  SyncVisibility(*item);
  // Qt disables a group box's children with it, but in the model each control has its own flag, so
  // the group box is left enabled.
  if (item->kind() != ControlKind::GroupBox) item->widget->setEnabled(c.enabled);
  if (item->filter) item->filter->setEnabled(c.enabled);
  if (item->label) SetLabelText(item->label, item->tmpl->label);
  if (item->suffix) SetLabelText(item->suffix, item->tmpl->suffix);

  switch (item->kind()) {
    case ControlKind::GroupBox:
      static_cast<QGroupBox*>(item->widget)->setTitle(ToQString(c.text));
      break;
    case ControlKind::Static:
      if (!(item->tmpl->style & ui::kProgramIcon))
        SetLabelText(static_cast<QLabel*>(item->widget), c.text);
      break;
    case ControlKind::Button:
      static_cast<QPushButton*>(item->widget)->setText(ToQString(c.text));
      break;
    case ControlKind::CheckBox: {
      auto* box = static_cast<QCheckBox*>(item->widget);
      box->setText(ToQString(c.text));
      if (c.check == 2) box->setTristate(true);
      // 2 shows as partly checked, 0 as unchecked and any other value as checked.
      box->setCheckState(c.check == 2 ? Qt::PartiallyChecked
                                      : (c.check ? Qt::Checked : Qt::Unchecked));
      break;
    }
    case ControlKind::RadioButton: {
      auto* radio = static_cast<QRadioButton*>(item->widget);
      radio->setText(ToQString(c.text));
      radio->setChecked(c.check != 0);
      break;
    }
    case ControlKind::Edit:
      if (auto* line = qobject_cast<QLineEdit*>(item->widget)) {
        QString text = ToQString(c.text);
        // A limit of 0 means none, and Qt's default length is used. A text set by the model may be
        // longer than its limit; setMaxLength would cut it, so with limit 10 and 12 bytes of text
        // the maximum becomes 12.
        int limit = c.limit ? static_cast<int>(std::max(c.limit, c.text.size())) : 32767;
        line->setMaxLength(limit);
        // Setting the text moves the cursor to the end. This runs after every keystroke, so an
        // equal text is left alone, or typing in the middle would be impossible.
        if (line->text() != text) line->setText(text);
      } else if (auto* multi = qobject_cast<QPlainTextEdit*>(item->widget)) {
        QString text = ToWidgetLines(c.text);
        // Compared for the same reason; replacing the text would also drop the undo history.
        if (multi->toPlainText() != text) multi->setPlainText(text);
      }
      break;
    case ControlKind::DropDownList:
    case ControlKind::ComboBox: {
      auto* combo = static_cast<QComboBox*>(item->widget);
      // The entries are compared one by one only when their number agrees, and the first
      // difference ends the loop.
      bool same = combo->count() == static_cast<int>(c.items.size());
      for (int i = 0; same && i < combo->count(); ++i)
        same = combo->itemText(i) == ToQString(c.items[i]);
      if (!same) {
        // All entries in one insertion: a list of thousands of addresses goes in at once.
        QStringList entries;
        entries.reserve(static_cast<qsizetype>(c.items.size()));
        for (const std::string& entry : c.items) entries.append(ToQString(entry));
        // The old entries go first and the size policy is set before the new ones arrive, so no
        // long list is measured in between.
        combo->clear();
        // Fixed-width drop-downs keep their width.
        if (combo->maximumWidth() == QWIDGETSIZE_MAX) SizeToLongestEntries(combo, c.items);
        combo->addItems(entries);
      }
      // Filling an empty combo can select its first entry, so the model's choice is set after the
      // entries; -1 selects none.
      if (combo->currentIndex() != c.cur_sel) combo->setCurrentIndex(c.cur_sel);
      // Has to follow the index, since choosing an entry overwrites the text of an editable combo.
      if (combo->isEditable() && combo->currentText() != ToQString(c.text))
        combo->setEditText(ToQString(c.text));
      break;
    }
    case ControlKind::ProgressBar: {
      auto* bar = static_cast<QProgressBar*>(item->widget);
      // The ends may come in either order; std::clamp needs the lower one first. In a range of 0
      // to 100 a position of 120 shows as 100.
      int low = std::min(c.range_min, c.range_max), high = std::max(c.range_min, c.range_max);
      bar->setRange(low, high);
      bar->setValue(std::clamp(c.pos, low, high));
      break;
    }
    // Rows, columns and selection go through the table and the list callbacks, not through here.
    case ControlKind::ReportList:
    case ControlKind::ListBox:
      break;
  }
}

void DialogRenderer::SyncVisibility(Item& item) {
  // Stacked controls cannot be shown one by one: the stack shows a single page, chosen from the
  // state of all its members.
  if (item.unit && item.unit->stacked()) return SyncStack(*item.unit);
  // kHidden in the template wins over the model's visible flag.
  bool visible = !(item.tmpl->style & ui::kHidden) && dialog_.Ctl(item.id()).visible;
  item.widget->setVisible(visible);
  if (item.holder) item.holder->setVisible(visible);
  if (item.label) item.label->setVisible(visible);
  if (item.suffix) item.suffix->setVisible(visible);
}

// Shows the first visible member in template order: with the states hidden, visible, visible it is
// index 1. With none visible the page stays as it was and the stacks themselves are hidden.
void DialogRenderer::SyncStack(Unit& unit) {
  int shown = -1;
  for (size_t i = 0; i < unit.members.size() && shown < 0; ++i) {
    const Item* m = unit.members[i];
    if (!(m->tmpl->style & ui::kHidden) && dialog_.Ctl(m->id()).visible)
      shown = static_cast<int>(i);
  }
  for (QStackedWidget* stack : {unit.fields, unit.labels, unit.suffixes}) {
    if (!stack) continue;
    if (shown >= 0) stack->setCurrentIndex(shown);
    stack->setVisible(shown >= 0);
  }
}

void DialogRenderer::SyncColumns(Item& item) {
  auto* tree = qobject_cast<QTreeView*>(item.view);
  // A list box has no header, so there is nothing to size.
  if (!tree) return;
  const ui::ReportListModel& list = dialog_.Ctl(item.id()).list;
  for (int c = 0; c < list.ColumnCount(); ++c) tree->header()->resizeSection(c, list.Column(c).width);
}

void DialogRenderer::SyncSelection(Item& item) {
  ApplyingScope scope(applying_);
  const ui::ReportListModel& list = dialog_.Ctl(item.id()).list;
  ReportTableModel* model = item.table;
  // Only the selected rows are visited (the list knows where they lie): a list of
  // 1,000,000 rows is not walked row by row.
  const std::vector<int> selected_rows = list.SelectedRows();
  // A selected row stays in the view even when the filter does not match it; otherwise the user
  // could not see what is selected.
  if (model->Filtered()) model->Show(selected_rows);
  const int last_column = model->columnCount() - 1;
  // Runs of adjacent view rows, in view order (view rows follow the list's order).
  std::vector<int> views;
  views.reserve(selected_rows.size());
  for (int r : selected_rows)
    if (int v = model->ViewRow(r); v >= 0) views.push_back(v);
  QItemSelection selection;
  // View rows 3, 4, 5 and 9 become two ranges, 3 to 5 and 9 alone. A large selection thus reaches
  // Qt as few ranges instead of one for each row.
  for (size_t i = 0; i < views.size();) {
    size_t end = i;
    while (end + 1 < views.size() && views[end + 1] == views[end] + 1) ++end;
    selection.select(model->index(views[i], 0), model->index(views[end], last_column));
    i = end + 1;
  }
  QItemSelectionModel* sm = item.view->selectionModel();
  // The old selection is replaced in a single step, so the view never passes through an empty one.
  sm->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  int focused = model->ViewRow(list.FocusedRow());
  // NoUpdate moves the current row without touching the selection just set.
  if (focused >= 0) sm->setCurrentIndex(model->index(focused, 0), QItemSelectionModel::NoUpdate);
}

// Brings the selection of the rows first to last in line and leaves the others as they are.
void DialogRenderer::SyncSelectionRows(Item& item, int first, int last) {
  ApplyingScope scope(applying_);
  const ui::ReportListModel& list = dialog_.Ctl(item.id()).list;
  QItemSelectionModel* sm = item.view->selectionModel();
  ReportTableModel* model = item.table;
  first = std::max(first, 0);
  // The range is cut to the rows there are: in a list of 10, rows 8 to 20 become 8 to 9, and in an
  // empty list the loops do not run.
  last = std::min(last, list.RowCount() - 1);
  if (model->Filtered()) {
    std::vector<int> hidden_selected;
    for (int r = first; r <= last; ++r)
      if (list.IsSelected(r) && model->ViewRow(r) < 0) hidden_selected.push_back(r);
    // All hidden rows are collected before this one call, because showing rows moves the view rows
    // that ViewRow returns.
    model->Show(hidden_selected);
  }
  for (int r = first; r <= last; ++r) {
    const int v = model->ViewRow(r);
    if (v < 0) continue;
    bool want = list.IsSelected(r);
    // Rows already right are skipped, so the view gets no needless selection changes.
    if (sm->isRowSelected(v, {}) == want) continue;
    auto flags = (want ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                 QItemSelectionModel::Rows;
    sm->select(model->index(v, 0), flags);
  }
}

// The filter is the view's alone: the list, its selection and the page are left as they
// are, and nothing is reported to the page.
void DialogRenderer::ApplyFilter(Item& item, const QString& text) {
  ApplyingScope scope(applying_);
  const bool single_byte =
      std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xff; });
  // A text with a character above 0xff is never turned into bytes; it matches no row.
  RowFilter filter = single_byte ? RowFilter(ToBytes(text)) : RowFilter::NoRow();
  // Resetting the model resets the header: the columns keep the widths they had.
  auto* tree = qobject_cast<QTreeView*>(item.view);
  std::vector<int> widths;
  if (tree)
    for (int c = 0; c < tree->header()->count(); ++c)
      widths.push_back(tree->header()->sectionSize(c));
  // The reset also drops the view's selection, which SyncSelection puts back below. It shows the
  // selected rows again even if the new filter leaves them out.
  item.table->SetFilter(std::move(filter));
  if (tree)
    for (int c = 0; c < static_cast<int>(widths.size()); ++c)
      tree->header()->resizeSection(c, widths[c]);
  SyncSelection(item);
  QModelIndex current = item.view->selectionModel()->currentIndex();
  // The rows around it have changed, so the current row may have left the visible part.
  if (current.isValid()) item.view->scrollTo(current);
}

void DialogRenderer::ControlChanged(int id) { SyncControl(id); }

void DialogRenderer::ListReset(int id) {
  Item* item = Find(id);
  if (!item || !item->table) return;
  ApplyingScope scope(applying_);
  // As in SyncAll, widths and selection can only be restored after the reset.
  item->table->Reset();
  SyncColumns(*item);
  SyncSelection(*item);
}

void DialogRenderer::ListRowsInserted(int id, int first, int count) {
  Item* item = Find(id);
  if (!item || !item->table) return;
  // The guard is needed although no selection is set here: Qt itself adjusts the selection when
  // rows come or go.
  ApplyingScope scope(applying_);
  item->table->RowsInserted(first, count);
}

void DialogRenderer::ListRowsRemoved(int id, int first, int count) {
  Item* item = Find(id);
  if (!item || !item->table) return;
  // Removing a selected row makes Qt raise a selection change, which must not reach the page as
  // the user's doing.
  ApplyingScope scope(applying_);
  item->table->RowsRemoved(first, count);
}

void DialogRenderer::ListRowsChanged(int id, int first, int last) {
  Item* item = Find(id);
  if (!item || !item->table) return;
  ApplyingScope scope(applying_);
  item->table->RowsChanged(first, last);
  // A changed row may also have been selected or deselected in the model.
  SyncSelectionRows(*item, first, last);
}

void DialogRenderer::ListSelectionChanged(int id) {
  Item* item = Find(id);
  if (item && item->table) SyncSelection(*item);
}

void DialogRenderer::EnsureVisible(int id, int row) {
  Item* item = Find(id);
  // A row outside the list is ignored.
  if (!item || !item->table || row < 0 || row >= dialog_.Ctl(id).list.RowCount()) return;
  ApplyingScope scope(applying_);
  // A row that the filter hides is brought into the view first; until then it has no view row to
  // scroll to.
  item->table->Show({row});
  const int v = item->table->ViewRow(row);
  if (v >= 0) item->view->scrollTo(item->table->index(v, 0));
}

void DialogRenderer::FocusRequested(int id) {
  Item* item = Find(id);
  if (!item) return;
  // With this reason a line edit does not select all its text, as it does when reached by Tab.
  item->widget->setFocus(Qt::OtherFocusReason);
  // On a page that scrolls, the field given the focus comes into view.
  for (QWidget* w = root_ ? root_->parentWidget() : nullptr; w; w = w->parentWidget()) {
    if (auto* area = qobject_cast<QScrollArea*>(w)) {
      area->ensureWidgetVisible(item->widget);
      break;
    }
  }
}

void DialogRenderer::EditSelectionRequested(int id, int start, int end) {
  Item* item = Find(id);
  if (!item) return;
  QLineEdit* line = qobject_cast<QLineEdit*>(item->widget);
  // A drop-down list has no line edit, so for it neither branch below does anything.
  if (auto* combo = qobject_cast<QComboBox*>(item->widget)) line = combo->lineEdit();
  if (line) {
    const int length = static_cast<int>(line->text().size());
    if (start < 0) return line->deselect();
    // A negative end means the end of the text. In a text of 5 characters, 0 and -1 select all of
    // it, and 2 and 99 select the last 3.
    if (end < 0 || end > length) end = length;
    start = std::min(start, length);
    // An end before the start gives an empty selection, not a negative length.
    line->setSelection(start, std::max(end - start, 0));
  } else if (auto* multi = qobject_cast<QPlainTextEdit*>(item->widget)) {
    QTextCursor cursor = multi->textCursor();
    const int length = static_cast<int>(multi->toPlainText().size());
    // A negative start clears the selection and leaves the cursor where it is.
    if (start < 0) start = end = cursor.position();
    if (end < 0 || end > length) end = length;
    // The first position sets both anchor and cursor; the second moves the cursor alone and so
    // spans the selection.
    cursor.setPosition(std::min(start, length));
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    multi->setTextCursor(cursor);
  }
}

void DialogRenderer::Redraw(int id) {
  Item* item = Find(id);
  if (!item) return;
  // A visible widget is painted before this returns, so progress shows even while the event loop
  // is kept waiting. A hidden one is only marked for painting.
  if (item->widget->isVisible())
    item->widget->repaint();
  else
    item->widget->update();
}

void DialogRenderer::DialogEnded(int result) {
  // The callback is optional; without one the end of the dialog changes nothing here.
  if (on_ended_) on_ended_(result);
}

}  // namespace tovik
