/*
 * Maps between the pages and the JSON document through one table, where each part has its key, its
 * flag in Document, its read, take and make functions and a test for its page. Export calls take
 * in the sheet's order; import reads the whole document first, then calls make in the table's
 * order for the parts it names. DocumentPages uses the same table to tell which pages such an
 * import needs.
 */
#include "admin/script/site_document.h"

#include <iostream>
#include <nlohmann/json.hpp>

#include "admin/accounts/accounts_page.h"
#include "admin/accounts/alias_page.h"
#include "admin/accounts/autocc_page.h"
#include "admin/accounts/parser_page.h"
#include "admin/routing/connect_page.h"
#include "admin/routing/domain_page.h"
#include "admin/routing/replacement_page.h"
#include "admin/routing/responders_page.h"
#include "admin/routing/schedule_page.h"
#include "admin/script/document_parts.h"
#include "admin/script/option_keys.h"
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

// Gives the table a plain function pointer for each page class; a class derived from P matches
// too.
template <class P>
bool IsPage(const ui::PropertyPage& page) {
  return dynamic_cast<const P*>(&page) != nullptr;
}

// kExported picks rows by index, so after inserting or moving a row here its indices must be
// adjusted. The settings row has no page test, as its pages depend on the keys it holds.
constexpr DocumentPart kParts[] = {
    {"settings", &D::has_settings, &ReadSettingsPart, &TakeSettingsPart, &MakeSettingsPart,
     nullptr},
    {"users", &D::has_users, &ReadUsersPart, &TakeUsersPart, &MakeUsersPart,
     &IsPage<tovik::CPropPageAccounts>},
    {"aliases", &D::has_aliases, &ReadAliasesPart, &TakeAliasesPart, &MakeAliasesPart,
     &IsPage<tovik::CPropPageAlias>},
    {"parsing_rules", &D::has_parsing, &ReadParsingPart, &TakeParsingPart, &MakeParsingPart,
     &IsPage<tovik::CProgPageParser>},
    {"replacement_rules", &D::has_replacement, &ReadReplacementPart, &TakeReplacementPart,
     &MakeReplacementPart, &IsPage<tovik::CPropPageReplacement>},
    {"domains", &D::has_domains, &ReadDomainsPart, &TakeDomainsPart, &MakeDomainsPart,
     &IsPage<tovik::CPropPageDomain>},
    {"schedule", &D::has_schedule, &ReadSchedulePart, &TakeSchedulePart, &MakeSchedulePart,
     &IsPage<tovik::CPropPageSchedule>},
    {"autocc", &D::has_autocc, &ReadAutoCcPart, &TakeAutoCcPart, &MakeAutoCcPart,
     &IsPage<tovik::CPropPageAutoCC>},
    {"connectors", &D::has_connectors, &ReadConnectorsPart, &TakeConnectorsPart,
     &MakeConnectorsPart, &IsPage<tovik::CPropPageConnect>},
    {"responders", &D::has_responders, &ReadRespondersPart, &TakeRespondersPart,
     &MakeRespondersPart, &IsPage<tovik::CPropPageResponders>},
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

// Works on the raw JSON, so it allows for wrong shapes: a document that is no object chooses no
// page. PagesOf<>() says so because its empty fold is false, while an empty PagesUsed would mean
// every page.
PagesUsed DocumentPages(const Json& document) {
  if (!document.is_object()) return PagesOf<>();
  std::vector<bool (*)(const ui::PropertyPage&)> named;
  PagesUsed settings = PagesOf<>();
  for (const auto& part : DocumentParts()) {
    auto it = document.find(part.key);
    if (it == document.end()) continue;
    if (part.is_page) {
      named.push_back(part.is_page);
      continue;
    }
    std::vector<std::string> keys;
    if (it->is_object())
      for (const auto& item : it->items()) keys.push_back(item.key());
    settings = OptionKeyPages(keys);
  }
  // Captured by copy, as the test is called after these locals are gone.
  return [named, settings](const ui::PropertyPage& page) {
    for (auto is_page : named)
      if (is_page(page)) return true;
    return settings(page);
  };
}

// A fault in the document is found before any page is touched. When a make refuses, the parts made
// before it stay in the pages; RunSiteEdit cancels the sheet when its edit returns false.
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
