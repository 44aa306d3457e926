// tovikctl revert: gives every file one change wrote its content from before it, as a
// new change (itself recorded), unless a file was changed since.
#include <iostream>

#include "admin/script/locale_text.h"
#include "admin/script/change_diff.h"
#include "admin/script/change_revert.h"
#include "apps/tovikctl/command.h"
#include "apps/tovikctl/site_options.h"
#include "platform/files.h"
#include "platform/site_lock.h"

namespace tovikctl {
namespace {

// Undoes one recorded change, or with --dry-run shows what undoing it would write. Run checks the
// arguments, takes the site's lock and leaves the planning and the writing to RevertChange, which
// returns a result together with the plan. The rest turns that result into messages and an exit
// status, and its order matters: a missing entry and a refusal return before any part of the plan
// is printed as done or to be done.
constexpr const char* kName = "revert";

int Run(const Args& args) {
  SiteOptions options;
  Args others;
  if (!TakeSiteOptions(args, kName, options, others)) return kUsageError;
  bool force = false;
  std::string id;
  // Options are matched before the ID, so an ID cannot start with '-'. An empty argument leaves id
  // empty and is reported below as a missing ID.
  for (const auto& a : others) {
    if (a == "--force" && !force) force = true;
    else if (a == "--force") return UsageError(kName, a + " is given twice");
    else if (!a.empty() && a[0] == '-') return UsageError(kName, "unknown argument '" + a + "'");
    else if (id.empty()) id = a;
    else return UsageError(kName, "one entry is reverted at a time");
  }
  if (id.empty()) return UsageError(kName, "revert needs the entry's ID");
  using tovik::script::FileBytesToText;
  const std::string base = platform::WithTrailingSeparator(options.base);
  if (!platform::DirectoryPresent(options.base)) {
    std::cerr << "tovikctl revert: " << options.base << " is not a directory\n";
    return 1;
  }
  platform::SiteLock lock;
  // A dry run only reads, so it can share the site with other readers. A real revert needs the
  // site to itself, and takes the lock before RevertChange looks at the files, so that no other
  // lock holder changes them between the comparison and the writing.
  if (!lock.Acquire(base, options.dry_run ? platform::SiteLock::Mode::kShared
                                          : platform::SiteLock::Mode::kExclusive,
                    options.wait)) {
    std::cerr << "tovikctl revert: " << lock.error() << "\n";
    return 1;
  }
  using Result = tovik::script::RevertOutcome::Result;
  // Must be set before the call, since the history options are passed along with it and the new
  // entry is to carry this command's name.
  options.history.program = "tovikctl revert";
  // Errors are printed through the callback as they are reported, so the final return needs no
  // message of its own.
  tovik::script::RevertOutcome outcome = tovik::script::RevertChange(
      base, id, force, options.dry_run, options.history, [](const std::string& error) {
        std::cerr << "tovikctl revert: " << FileBytesToText(error) << "\n";
      });
  if (outcome.result == Result::kNoEntry) {
    std::cerr << "tovikctl revert: " << FileBytesToText(id) << ": " << outcome.problem << "\n";
    return 1;
  }
  // A reference into outcome, which lives until the function returns.
  const tovik::history::RevertPlan& plan = outcome.plan;
  // Runs before the result is tested, so refusals are printed whatever the result is; only
  // kRefused then stops the command.
  for (const auto& r : plan.refusals) std::cerr << "tovikctl revert: " << FileBytesToText(r) << "\n";
  if (outcome.result == Result::kRefused) {
    std::cerr << "tovikctl revert: nothing was written (revert the later change first, or give "
                 "--force)\n";
    return 1;
  }
  // Reached by a dry run too, where these lines come on standard output ahead of the diff.
  for (const auto& k : plan.kept)
    std::cout << "left in place: " << FileBytesToText(k) << " (a revert removes no directory or mailbox)\n";
  if (outcome.result == Result::kPlanned) {
    std::string out;
    // Each diff runs from what the file holds now to what the revert would write. A step that
    // removes the file passes nullopt as the new side, which keeps a removal distinct from writing
    // an empty file.
    for (const auto& step : plan.steps)
      out += tovik::script::FileDiff(step.path, step.current,
                                     step.remove ? std::nullopt
                                                 : std::optional<std::string>(step.bytes));
    std::cout << out;
    return 0;
  }
  // Having nothing to write counts as success, as the files are already in the wanted state.
  if (outcome.result == Result::kNothingToWrite) {
    std::cout << "nothing to write: every file holds its content from before " << outcome.entry_id
              << "\n";
    return 0;
  }
  // Every result not handled above other than kDone ends in 1, so a result added later counts as a
  // failure until it gets a branch of its own.
  return outcome.result == Result::kDone ? 0 : 1;
}

CommandRegistration reg({
    kName,
    "revert ID --base DIR [--dry-run] [--force] [--no-history]",
    "Give every file the change ID wrote its content from before it (a new change).",
    "Undoes the change recorded as entry ID of DIR/History/ (see 'tovikctl history'):\n"
    "every file it replaced gets its content from before, a file it created is removed,\n"
    "a file it removed comes back. The revert is one new change, recorded itself.\n\n"
    "A file changed since (by a later entry, or by another program) is not overwritten:\n"
    "the revert is refused, naming the later entry or 'changed by another program', and\n"
    "nothing at all is written; reverting the later change first always works.\n\n"
    "  --force       revert files changed since as well: the lines the change altered\n"
    "                are put back where they still stand (a file whose very lines were\n"
    "                changed again stays refused)\n"
    "  --dry-run     write nothing; print what would be written as a unified diff\n"
    "  --no-history  do not record the revert\n"
    "  --wait SECONDS  how long to wait for the site's lock\n\n"
    "A revert never removes a directory, a mailbox or mail: it names the ones it left.\n"
    "Exit status: 0 on success, 1 when refused or anything could not be written, 2 for a\n"
    "wrong command line.",
    &Run,
});

}  // namespace
}  // namespace tovikctl
