/*
 * Walks a sheet page by page and builds an ordered JSON tree, whose keys stay in the order the
 * code adds them. DumpSheet starts with the site's directories, then adds one object per page; a
 * page that was created also gets its state and its controls, each turned into JSON by
 * DumpControl. The kind of a control decides which fields it gets, and directories, control texts
 * and state values go through BytesToJsonText on the way.
 */
#include "admin/script/sheet_dump.h"

#include <algorithm>

#include "admin/core/admin_page.h"
#include "admin/script/json_text.h"
#include "ui/control.h"

namespace tovik::script {
namespace {

using Json = nlohmann::ordered_json;


// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new kind; without a case here it is shown as "?".
const char* KindName(ui::ControlKind kind) {
  switch (kind) {
    case ui::ControlKind::GroupBox:
      return "group";
    case ui::ControlKind::Static:
      return "static";
    case ui::ControlKind::Edit:
      return "edit";
    case ui::ControlKind::Button:
      return "button";
    case ui::ControlKind::CheckBox:
      return "check";
    case ui::ControlKind::RadioButton:
      return "radio";
    case ui::ControlKind::DropDownList:
      return "dropdown";
    case ui::ControlKind::ComboBox:
      return "combo";
    case ui::ControlKind::ReportList:
      return "list";
    case ui::ControlKind::ListBox:
      return "listbox";
    case ui::ControlKind::ProgressBar:
      return "progress";
  }
  return "?";
}

// tmpl is dereferenced without a test, so the control must have its template.
Json DumpControl(const ui::Control& c) {
  Json j;
  j["id"] = c.id();
  j["kind"] = KindName(c.kind());
  const auto& t = *c.tmpl;
  if (!t.label.empty()) j["label"] = BytesToJsonText(t.label);
  switch (c.kind()) {
    case ui::ControlKind::GroupBox:
    case ui::ControlKind::Static:
    case ui::ControlKind::Button:
      j["text"] = BytesToJsonText(c.text);
      break;
    case ui::ControlKind::Edit:
      // A masked field holds a password: its text is not shown.
      if (t.style & ui::kPassword)
        j["masked"] = true;
      else
        j["text"] = BytesToJsonText(c.text);
      break;
    case ui::ControlKind::CheckBox:
    case ui::ControlKind::RadioButton:
      j["text"] = BytesToJsonText(c.text);
      // Any nonzero check counts as checked: 1 and 2 both give true.
      j["checked"] = c.check != 0;
      break;
    case ui::ControlKind::DropDownList:
    case ui::ControlKind::ComboBox: {
      Json items = Json::array();
      for (const auto& i : c.items) items.push_back(BytesToJsonText(i));
      j["items"] = items;
      j["selection"] = c.cur_sel;
      if (c.kind() == ui::ControlKind::ComboBox) j["text"] = BytesToJsonText(c.text);
      break;
    }
    case ui::ControlKind::ReportList:
    case ui::ControlKind::ListBox: {
      Json columns = Json::array();
      for (int i = 0; i < c.list.ColumnCount(); ++i)
        columns.push_back(BytesToJsonText(c.list.Column(i).header));
      j["columns"] = columns;
      Json rows = Json::array();
      // A list without columns still shows one cell per row: 0 columns and 3 rows give three
      // arrays of one text.
      int width = std::max(1, c.list.ColumnCount());
      for (int r = 0; r < c.list.RowCount(); ++r) {
        Json row = Json::array();
        for (int col = 0; col < width; ++col) row.push_back(BytesToJsonText(c.list.Text(r, col)));
        rows.push_back(row);
      }
      j["rows"] = rows;
      j["selected"] = c.list.SelectedRows();
      break;
    }
    case ui::ControlKind::ProgressBar:
      j["position"] = c.pos;
      break;
  }
  // Written only when false, so a missing key means true.
  if (!c.visible) j["visible"] = false;
  if (!c.enabled) j["enabled"] = false;
  return j;
}

}  // namespace

Json DumpSheet(HeadlessAdmin& admin, ui::PropertySheet& sheet) {
  Json out;
  const auto& dirs = admin.app().dirs();
  out["base"] = BytesToJsonText(dirs.base);
  out["config"] = BytesToJsonText(dirs.config);
  out["users"] = BytesToJsonText(dirs.users);
  Json pages = Json::array();
  for (int i = 0; i < sheet.PageCount(); ++i) {
    // The cast is unchecked, so every page of the sheet must be an AdminPage.
    auto& page = static_cast<tovik::AdminPage&>(sheet.Page(i));
    Json p;
    p["caption"] = page.Caption();
    p["created"] = page.IsCreated();
    // A page not created has no "controls" key, while a created page without controls has an empty
    // array.
    if (page.IsCreated()) {
      Json controls = Json::array();
      for (const auto& c : page.Controls()) controls.push_back(DumpControl(*c));
      p["controls"] = controls;
      Json state = Json::object();
      for (const auto& [k, v] : page.DumpState()) state[k] = BytesToJsonText(v);
      if (!state.empty()) p["state"] = state;
    }
    pages.push_back(p);
  }
  out["pages"] = pages;
  return out;
}

}  // namespace tovik::script
