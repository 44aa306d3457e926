// The options every command on a site takes: "--base DIR", "--wait SECONDS",
// "--dry-run" and "--create" where the command has them, and "--json" of the lists.
#pragma once

#include <string>

#include "admin/script/site_edit.h"
#include "apps/tovikctl/command.h"

namespace tovikctl {

// Takes "--base DIR", "--wait SECONDS", "--dry-run" and "--no-history" (when
// `dry_run_allowed`: the writing commands) and "--create" (when `create_allowed`) out of
// `args`; the rest is left in `rest` in order.
// False (the usage error printed) when a value is missing or wrong, an option is given
// twice, or --base is not given.
bool TakeSiteOptions(const Args& args, const std::string& command, SiteOptions& options, Args& rest,
                     bool dry_run_allowed = true, bool create_allowed = false);

// The arguments of a "list" subcommand: --base DIR and --json; false (usage printed)
// when anything else is given.
bool TakeListOptions(const Args& args, const std::string& command, std::string& base, bool& json);

}  // namespace tovikctl
