// The common head and tail of two texts, found a block at a time: what the unified diff
// and the history's record of a file's change both start from.
#pragma once

#include <cstddef>
#include <string_view>

namespace tovik::script {

struct CommonEnds {
  size_t head = 0;  // the bytes both texts begin with
  size_t tail = 0;  // the bytes both end with, within what follows the head of each
};

// The longest common head of `a` and `b`.
size_t CommonHead(std::string_view a, std::string_view b);
// The longest common tail of `a` and `b`, of at most `limit` bytes (no more than the
// shorter text's size).
size_t CommonTail(std::string_view a, std::string_view b, size_t limit);
// The longest common head, then the longest common tail of the rests.
CommonEnds FindCommonEnds(std::string_view a, std::string_view b);

}  // namespace tovik::script
