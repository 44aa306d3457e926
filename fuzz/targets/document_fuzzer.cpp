// A configuration document for `tovikctl import`, as a person or a tool may write it:
// parsed and checked whole, the stage before any page is driven. Whatever it holds, no
// exception escapes, and a document taken holds only what the pages can keep as given.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_set>

#include "admin/script/document_parser.h"
#include "admin/script/document_reader.h"
#include "admin/script/json_text.h"
#include "fuzz/fuzz_check.h"
#include "platform/ascii_case.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tovik::script;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  nlohmann::ordered_json json;
  DocumentFault fault;
  if (!ParseDocument(text, json, fault)) {
    FUZZ_CHECK(!fault.text.empty());
    FUZZ_CHECK(text.find('\0') == std::string_view::npos || !fault.at_path);
    return 0;
  }
  FUZZ_CHECK(text.find('\0') == std::string_view::npos);
  // A document taken is the tree the library's own parser builds from it.
  bool same = false;
  try {
    same = json == nlohmann::ordered_json::parse(text);
  } catch (const nlohmann::json::exception&) {
  }
  FUZZ_CHECK(same);
  Document document;
  std::string why;
  if (!ReadDocument(json, document, why)) {
    FUZZ_CHECK(!why.empty());
    return 0;
  }
  std::unordered_set<std::string> logins, stores;
  for (const auto& a : document.users) {
    FUZZ_CHECK(!HoldsTabOrLineBreak(a.login));
    FUZZ_CHECK(logins.insert(platform::ToLowerAscii(a.login)).second);
    if (a.fields.MailStore()) FUZZ_CHECK(stores.insert(MailStoreKey(*a.fields.MailStore())).second);
  }
  for (const auto* rules : {&document.destination_rules, &document.source_rules}) {
    std::unordered_set<std::string> seen;
    for (const auto& r : *rules) FUZZ_CHECK(seen.insert(platform::ToLowerAscii(r)).second);
  }
  std::unordered_set<std::string> criteria, settings;
  for (const auto& r : document.replacement_rules)
    FUZZ_CHECK(criteria.insert(platform::ToLowerAscii(r.criteria)).second);
  for (const auto& [key, value] : document.settings) {
    FUZZ_CHECK(settings.insert(platform::ToLowerAscii(key)).second);
    FUZZ_CHECK(!HoldsTabOrLineBreak(value));
  }
  const auto& t = document.timers;
  if (document.has_schedule)
    FUZZ_CHECK(t.processLocal >= 0 && t.processLocal <= 1439 && t.processRemote >= 0 &&
               t.processRemote <= 1439 && t.maxWaitingMail >= 0 && t.maxWaitingMail <= 100 &&
               t.maxMailAge >= 0 && t.maxMailAge <= 239);
  return 0;
}
