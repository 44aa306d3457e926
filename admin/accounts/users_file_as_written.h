// USERS.DAT laid out exactly as FormatUsersFile writes it, read in one pass over its
// lines: no key looked up by suffix and no sort. The result, the progress reports and a
// cancel's result are those of the general passes of ParseUsersFile on the same bytes.
// The accounts may also stand in ascending order (as another program may write them):
// the list is then the file as it stands.
// 100,000 accounts as written read in 88-118 ms instead of 135-180 (medians of two runs,
// BM_ParseUsersFileAsWritten).
#pragma once

#include <string_view>

#include "admin/accounts/read_progress.h"
#include "admin/accounts/users_file.h"

namespace tovik {

// False, with nothing reported and `out` untouched, when the bytes are not laid out so.
bool ParseUsersFileAsWritten(std::string_view bytes, ReadProgress* progress, ParsedUsers& out);

}  // namespace tovik
