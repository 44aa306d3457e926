// The keys of a configuration document's "settings" (TOVIK.DAT's keys) and the form of
// each value, as the document's schema gives them. The value's own check is the page's.
#pragma once

#include <string>
#include <vector>

namespace tovik::script {

enum class SettingForm {
  kText,      // any single-line text
  kYesNo,     // "Yes" or "No"
  kName,      // the name of a choice ("Information", "Append" ...)
  kNumber,    // a decimal number: an optional '-' and digits
  kPosition,  // the position of an entry in the page's list, in its shortest decimal form
};

struct SettingKey {
  const char* name;  // as TOVIK.DAT writes it
  SettingForm form;
  int lowest = 0, highest = 0;  // kPosition: the positions offered
};

// Every key in TOVIK.DAT's order, each with the form its control takes (the option
// keys' table, which says which control edits it, is the one list of them).
const std::vector<SettingKey>& SettingKeys();
// The key named `key` without regard to case, or null.
const SettingKey* FindSettingKey(const std::string& key);

// Empty when `value` has the key's form, else what was expected ("expected ...").
std::string SettingFormProblem(const SettingKey& key, const std::string& value);

}  // namespace tovik::script
