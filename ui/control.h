// The state of one control of a live dialog.
#pragma once

#include <string>
#include <vector>

#include "ui/dialog_template.h"
#include "ui/report_list.h"

namespace ui {

struct Control {
  const ControlTemplate* tmpl = nullptr;
  ControlKind kind() const { return tmpl->kind; }
  int id() const { return tmpl->id; }

  std::string text;  // edits, statics, captions; the edit part of a combo box
  int check = 0;     // check boxes and radio buttons: 0 or 1
  bool enabled = true;
  bool visible = true;
  size_t limit = 0;  // edits: most characters the user may type (0: no limit)

  // Drop-down lists and combo boxes.
  std::vector<std::string> items;
  int cur_sel = -1;

  // Report lists and list boxes.
  ReportListModel list;

  // Progress bars.
  int range_min = 0;
  int range_max = 100;
  int pos = 0;
};

}  // namespace ui
