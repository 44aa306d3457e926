/*
 * Finds a settings key by name and tests whether a value has the written form that key asks for,
 * returning the text of the complaint or an empty string.
 */
#include "admin/script/document_settings.h"

#include "platform/ascii_case.h"

namespace tovik::script {
namespace {

using F = SettingForm;

bool Digits(const std::string& text, size_t from) {
  if (from >= text.size()) return false;
  for (size_t i = from; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

}  // namespace

const SettingKey* FindSettingKey(const std::string& key) {
  for (const auto& k : SettingKeys())
    if (platform::EqualsIgnoringCase(k.name, key)) return &k;
  return nullptr;
}

std::string SettingFormProblem(const SettingKey& key, const std::string& value) {
  switch (key.form) {
    case F::kNumber:
      // "-5" is scanned from index 1 and passes; "-" and "" leave no digit and fail. Length and
      // range are not limited here.
      if (Digits(value, value.rfind('-', 0) == 0 ? 1 : 0)) return {};
      return "expected a decimal number (digits, a '-' before them for a negative one)";
    case F::kPosition:
      // Comparing as text refuses "01" and "+1", and no value can overflow a parse.
      for (int n = key.lowest; n <= key.highest; ++n)
        if (value == std::to_string(n)) return {};
      return "expected a whole number from " + std::to_string(key.lowest) + " to " +
             std::to_string(key.highest);
    case F::kText:
    case F::kYesNo:
    case F::kName:
      break;  // any text; the page says which names it takes
  }
  return {};
}

}  // namespace tovik::script
