// Update files: the changes an account holder asked for by mail, left by the server
// beside the mailbox directory as <mailbox directory>.upd.
#pragma once

#include <string>
#include <string_view>

#include "admin/accounts/user_account.h"

namespace tovik {

inline constexpr char kUpdateFileExtension[] = ".upd";

// Applies the lines of one update file to `account`. `current_name` is the upper-case
// login name of the last ACCOUNT line; it carries over from one file to the next. Only
// lines while it names this account are applied; processing stops at the first line
// that is not a complete key=value line ended by a line break. True when any line met
// its account. `cr_line_ends`, when given, tells whether the file ends its lines with CR
// alone: its lines after the first such line end were not read, so it must be kept.
bool ApplyUpdateFile(std::string_view bytes, UserAccount& account, std::string& current_name,
                     bool* cr_line_ends = nullptr);

}  // namespace tovik
