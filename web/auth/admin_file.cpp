/*
 * Turns the administrators' text into records and back, without touching the disk. ParseAdminFile
 * cuts the bytes into lines, ParseLine splits and checks the four fields, and FindAdmin catches a
 * repeated name. Reading is all or nothing: one bad line empties the list.
 */
#include "web/auth/admin_file.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "web/auth/base32.h"
#include "web/auth/password_hash.h"

namespace tovik::web {
namespace {

constexpr const char* kHeading =
    "# tovik-web administrators: NAME:PASSWORD-HASH:SECOND-FACTOR-SECRET:LAST-CODE-STEP\n";
// RFC 4226 asks for secrets of at least 128 bits.
constexpr size_t kMinSecretBytes = 16;

bool IsAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A hash string: the argon2id prefix, then printable ASCII without ':' or spaces.
bool IsValidHash(std::string_view hash) {
  if (!hash.starts_with(kPasswordHashPrefix)) return false;
  return std::all_of(hash.begin(), hash.end(), [](char c) { return c > ' ' && c < 0x7f && c != ':'; });
}

// Empty passes, as it stands for no second factor. The 16 bytes are 128 bits, so the shortest
// secret taken has 26 digits (25 hold only 125 bits).
bool IsValidSecret(std::string_view secret) {
  if (secret.empty()) return true;
  auto bytes = Base32Decode(secret);
  return bytes && bytes->size() >= kMinSecretBytes;
}

bool ParseStep(std::string_view text, std::uint64_t& step) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  // A number too big for 64 bits, such as 18446744073709551616, comes back as an error in ec.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), step);
  return ec == std::errc() && end == text.data() + text.size();
}

// One administrator's line; the problem when it is not one.
std::string ParseLine(std::string_view line, AdminRecord& record) {
  std::string_view fields[4];
  size_t count = 0;
  for (size_t start = 0;;) {
    size_t colon = line.find(':', start);
    // Checked before the store, so fields[4] is never written. "a:b:c:d:e" fills four fields and
    // is refused on the fifth pass.
    if (count == 4) return "more than four fields (NAME:HASH:SECRET:STEP)";
    fields[count++] = line.substr(start, colon == std::string_view::npos ? colon : colon - start);
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  if (count != 4) return "fewer than four fields (NAME:HASH:SECRET:STEP)";
  if (!IsValidAdminName(fields[0])) return std::string("the name is not valid: ") + kAdminNameRule;
  if (!IsValidHash(fields[1])) return "the password hash is not an argon2id hash string";
  if (!IsValidSecret(fields[2]))
    return "the second factor's secret is not base32 of at least 16 bytes";
  if (!ParseStep(fields[3], record.last_step)) return "the last code step is not a number";
  // The fields are views into the caller's bytes; these assignments copy them, so the record can
  // outlive the text.
  record.name = fields[0];
  record.password_hash = fields[1];
  record.totp_secret = fields[2];
  return {};
}

}  // namespace

bool IsValidAdminName(std::string_view name) {
  if (name.empty() || name.size() > kMaxAdminNameLength || !IsAlnum(name[0])) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return IsAlnum(c) || c == '.' || c == '_' || c == '-'; });
}

bool ParseAdminFile(std::string_view bytes, std::vector<AdminRecord>& admins, std::string& error) {
  admins.clear();
  size_t number = 0;
  for (size_t start = 0; start < bytes.size();) {
    size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    // A last line without LF ends at bytes.size(), so start passes the end and the loop stops.
    start = end + 1;
    // Counted before comments and empty lines are skipped, so the number in an error is the line's
    // place in the file.
    ++number;
    if (line.empty() || line[0] == '#') continue;
    AdminRecord record;
    std::string problem = ParseLine(line, record);
    if (problem.empty() && FindAdmin(admins, record.name))
      problem = "the name " + record.name + " is given twice";
    if (!problem.empty()) {
      error = "line " + std::to_string(number) + ": " + problem;
      admins.clear();
      return false;
    }
    admins.push_back(std::move(record));
  }
  return true;
}

// Values are written as they are, without checks or escapes; a ':' or LF inside one would change
// how the line is read back.
std::string FormatAdminFile(const std::vector<AdminRecord>& admins) {
  std::string out = kHeading;
  for (const auto& a : admins)
    out += a.name + ":" + a.password_hash + ":" + a.totp_secret + ":" + std::to_string(a.last_step) + "\n";
  return out;
}

// The pointer leads into the vector and is good only until the vector is changed in size or
// destroyed.
const AdminRecord* FindAdmin(const std::vector<AdminRecord>& admins, std::string_view name) {
  for (const auto& a : admins)
    if (a.name == name) return &a;
  return nullptr;
}

AdminRecord* FindAdmin(std::vector<AdminRecord>& admins, std::string_view name) {
  // as_const picks the const overload; without it this function would call itself forever. Casting
  // const away is allowed because the caller's vector is not const.
  return const_cast<AdminRecord*>(FindAdmin(std::as_const(admins), name));
}

}  // namespace tovik::web
