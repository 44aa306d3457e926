// The document's part "domains": the hosted and the remote domains.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "admin/script/document_reader.h"

namespace tovik::script {

class SiteEdit;

bool ReadDomainsPart(DocumentReader& in, const nlohmann::ordered_json& value, Document& document);
nlohmann::ordered_json TakeDomainsPart(SiteEdit& site);
bool MakeDomainsPart(SiteEdit& site, const Document& document);

}  // namespace tovik::script
