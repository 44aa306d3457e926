// The revert of one recorded change, as every front end runs it: the entry read whole,
// its plan, and unless refused (or a dry run, or nothing to write) the plan carried out
// as a new change of the history, then the server's reset marker. The caller holds the
// site's lock: exclusive, or shared for a dry run.
#pragma once

#include <functional>
#include <string>

#include "admin/history/revert.h"
#include "admin/script/site_history.h"

namespace tovik::script {

struct RevertOutcome {
  enum class Result {
    kNoEntry,         // the entry cannot be read: `problem` says why
    kRefused,         // files changed since: plan.refusals, nothing written
    kPlanned,         // a dry run: the plan, nothing written
    kNothingToWrite,  // every file holds its content from before already
    kDone,            // written and recorded
    kFailed,          // a write failed (`error`, when the writes say why)
  };
  Result result = Result::kNoEntry;
  std::string problem;
  std::string entry_id;
  history::RevertPlan plan;
  std::string error;
};

// Reverts entry `id` of the site at `base` (ending with the separator). The new change
// is recorded under `recorded`, its program followed by the entry's identifier.
// `on_error` hears a failed write at once, before the history is finished (whose own
// failures are printed as they come).
RevertOutcome RevertChange(const std::string& base, const std::string& id, bool force,
                           bool dry_run, HistoryOptions recorded,
                           const std::function<void(const std::string&)>& on_error = {});

}  // namespace tovik::script
