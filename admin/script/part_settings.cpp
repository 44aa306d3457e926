/*
 * Moves option keys and their values between the document and the option pages. Reading resolves
 * each key and checks the form of its value; import then sets the values in document order and has
 * the active page check each one before the next is set.
 */
#include "admin/script/part_settings.h"

#include <iostream>
#include <nlohmann/json.hpp>
#include <set>

#include "admin/script/document_settings.h"
#include "admin/script/json_text.h"
#include "admin/script/option_keys.h"
#include "admin/script/part_driving.h"

namespace tovik::script {

using Json = nlohmann::ordered_json;

bool ReadSettingsPart(DocumentReader& in, const Json& s, Document& d) {
  if (!s.is_object()) return in.Fail("settings", "expected an object");
  std::set<const SettingKey*> seen;  // keys are matched without regard to case
  for (const auto& [key, value] : s.items()) {
    const std::string path = "settings." + ShownKey(key);
    const SettingKey* k = FindSettingKey(key);
    if (!k) return in.Fail(path, "unknown key '" + ShownKey(key) + "'");
    // Spellings that differ only in case lead to the same SettingKey, so the pointer exposes the
    // repeat.
    if (!seen.insert(k).second) return in.Fail(path, std::string(k->name) + " is given twice");
    std::string text;
    if (!in.Text(value, path, text)) return false;
    std::string problem = SettingFormProblem(*k, text);
    if (!problem.empty()) return in.Fail(path, problem);
    d.settings.emplace_back(key, text);
  }
  return true;
}

Json TakeSettingsPart(SiteEdit& s) {
  Json settings = Json::object();
  for (const auto& [key, value] : OptionValues(s, true)) settings[key] = BytesToJsonText(value);
  return settings;
}

bool MakeSettingsPart(SiteEdit& s, const Document& d) {
  for (const auto& [key, value] : d.settings) {
    const std::string path = "settings." + key;
    size_t shown = MessagesShown(s);
    // The value's check runs at once, so that a refusal names the value.
    bool ok = SetOption(s, key, value, path) && s.sheet().ActivePage()->OnKillActive();
    // Either sign stops the import: a step that returned false, or a message shown although it
    // returned true. Only a message adds the "refused at" line.
    if (!ok || MessagesShown(s) != shown) {
      if (MessagesShown(s) != shown) std::cerr << "import: refused at " << path << "\n";
      return false;
    }
  }
  return true;
}

}  // namespace tovik::script
