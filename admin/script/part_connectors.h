// The document's part "connectors": the POP connectors and the outbound settings.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "admin/script/document_reader.h"

namespace tovik::script {

class SiteEdit;

bool ReadConnectorsPart(DocumentReader& in, const nlohmann::ordered_json& value, Document& document);
nlohmann::ordered_json TakeConnectorsPart(SiteEdit& site);
bool MakeConnectorsPart(SiteEdit& site, const Document& document);

}  // namespace tovik::script
