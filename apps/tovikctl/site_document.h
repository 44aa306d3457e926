// The whole configuration as one JSON document, for `export` and `import`: a format
// name and version, the global settings by their TOVIK.DAT key names, and the rows of
// every list page, each list in page order. docs/configuration-document.md describes it and
// docs/configuration-document.schema.json is its JSON Schema.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "apps/tovikctl/document_reader.h"
#include "apps/tovikctl/site_edit.h"

namespace tovikctl {

// What the pages hold, as the document.
nlohmann::ordered_json ExportDocument(SiteEdit& site);

// Makes each part the document names exactly what it says, through the pages. False,
// the document path and the reason printed, when the document or a page refuses.
bool ImportDocument(SiteEdit& site, const nlohmann::ordered_json& document);

}  // namespace tovikctl
