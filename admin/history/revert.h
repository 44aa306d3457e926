// What undoing one entry writes: for every file the change wrote, the content it had
// before, unless the file was changed since (by a later entry or by another program),
// which refuses the revert for it. Directories and mailboxes are never removed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "admin/history/store.h"
#include "platform/file_system.h"

namespace tovik::history {

struct RevertStep {
  std::string path;  // relative to the base directory
  bool remove = false;  // the file was made by the change: it goes
  std::optional<std::string> current;  // what the file holds now
  std::string bytes;  // what it gets (when not removed)
};

struct RevertPlan {
  std::vector<RevertStep> steps;
  std::vector<std::string> refusals;  // one line per file that cannot be reverted
  std::vector<std::string> kept;      // the directories and mailboxes left in place
  std::vector<std::string> unchanged; // files that hold their content from before already
};

// The revert of `entry` (read whole) on the site of `store`. `force` reverts files changed
// since as well: the lines the change altered are put back where they still stand (a
// file changed since in those very lines stays refused).
RevertPlan PlanRevert(const Store& store, const Entry& entry, bool force);

// Writes the plan's steps through `fs`; false, with the reasons, when any failed.
bool CarryOutRevert(const Store& store, const RevertPlan& plan, platform::FileSystem& fs,
                    std::string& error);

}  // namespace tovik::history
