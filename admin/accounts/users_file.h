// USERS.DAT: the reading passes over its bytes and the bytes written for a collection.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "admin/accounts/read_progress.h"
#include "admin/accounts/user_account.h"

namespace tovik {

inline constexpr char kUsersFileName[] = "USERS.DAT";

struct ParsedUsers {
  std::vector<UserAccount> accounts;  // ascending order of login name
  bool cut_short = false;             // a pass did not get through the lines (ReadStatus)
  bool cr_line_ends = false;          // because they end with CR alone
  bool cancelled = false;             // the progress asked to stop
};

// Pass 1 ("Scanning user list") makes one account per EmailName key, pass 2 ("Loading
// user data") applies the other keys by their suffix. `progress` may be null.
// A file laid out exactly as FormatUsersFile writes it is read in one pass instead
// (users_file_as_written.h), with the same result and reports.
ParsedUsers ParseUsersFile(std::string_view bytes, ReadProgress* progress);
// The two passes over every file (tests compare the one-pass reading with it).
ParsedUsers ParseUsersFileByLines(std::string_view bytes, ReadProgress* progress);

// The whole file for `accounts`, last to first, numbered from 1. The texts are trimmed
// in place first (the accounts keep the trimmed values); plain passwords are encoded.
std::string FormatUsersFile(std::vector<UserAccount>& accounts);
// The same bytes handed to `sink` in pieces as they are made, never whole in memory.
void FormatUsersFile(std::vector<UserAccount>& accounts,
                     const std::function<void(std::string_view piece)>& sink);

}  // namespace tovik
