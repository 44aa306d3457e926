// The document's part "replacement_rules": the recipient replacement rules in page order.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "admin/script/document_reader.h"

namespace tovik::script {

class SiteEdit;

bool ReadReplacementPart(DocumentReader& in, const nlohmann::ordered_json& value, Document& document);
nlohmann::ordered_json TakeReplacementPart(SiteEdit& site);
bool MakeReplacementPart(SiteEdit& site, const Document& document);

}  // namespace tovik::script
