// The "My account" form as posted: its texts turned into the files' bytes and checked
// with the accounts page's limits and messages, and the change it asks for against the
// account as it stands.
#pragma once

#include <map>
#include <string>

#include "admin/accounts/user_account.h"
#include "web/holders/holder_update.h"

namespace tovik::web {

// The form's field names.
inline constexpr char kFieldFullName[] = "full_name";
inline constexpr char kFieldCurrentPassword[] = "current_password";
inline constexpr char kFieldNewPassword[] = "new_password";
inline constexpr char kFieldNewPasswordAgain[] = "new_password_again";
inline constexpr char kFieldNotify[] = "notify";
inline constexpr char kFieldForwarding[] = "forwarding";
inline constexpr char kFieldForwardTo[] = "forward_to";

inline constexpr const char* kMsgFullNameLength =
    "Your full name may be up to %1 characters in length";
inline constexpr const char* kMsgForwardToLength =
    "Your forward address may be up to %1 characters in length";
inline constexpr const char* kMsgPasswordLength =
    "Your password may be up to %1 characters in length";
inline constexpr const char* kMsgNotEmptied =
    "The %1 cannot be emptied here (a change asked for by its holder never empties a "
    "field). Ask your administrator.";
inline constexpr const char* kMsgPasswordsDiffer = "The two new passwords are not the same.";
inline constexpr const char* kMsgCurrentPasswordWrong = "The current password is not right.";

// What the form shows: the account's values, or what was typed when it was refused.
struct HolderFormValues {
  std::string full_name;  // the files' bytes
  bool notify = false;
  bool forwarding = false;
  std::string forward_address;
};

struct Refusal {
  std::string title;
  std::string text;  // UTF-8; empty: none
};

// The change the form asks for; a refusal (nothing to change) when a field does not fit.
// `shown` gets what the form is to show again.
HolderChange ReadHolderForm(const std::map<std::string, std::string>& fields,
                            const UserAccount& account, HolderFormValues& shown, Refusal& refusal);

HolderFormValues ValuesOf(const UserAccount& account);

}  // namespace tovik::web
