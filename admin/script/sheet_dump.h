// What every page of a sheet holds, as JSON: each page's caption, whether it was set
// up, each control (id, kind, label, text, check, entries, selection, rows) and the
// page's own state. Texts are bytes shown as the Latin-1 characters of their numbers;
// a masked field's text is left out.
#pragma once

#include <nlohmann/json.hpp>

#include "admin/script/headless_admin.h"
#include "ui/property_sheet.h"

namespace tovik::script {

nlohmann::ordered_json DumpSheet(HeadlessAdmin& admin, ui::PropertySheet& sheet);

}  // namespace tovik::script
