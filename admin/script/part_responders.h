// The document's part "responders": the auto responders with their lists and attachments.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "admin/script/document_reader.h"

namespace tovik::script {

class SiteEdit;

bool ReadRespondersPart(DocumentReader& in, const nlohmann::ordered_json& value, Document& document);
nlohmann::ordered_json TakeRespondersPart(SiteEdit& site);
bool MakeRespondersPart(SiteEdit& site, const Document& document);

}  // namespace tovik::script
