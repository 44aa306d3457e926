// The To line turned into the ordered envelope recipients, and the checks that run
// before any connection.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sendclient/client_settings.h"
#include "sendclient/send_outcome.h"

namespace tovik {

// One text per recipient, in the order typed; never empty, never holding a space, a
// comma or a semicolon.
using RecipientList = std::vector<std::string>;

// Cuts the To line at spaces, commas and semicolons; a token without '@' gets "@" and
// the default domain. nullopt (NoDefaultDomain) when such a token is finished while
// the default domain is empty.
std::optional<RecipientList> ParseRecipients(std::string_view to_line,
                                             std::string_view default_domain);

// The checks in their order: settings complete, To line not empty, the parse, a
// non-empty list. Returns the failing outcome, or nullopt with `list` filled.
std::optional<SendOutcome> CheckRecipients(const ClientSettings& settings, std::string_view to_line,
                                           RecipientList& list);

}  // namespace tovik
