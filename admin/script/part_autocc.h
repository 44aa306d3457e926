// The document's part "autocc": the AutoCC page's addresses with their copies.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "admin/script/document_reader.h"

namespace tovik::script {

class SiteEdit;

bool ReadAutoCcPart(DocumentReader& in, const nlohmann::ordered_json& value, Document& document);
nlohmann::ordered_json TakeAutoCcPart(SiteEdit& site);
bool MakeAutoCcPart(SiteEdit& site, const Document& document);

}  // namespace tovik::script
