// Dialog templates: every control of a dialog by its numeric id, with its kind, texts,
// frame, style and place in the tab order (the order of the list). A renderer builds
// its widgets from a template; the model builds the control states from it.
#pragma once

#include <string>
#include <vector>

namespace ui {

enum class ControlKind {
  GroupBox,      // a frame with a caption around the controls that name it as group
  Static,        // a line of text
  Edit,          // single- or multi-line edit field
  Button,        // push button
  CheckBox,
  RadioButton,   // consecutive radio buttons form one group (kGroupStart begins a new one)
  DropDownList,  // choose one entry; no typing
  ComboBox,      // drop-down with an edit field
  ReportList,    // list view in report style: columns, rows, selection, item data
  ListBox,       // a plain list of lines
  ProgressBar,
};

// Style flags.
enum : unsigned {
  kReadOnly = 1u << 0,
  kPassword = 1u << 1,        // characters hidden
  kMultiLine = 1u << 2,
  kHidden = 1u << 3,          // never shown
  kMultiSelect = 1u << 4,     // lists: several rows may be selected
  kNoColumnHeader = 1u << 5,
  kSorted = 1u << 6,          // lists and combo boxes keep their entries sorted
  kDefaultButton = 1u << 7,
  kSameRow = 1u << 8,         // layout: placed on the row of the control before it
  kGroupStart = 1u << 9,      // radio buttons: this one begins a new group
  kDisabled = 1u << 10,
  kNoTabStop = 1u << 11,
  kShowSelectionAlways = 1u << 12,
  kWantReturn = 1u << 13,     // multi-line edits: Enter starts a new line
  kStretch = 1u << 14,        // layout: takes the spare height of its frame
  kStacked = 1u << 15,        // layout: shares the place of the control before it
  kProgramIcon = 1u << 16,    // statics: show the program's icon instead of the text
  kWrapLines = 1u << 17,      // multi-line edits: long lines wrap on screen only
};

struct ControlTemplate {
  int id = 0;
  ControlKind kind = ControlKind::Static;
  std::string text;    // caption of buttons, boxes and statics; initial text of edits
  std::string label;   // text shown before an edit, list or combo box (access key with '&')
  std::string suffix;  // text shown after the field on the same row
  int group = 0;       // id of the group box that frames it (0: none)
  unsigned style = 0;
  int width = 0;       // preferred width in pixels (0: automatic)
  int height = 0;      // preferred height in pixels for lists and multi-line edits
  std::vector<std::string> items;  // initial entries of drop-down lists and combo boxes

  // Fluent modifiers, so templates read as tables.
  ControlTemplate& In(int group_id) { group = group_id; return *this; }
  ControlTemplate& Style(unsigned s) { style |= s; return *this; }
  ControlTemplate& Suffix(std::string s) { suffix = std::move(s); return *this; }
  ControlTemplate& Label(std::string s) { label = std::move(s); return *this; }
  ControlTemplate& Width(int w) { width = w; return *this; }
  ControlTemplate& Height(int h) { height = h; return *this; }
  ControlTemplate& SameRow() { style |= kSameRow; return *this; }
};

ControlTemplate GroupBox(int id, std::string caption);
ControlTemplate StaticText(int id, std::string text);
ControlTemplate EditField(int id, std::string label, unsigned style = 0);
ControlTemplate PushButton(int id, std::string caption, unsigned style = 0);
ControlTemplate CheckBox(int id, std::string caption, unsigned style = 0);
ControlTemplate RadioButton(int id, std::string caption, unsigned style = 0);
ControlTemplate DropDownList(int id, std::string label, std::vector<std::string> items = {});
ControlTemplate ComboBox(int id, std::string label, unsigned style = 0);
ControlTemplate ReportList(int id, unsigned style = 0);
ControlTemplate ListBox(int id, unsigned style = 0);
ControlTemplate ProgressBar(int id);

// A command the window's system menu offers below a separator (an "About" item). The
// renderer shows it where the platform lets a window carry its own commands.
struct MenuCommand {
  int id = 0;
  std::string text;  // access key with '&'
};

struct DialogTemplate {
  int id = 0;
  std::string caption;
  std::vector<ControlTemplate> controls;  // in tab order
  int width = 0;                          // preferred width in pixels (0: automatic)
  std::vector<MenuCommand> system_menu;   // in menu order

  const ControlTemplate* Find(int control_id) const;
};

// The standard command ids of dialog buttons.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

}  // namespace ui
