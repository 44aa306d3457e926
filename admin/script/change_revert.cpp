/*
 * Runs a revert from reading the entry to recording the result, returning early wherever nothing
 * is to be written. The plan's writes go through the file system of a SiteHistory, which makes
 * them a recorded change in their own right.
 */
#include "admin/script/change_revert.h"

#include "admin/core/global_settings.h"

namespace tovik::script {

RevertOutcome RevertChange(const std::string& base, const std::string& id, bool force,
                           bool dry_run, HistoryOptions recorded,
                           const std::function<void(const std::string&)>& on_error) {
  RevertOutcome outcome;
  history::Store store(base);
  auto entry = store.Read(id, outcome.problem);
  if (!entry) return outcome;
  outcome.entry_id = entry->id;
  outcome.plan = history::PlanRevert(store, *entry, force);
  using Result = RevertOutcome::Result;
  // Tested before `dry_run`, so a dry run of a refused revert reports kRefused, while one with an
  // empty plan reports kPlanned.
  if (!outcome.plan.refusals.empty()) {
    outcome.result = Result::kRefused;
    return outcome;
  }
  if (dry_run) {
    outcome.result = Result::kPlanned;
    return outcome;
  }
  if (outcome.plan.steps.empty()) {
    outcome.result = Result::kNothingToWrite;
    return outcome;
  }
  recorded.program += " " + entry->id;
  SiteHistory history(recorded, [&] { return base; });
  // A failure does not return here: the marker is still created and the history still finished.
  bool ok = history::CarryOutRevert(store, outcome.plan, history.fs(), outcome.error);
  if (!ok && on_error) on_error(outcome.error);
  // As after the sheet's OK: the server reads its configuration again.
  if (!history.fs().CreateEmptyFile(base + kResetMarkerFile)) ok = false;
  if (!history.Finish()) ok = false;
  outcome.result = ok ? Result::kDone : Result::kFailed;
  return outcome;
}

}  // namespace tovik::script
