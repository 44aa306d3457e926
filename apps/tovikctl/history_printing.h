// What `history show` and `revert --dry-run` print: the unified diff of a change, in the
// form of the dry run's (paths relative to the base directory).
#pragma once

#include <optional>
#include <string>

#include "admin/history/entry.h"

namespace tovikctl {

// The diff of one file from `before` to `after` (nullopt: no file); nothing when equal.
std::string FileDiff(const std::string& rel, const std::optional<std::string>& before,
                     const std::optional<std::string>& after);
// The diff of one recorded item, from what the entry keeps.
std::string ItemDiff(const tovik::history::Item& item);

}  // namespace tovikctl
