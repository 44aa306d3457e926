// The document's part "settings": TOVIK.DAT's keys and values, set through the option
// pages' controls.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "admin/script/document_reader.h"

namespace tovik::script {

class SiteEdit;

bool ReadSettingsPart(DocumentReader& in, const nlohmann::ordered_json& value, Document& document);
nlohmann::ordered_json TakeSettingsPart(SiteEdit& site);
bool MakeSettingsPart(SiteEdit& site, const Document& document);

}  // namespace tovik::script
