#include "admin/script/site_document.h"

#include <iostream>
#include <nlohmann/json.hpp>

#include "admin/script/document_parts.h"
#include "admin/script/part_aliases.h"
#include "admin/script/part_autocc.h"
#include "admin/script/part_connectors.h"
#include "admin/script/part_domains.h"
#include "admin/script/part_parsing.h"
#include "admin/script/part_replacement.h"
#include "admin/script/part_responders.h"
#include "admin/script/part_schedule.h"
#include "admin/script/part_settings.h"
#include "admin/script/part_users.h"

namespace tovik::script {
namespace {

using Json = nlohmann::ordered_json;
using D = Document;

constexpr DocumentPart kParts[] = {
    {"settings", &D::has_settings, &ReadSettingsPart, &TakeSettingsPart, &MakeSettingsPart},
    {"users", &D::has_users, &ReadUsersPart, &TakeUsersPart, &MakeUsersPart},
    {"aliases", &D::has_aliases, &ReadAliasesPart, &TakeAliasesPart, &MakeAliasesPart},
    {"parsing_rules", &D::has_parsing, &ReadParsingPart, &TakeParsingPart, &MakeParsingPart},
    {"replacement_rules", &D::has_replacement, &ReadReplacementPart, &TakeReplacementPart,
     &MakeReplacementPart},
    {"domains", &D::has_domains, &ReadDomainsPart, &TakeDomainsPart, &MakeDomainsPart},
    {"schedule", &D::has_schedule, &ReadSchedulePart, &TakeSchedulePart, &MakeSchedulePart},
    {"autocc", &D::has_autocc, &ReadAutoCcPart, &TakeAutoCcPart, &MakeAutoCcPart},
    {"connectors", &D::has_connectors, &ReadConnectorsPart, &TakeConnectorsPart,
     &MakeConnectorsPart},
    {"responders", &D::has_responders, &ReadRespondersPart, &TakeRespondersPart,
     &MakeRespondersPart},
};

// The sheet's order of the pages.
constexpr const DocumentPart* kExported[] = {&kParts[0], &kParts[1], &kParts[2], &kParts[7],
                                             &kParts[9], &kParts[3], &kParts[8], &kParts[5],
                                             &kParts[6], &kParts[4]};

}  // namespace

std::span<const DocumentPart> DocumentParts() { return kParts; }
std::span<const DocumentPart* const> ExportedParts() { return kExported; }

Json ExportDocument(SiteEdit& s) {
  Json doc;
  doc["format"] = kDocumentFormat;
  doc["version"] = kDocumentVersion;
  for (const DocumentPart* part : ExportedParts()) doc[part->key] = part->take(s);
  return doc;
}

bool ImportDocument(SiteEdit& s, const Json& j) {
  Document d;
  std::string fault;
  if (!ReadDocument(j, d, fault)) {
    std::cerr << fault << "\n";
    return false;
  }
  for (const auto& part : DocumentParts())
    if (d.*part.named && !part.make(s, d)) return false;
  return true;
}

}  // namespace tovik::script
