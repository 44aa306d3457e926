// The unified diff of two texts, in the form `diff -u` prints (three lines of context,
// hunks joined when their context would overlap, "\ No newline at end of file"), with
// the two header lines given by the caller. Lines end at LF; a CR stays in the line.
#pragma once

#include <string>
#include <string_view>

#include "admin/script/common_ends.h"

namespace tovik::script {

// The hunks of `before` against `after`; empty when the texts are equal.
std::string UnifiedDiffHunks(std::string_view before, std::string_view after, int context = 3);
// The same, from the texts' FindCommonEnds(before, after) found already.
std::string UnifiedDiffHunks(std::string_view before, std::string_view after,
                             const CommonEnds& ends, int context = 3);

// "--- old_label\n+++ new_label\n" and the hunks; empty when the texts are equal.
std::string UnifiedDiff(std::string_view before, std::string_view after,
                        const std::string& old_label, const std::string& new_label);

}  // namespace tovik::script
