// Which mailbox directory names may be used as a path inside the users directory.
#pragma once

#include <cstddef>
#include <string_view>

namespace tovik {

// The longest directory name the file system takes, in bytes.
inline constexpr size_t kMailboxNameLimit = 255;

// One plain path component: not empty, no '/' or '\', not "." or "..".
bool IsPlainMailboxName(std::string_view name);

}  // namespace tovik
