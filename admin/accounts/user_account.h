// One account of USERS.DAT, as the accounts list holds it.
#pragma once

#include <string>
#include <string_view>

namespace tovik {

struct UserAccount {
  std::string login_name;         // EMailName
  std::string full_name;          // FullName
  std::string mailbox_directory;  // Directory, inside the users directory
  std::string password;           // Password: plain, or stored text when password_encoded
  bool password_encoded = false;  // the password is already in its stored form
  bool enabled = false;           // Enabled
  bool remote_update = false;     // RemoteEnable
  bool network_notify = false;    // NetNotify
  std::string notify_name;        // NotifyName
  bool forwarding = false;        // ForwardOn
  bool keep_copy = false;         // KeepCopy
  std::string forward_address;    // ForwardTo
  std::string print_queue;        // AutoQ
  std::string key_suffix;         // what followed "EmailName" in the key that made it

  bool operator==(const UserAccount&) const = default;
};

// An account as the page's Add makes it: enabled, the mailbox directory the first
// 8 characters of the login name, everything else empty.
UserAccount NewUserAccount(std::string_view login_name);

// The list order: login names compared byte by byte with 'A'..'Z' folded onto 'a'..'z'.
bool LoginNameLess(std::string_view a, std::string_view b);

}  // namespace tovik
