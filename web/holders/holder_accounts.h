// The site's account holders as tovik-web sees them: an account of USERS.DAT found by
// its login as the accounts page finds it, its password checked by the stored form the
// page would write for what was typed, and whether the holder may change it himself.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "admin/accounts/user_account.h"
#include "platform/file_system.h"

namespace tovik::web {

// The site's configuration and users directories (each ending with a separator), found
// in `base_dir` without regard to case.
std::string ConfigDirectoryOf(const std::string& base_dir, platform::FileSystem& fs);
std::string UsersDirectoryOf(const std::string& base_dir, platform::FileSystem& fs);

// The account whose login is `login` (compared as the list orders them, without regard
// to case) in the site's USERS.DAT as it stands; nullopt when there is none or no file.
std::optional<UserAccount> FindHolderAccount(const std::string& base_dir, std::string_view login,
                                             platform::FileSystem& fs = platform::RealDisk());

// The account's password as USERS.DAT holds it (or would, at the next save).
std::string StoredPasswordOf(const UserAccount& account);
// What the accounts page would store for `typed` as this account's new password.
std::string StoredFormOf(const UserAccount& account, std::string_view typed);
// Whether `typed` is the account's password: the stored forms compared in constant time.
bool PasswordMatches(const UserAccount& account, std::string_view typed);

// Enabled, and "User Update" on.
bool MayChangeOwnAccount(const UserAccount& account);

// The login check: true when `name` is an account holder who may change his account and
// `password` is his. The same work is done for every name: the file read, one stored
// form worked out and compared.
bool HolderLoginRight(const std::string& base_dir, const std::string& name,
                      const std::string& password, platform::FileSystem& fs = platform::RealDisk());

}  // namespace tovik::web
