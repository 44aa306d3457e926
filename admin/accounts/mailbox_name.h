// Which mailbox directory names may be used as a path inside the users directory.
#pragma once

#include <string_view>

namespace tovik {

// One plain path component: not empty, no '/' or '\', not "." or "..".
bool IsPlainMailboxName(std::string_view name);

}  // namespace tovik
