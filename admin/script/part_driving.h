// What every part's import does on its page: watch for a refusal while values are typed,
// clear a list, refuse a page whose file was kept at set-up.
#pragma once

#include <functional>
#include <string>

#include "admin/core/admin_page.h"
#include "admin/script/site_edit.h"

namespace tovik::script {

// Messages the pages have shown so far.
size_t MessagesShown(SiteEdit& site);

// Runs `clicks`; a message shown meanwhile is a refusal of the value at `path`: false,
// "import: refused at PATH" printed.
bool Watched(SiteEdit& site, const std::string& path, const std::function<void()>& clicks);

// Selects every row of a list and presses its Remove button.
void RemoveAllRows(ui::Dialog& page, int list_id, int remove_id);

// The page kept its file at set-up (it was read only in part) and says so in its state.
bool FileKept(const tovik::AdminPage& page);
// The refusal of such a page, for the document's part `part`.
bool RefuseKept(SiteEdit& site, const tovik::AdminPage& page, const std::string& part);

// "NAME[INDEX]", the path of a list's entry.
std::string At(const std::string& name, size_t index);

}  // namespace tovik::script
