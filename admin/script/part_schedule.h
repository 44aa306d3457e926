// The document's part "schedule": the timers and the weekly times of the Scheduling page.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "admin/script/document_reader.h"

namespace tovik::script {

class SiteEdit;

bool ReadSchedulePart(DocumentReader& in, const nlohmann::ordered_json& value, Document& document);
nlohmann::ordered_json TakeSchedulePart(SiteEdit& site);
bool MakeSchedulePart(SiteEdit& site, const Document& document);

}  // namespace tovik::script
