/*
 * Matches keys by prefix; the strict size comparison refuses a bare name, so some index text must
 * follow it.
 */
#include "admin/accounts/key_names.h"

#include "admin/core/config_syntax.h"

namespace tovik {

bool KeyHasName(std::string_view key, std::string_view name) {
  return key.size() > name.size() && KeyEquals(key.substr(0, name.size()), name);
}

bool SkippedKey(std::string_view key) {
  return key.empty() || key[0] == ' ' || key[0] == '#' || key[0] == ';' || key[0] == '[';
}

}  // namespace tovik
