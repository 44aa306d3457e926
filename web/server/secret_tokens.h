// Unguessable tokens (session identifiers, form tokens) and their comparison.
#pragma once

#include <string>
#include <string_view>

namespace tovik::web {

// 32 random bytes from the system's generator, as 64 lower-case hex digits.
std::string NewSecretToken();

// True when a and b are equal; the time taken does not depend on where they differ.
bool TokensEqual(std::string_view a, std::string_view b);

// HMAC-SHA-256 of `data` under `key`, as hex digits.
std::string SignToken(std::string_view key, std::string_view data);

}  // namespace tovik::web
