// The parts of the configuration document, one per page (or pair of lists): what each
// is called in the document, how its values are checked, taken from the pages and made
// on them. ReadDocument, ExportDocument and ImportDocument walk this one list.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <span>

#include "admin/script/document_reader.h"
#include "ui/property_page.h"

namespace tovik::script {

class SiteEdit;

struct DocumentPart {
  const char* key;
  bool Document::*named;  // set when the document names the part
  // Checks the part's value and takes it into the document's records.
  bool (*read)(DocumentReader& in, const nlohmann::ordered_json& value, Document& document);
  // What the pages hold, as the part's value.
  nlohmann::ordered_json (*take)(SiteEdit& site);
  // Makes the page(s) exactly what the part says; false, the reason printed, on refusal.
  bool (*make)(SiteEdit& site, const Document& document);
  // Whether `page` is the part's page; nullptr for the settings, which are on the option
  // pages and, for some keys, the accounts page.
  bool (*is_page)(const ui::PropertyPage& page);
};

// In the order the document is checked and imported.
std::span<const DocumentPart> DocumentParts();
// In the order export writes them: the sheet's.
std::span<const DocumentPart* const> ExportedParts();

}  // namespace tovik::script
