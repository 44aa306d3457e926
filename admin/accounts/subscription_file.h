// Subscrbe.dat: "list address=+subscriber" (any other first character unsubscribes),
// written by the server from the requests of mailing list members.
#pragma once

#include <string_view>
#include <vector>

#include "admin/accounts/autocc_file.h"

namespace tovik {

inline constexpr char kSubscriptionFileName[] = "Subscrbe.dat";

// Applies the lines in file order to the first entry whose address equals the line's
// key without regard to case. Returns false when an over-long line, or a line ended by
// CR alone (then `*cr_line_ends`, when given, is set), ended the reading; that line is
// not applied, the lines before it are.
bool ApplySubscriptions(std::string_view bytes, std::vector<AutoCcEntry>& entries,
                        bool* cr_line_ends = nullptr);

}  // namespace tovik
