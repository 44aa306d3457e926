/*
 * Sorts a command's arguments into the options shared by site commands and the leftovers that the
 * command handles itself. TakeSiteOptions does the scan, and TakeListOptions runs it with the
 * writing options disabled, then accepts nothing but --json among the leftovers. Both stop at the
 * first error, after a usage message.
 */
#include "apps/tovikctl/site_options.h"

#include <cerrno>
#include <cstdlib>
#include <set>

namespace tovikctl {

// Leftovers are appended to `rest` without clearing it, and a false return can leave `options` and
// `rest` partly filled.
bool TakeSiteOptions(const Args& args, const std::string& command, SiteOptions& options, Args& rest,
                     bool dry_run_allowed, bool create_allowed) {
  std::set<std::string> given;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--base") {
      if (!FirstTime(given, args[i], command)) return false;
      if (!TakeValue(args, i, "--base", options.base, command)) return false;
      if (options.base.empty()) {
        UsageError(command, "--base needs a directory");
        return false;
      }
    } else if (args[i] == "--wait") {
      if (!FirstTime(given, args[i], command)) return false;
      std::string seconds;
      if (!TakeValue(args, i, "--wait", seconds, command)) return false;
      char* end = nullptr;
      errno = 0;
      double value = seconds.empty() ? -1 : std::strtod(seconds.c_str(), &end);
      // An empty value leaves `end` null, "5s" stops at the 's', and the negated comparison also
      // rejects NaN, which `value < 0` would let through.
      if (errno != 0 || end == nullptr || *end != '\0' || !(value >= 0) || value > 86400) {
        UsageError(command, "--wait needs a number of seconds from 0 to 86400");
        return false;
      }
      options.wait = value;
    } else if (dry_run_allowed && args[i] == "--dry-run") {
      if (!FirstTime(given, args[i], command)) return false;
      options.dry_run = true;
    } else if (dry_run_allowed && args[i] == "--no-history") {
      if (!FirstTime(given, args[i], command)) return false;
      options.history.off = true;
    } else if (create_allowed && args[i] == "--create") {
      if (!FirstTime(given, args[i], command)) return false;
      options.create = true;
    } else {
      // An option the command doesn't allow lands here too, so the caller decides its fate:
      // TakeListOptions reports --dry-run as unknown.
      rest.push_back(args[i]);
    }
  }
  if (options.base.empty()) {
    UsageError(command, "--base DIR is required");
    return false;
  }
  options.history.program = "tovikctl " + (CommandWords().empty() ? command : CommandWords());
  return true;
}

bool TakeListOptions(const Args& args, const std::string& command, std::string& base, bool& json) {
  SiteOptions options;
  Args others;
  if (!TakeSiteOptions(args, command, options, others, false)) return false;
  json = false;
  for (const auto& a : others) {
    if (a != "--json") {
      UsageError(command, "unknown argument '" + a + "'");
      return false;
    }
    // `json` doubles as the marker that the flag was already seen.
    if (json) {
      UsageError(command, a + " is given twice");
      return false;
    }
    json = true;
  }
  base = options.base;
  return true;
}

}  // namespace tovikctl
