// The whole configuration as one JSON document, for `export` and `import`: a format
// name and version, the global settings by their TOVIK.DAT key names, and the rows of
// every list page, each list in page order. docs/configuration-document.md describes it and
// docs/configuration-document.schema.json is its JSON Schema.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "admin/script/document_reader.h"
#include "admin/script/site_edit.h"

namespace tovik::script {

// What the pages hold, as the document.
nlohmann::ordered_json ExportDocument(SiteEdit& site);

// The pages of the parts `document` names (a settings part: the pages of its keys),
// for an import that sets up only those.
PagesUsed DocumentPages(const nlohmann::ordered_json& document);

// Makes each part the document names exactly what it says, through the pages. False,
// the document path and the reason printed, when the document or a page refuses.
bool ImportDocument(SiteEdit& site, const nlohmann::ordered_json& document);

}  // namespace tovik::script
