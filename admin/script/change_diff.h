// A recorded change as a unified diff, in the form of the dry run's (paths relative to
// the base directory): what `tovikctl history show` and `revert --dry-run` print and
// tovik-web's history shows.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "admin/history/entry.h"

namespace tovik::script {

// The diff of one file from `before` to `after` (nullopt: no file); nothing when equal.
std::string FileDiff(const std::string& rel, const std::optional<std::string>& before,
                     const std::optional<std::string>& after);
// The diff of one recorded item, from what the entry keeps.
std::string ItemDiff(const history::Item& item);

// The diff of the whole entry (read whole) of the site at `base`, its items in the order
// of their paths. An item kept against the content the change wrote can be shown only
// while its file still holds that content: the paths of the others go to `unshown`.
std::string EntryDiff(const std::string& base, const history::Entry& entry,
                      std::vector<std::string>& unshown);

}  // namespace tovik::script
