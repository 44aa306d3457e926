// The unified diff hunks the history keeps of a text file, applied backwards: from the
// content after the change to the content before it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovik::history {

// The text `after` with the change of `hunks` (as UnifiedDiffHunks prints them) undone.
// Each hunk is first tried at the line its header names, then at the nearest line where
// its context and added lines stand (another change may have moved them), when
// `anywhere`. nullopt when the hunks are malformed or a hunk's lines are not found.
std::optional<std::string> UndoHunks(std::string_view after, std::string_view hunks, bool anywhere);

// The numbers of lines the hunks add and remove.
struct HunkCounts {
  size_t added = 0, removed = 0;
};
HunkCounts CountHunks(std::string_view hunks);

}  // namespace tovik::history
