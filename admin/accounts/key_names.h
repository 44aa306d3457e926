// Indexed keys: a fixed name followed by the entry's index text, matched by their
// beginning without regard to case.
#pragma once

#include <string>
#include <string_view>

namespace tovik {

// `key` begins with `name` (letters folded) and is longer than it.
bool KeyHasName(std::string_view key, std::string_view name);

// A line the list readers skip on its untrimmed key: empty, or beginning with a space,
// '#', ';' or '['.
bool SkippedKey(std::string_view key);

}  // namespace tovik
