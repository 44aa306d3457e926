// Passwords as the administrators' file keeps them: argon2id hash strings made by
// libsodium, each with its own salt and cost, at the interactive cost (64 MiB, two
// passes) or more.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovik::web {

inline constexpr const char* kPasswordHashPrefix = "$argon2id$";

// The hash string of `password`; nullopt when it cannot be made (no memory).
std::optional<std::string> HashPassword(std::string_view password);

// Whether `password` is the one `hash` was made from. Works out a whole hash, however
// wrong the password: about the same time and memory for any two passwords.
bool VerifyPassword(const std::string& hash, std::string_view password);

}  // namespace tovik::web
