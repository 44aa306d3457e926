// Subscrbe.dat: "list address=+subscriber" (any other first character unsubscribes),
// written by the server from the requests of mailing list members.
#pragma once

#include <string_view>
#include <vector>

#include "admin/accounts/autocc_file.h"

namespace tovik {

inline constexpr char kSubscriptionFileName[] = "Subscrbe.dat";

// Applies the lines in file order to the first entry whose address equals the line's
// key without regard to case. Returns false when an over-long line ended the reading.
bool ApplySubscriptions(std::string_view bytes, std::vector<AutoCcEntry>& entries);

}  // namespace tovik
