// Base32 of RFC 4648 (A-Z, 2-7, no padding): how second-factor secrets are written in
// the administrators' file and handed to authenticator apps.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovik::web {

std::string Base32Encode(std::string_view bytes);
// The bytes of `text` (upper-case letters and 2-7, no padding, no spaces); nullopt for
// anything else, including a length no encoding has or unused bits that are not zero.
std::optional<std::string> Base32Decode(std::string_view text);

}  // namespace tovik::web
