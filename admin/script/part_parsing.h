// The document's part "parsing_rules": the Parsing Rules page's two lists.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "admin/script/document_reader.h"

namespace tovik::script {

class SiteEdit;

bool ReadParsingPart(DocumentReader& in, const nlohmann::ordered_json& value, Document& document);
nlohmann::ordered_json TakeParsingPart(SiteEdit& site);
bool MakeParsingPart(SiteEdit& site, const Document& document);

}  // namespace tovik::script
