// The administrators' file of tovik-web: who may log in, with what password and second
// factor. A text file, one administrator per line, four fields separated by ':':
//
//   NAME:PASSWORD-HASH:SECOND-FACTOR-SECRET:LAST-CODE-STEP
//
//   NAME            1 to 64 letters, digits, '.', '_' or '-', starting with a letter or
//                   digit; each name once
//   PASSWORD-HASH   an argon2id hash string ("$argon2id$v=19$m=65536,t=2,p=1$...")
//   SECOND-FACTOR-SECRET
//                   the TOTP secret in base32 (A-Z, 2-7), empty for none
//   LAST-CODE-STEP  the 30-second time step of the last code used (decimal, 0 for none):
//                   a code of that step or an earlier one is not taken again
//
// Lines end with LF. Empty lines and lines starting with '#' are skipped; a rewritten
// file has one '#' line at the top saying the above and no other comments.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tovik::web {

inline constexpr size_t kMaxAdminNameLength = 64;

struct AdminRecord {
  std::string name;
  std::string password_hash;
  std::string totp_secret;  // base32; empty: no second factor
  std::uint64_t last_step = 0;

  bool has_second_factor() const { return !totp_secret.empty(); }
  bool operator==(const AdminRecord&) const = default;
};

// Whether `name` has the form of an administrator's name.
bool IsValidAdminName(std::string_view name);
// What names may be, for messages.
inline constexpr const char* kAdminNameRule =
    "names are 1 to 64 letters, digits, '.', '_' or '-', starting with a letter or digit";

// Reads the file's bytes. False, with "line N: problem" in `error`, at the first line
// that is not a valid administrator (no secret is ever quoted).
bool ParseAdminFile(std::string_view bytes, std::vector<AdminRecord>& admins, std::string& error);
std::string FormatAdminFile(const std::vector<AdminRecord>& admins);

// The administrator named `name` exactly; nullptr when there is none.
const AdminRecord* FindAdmin(const std::vector<AdminRecord>& admins, std::string_view name);
AdminRecord* FindAdmin(std::vector<AdminRecord>& admins, std::string_view name);

}  // namespace tovik::web
