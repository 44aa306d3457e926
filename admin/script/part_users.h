// The document's part "users": the accounts of the accounts page, in list order, each
// with the fields of account_fields.h and the password's stored form.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "admin/script/document_reader.h"

namespace tovik::script {

class SiteEdit;

bool ReadUsersPart(DocumentReader& in, const nlohmann::ordered_json& value, Document& document);
nlohmann::ordered_json TakeUsersPart(SiteEdit& site);
bool MakeUsersPart(SiteEdit& site, const Document& document);

}  // namespace tovik::script
