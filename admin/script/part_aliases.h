// The document's part "aliases": the Aliasing page's list, each alias with the address it
// stands for.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "admin/script/document_reader.h"

namespace tovik::script {

class SiteEdit;

// An alias as the document and `alias list --json` give it.
nlohmann::ordered_json AliasJson(const tovik::AliasEntry& entry);

bool ReadAliasesPart(DocumentReader& in, const nlohmann::ordered_json& value, Document& document);
nlohmann::ordered_json TakeAliasesPart(SiteEdit& site);
bool MakeAliasesPart(SiteEdit& site, const Document& document);

}  // namespace tovik::script
