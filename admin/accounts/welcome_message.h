// The first message placed in a new mailbox: "00000000.MSG" under "00000000.LCK".
#pragma once

#include <string>

#include "admin/accounts/user_account.h"

namespace tovik {

inline constexpr char kWelcomeMessageName[] = "00000000.MSG";
inline constexpr char kWelcomeLockName[] = "00000000.LCK";
inline constexpr char kWelcomeLockContent[] = "lck";

// From, To and Subject lines and the empty line after them, CR LF each.
std::string WelcomeHeader(const UserAccount& account);
// The built-in body: greeting and account details, and the instructions for changing
// them by mail when remote update is on.
std::string BuiltInWelcomeBody(const UserAccount& account);

}  // namespace tovik
