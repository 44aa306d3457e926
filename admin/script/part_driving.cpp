/*
 * Works the admin pages through their controls and tells a refusal from the messages the scripted
 * UI has collected: a count that grew during a step means the step was refused.
 */
#include "admin/script/part_driving.h"

#include <iostream>

#include "ui/scripted_ui.h"

namespace tovik::script {

size_t MessagesShown(SiteEdit& s) {
  // The cast is unchecked, so the edit's sheet must be running on a ScriptedUi.
  return static_cast<ui::ScriptedUi&>(s.sheet().ui()).messages().size();
}

bool Watched(SiteEdit& s, const std::string& path, const std::function<void()>& clicks) {
  size_t shown = MessagesShown(s);
  clicks();
  if (MessagesShown(s) == shown) return true;
  std::cerr << "import: refused at " << path << "\n";
  return false;
}

void RemoveAllRows(ui::Dialog& page, int list_id, int remove_id) {
  auto& list = page.List(list_id);
  // With an empty list, Remove is not pressed without a selection.
  if (list.RowCount() == 0) return;
  std::vector<int> all(static_cast<size_t>(list.RowCount()));
  for (int i = 0; i < list.RowCount(); ++i) all[static_cast<size_t>(i)] = i;
  page.UserSelectRows(list_id, all);
  page.UserClick(remove_id);
}

bool FileKept(const tovik::AdminPage& page) {
  // Either sign is enough: the flag "kept", or a "file" text beginning with "cut short".
  for (const auto& [key, value] : page.DumpState())
    if ((key == "kept" && value == "1") || (key == "file" && value.rfind("cut short", 0) == 0))
      return true;
  return false;
}

bool RefuseKept(SiteEdit& s, const tovik::AdminPage& page, const std::string& part) {
  return s.Refuse(part, page.Caption() + ": its file was not read whole, so it is not rewritten");
}

std::string At(const std::string& name, size_t index) {
  return name + "[" + std::to_string(index) + "]";
}

}  // namespace tovik::script
