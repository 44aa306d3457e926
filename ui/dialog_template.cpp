/*
 * Builds control descriptions for dialog templates and looks them up by id. Each factory passes
 * its arguments through Make, which decides which field receives which string; the fluent
 * modifiers of ControlTemplate then refine the returned value before it joins a template's list.
 */
#include "ui/dialog_template.h"

namespace ui {
namespace {

// Fields without a parameter keep their defaults, so a new control has no frame (group 0) and
// automatic size until In, Width or Height sets them.
ControlTemplate Make(int id, ControlKind kind, std::string text, std::string label,
                     unsigned style) {
  ControlTemplate t;
  t.id = id;
  t.kind = kind;
  t.text = std::move(text);
  t.label = std::move(label);
  t.style = style;
  return t;
}

}  // namespace

ControlTemplate GroupBox(int id, std::string caption) {
  return Make(id, ControlKind::GroupBox, std::move(caption), {}, 0);
}
ControlTemplate StaticText(int id, std::string text) {
  return Make(id, ControlKind::Static, std::move(text), {}, 0);
}
ControlTemplate EditField(int id, std::string label, unsigned style) {
  // The string goes to label, not text: an edit field starts empty.
  return Make(id, ControlKind::Edit, {}, std::move(label), style);
}
ControlTemplate PushButton(int id, std::string caption, unsigned style) {
  return Make(id, ControlKind::Button, std::move(caption), {}, style);
}
ControlTemplate CheckBox(int id, std::string caption, unsigned style) {
  return Make(id, ControlKind::CheckBox, std::move(caption), {}, style);
}
ControlTemplate RadioButton(int id, std::string caption, unsigned style) {
  return Make(id, ControlKind::RadioButton, std::move(caption), {}, style);
}
ControlTemplate DropDownList(int id, std::string label, std::vector<std::string> items) {
  ControlTemplate t = Make(id, ControlKind::DropDownList, {}, std::move(label), 0);
  t.items = std::move(items);
  return t;
}
ControlTemplate ComboBox(int id, std::string label, unsigned style) {
  return Make(id, ControlKind::ComboBox, {}, std::move(label), style);
}
ControlTemplate ReportList(int id, unsigned style) {
  return Make(id, ControlKind::ReportList, {}, {}, style);
}
ControlTemplate ListBox(int id, unsigned style) {
  return Make(id, ControlKind::ListBox, {}, {}, style);
}
ControlTemplate ProgressBar(int id) { return Make(id, ControlKind::ProgressBar, {}, {}, 0); }

// Scans in tab order, so the first of two equal ids wins. The pointer refers into `controls` and
// is invalid once that vector reallocates.
const ControlTemplate* DialogTemplate::Find(int control_id) const {
  for (const auto& c : controls)
    if (c.id == control_id) return &c;
  return nullptr;
}

}  // namespace ui
