#include "admin/accounts/update_file.h"

#include "admin/core/config_syntax.h"
#include "platform/ascii_case.h"

namespace tovik {
namespace {

// "YES" or "NO" exactly; any other value leaves the flag as it is.
void SetYesNo(bool& flag, const std::string& value) {
  if (value == "YES") flag = true;
  if (value == "NO") flag = false;
}

}  // namespace

bool ApplyUpdateFile(std::string_view bytes, UserAccount& account, std::string& current_name,
                     bool* cr_line_ends) {
  const std::string own_name = platform::ToUpperAscii(account.login_name);
  bool met = false;
  ConfigFileReader reader(bytes);
  std::string key, value;
  while (reader.ReadConfigLine(key, value) == LineComplete) {
    if (key.empty() || key[0] == ' ' || key[0] == '#' || key[0] == ';' || key[0] == '[') continue;
    TrimBlanks(key);
    TrimBlanks(value);
    if (key.empty() || value.empty()) continue;
    if (KeyEquals(key, "ACCOUNT")) {
      current_name = platform::ToUpperAscii(value);
      continue;
    }
    if (current_name != own_name) continue;
    met = true;
    if (KeyEquals(key, "FULLNAME")) {
      account.full_name = value;
    } else if (KeyEquals(key, "PASSWORD")) {
      account.password = value;
      account.password_encoded = true;
    } else if (KeyEquals(key, "NOTIFY")) {
      SetYesNo(account.network_notify, value);
    } else if (KeyEquals(key, "FORWARD")) {
      SetYesNo(account.forwarding, value);
    } else if (KeyEquals(key, "FORWARDTO")) {
      account.forward_address = value;
    }
  }
  // A line that a CR alone ends is never complete, so it stopped the loop above; the
  // reader tells whether that was what stopped it.
  if (cr_line_ends) *cr_line_ends = reader.cr_line_ends();
  return met;
}

}  // namespace tovik
