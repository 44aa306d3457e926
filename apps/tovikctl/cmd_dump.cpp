// tovikctl dump: what every page of the sheet holds after set-up, as JSON.
#include <iostream>
#include <nlohmann/json.hpp>

#include "apps/tovikctl/command.h"
#include "admin/script/headless_admin.h"
#include "admin/script/sheet_dump.h"

namespace tovikctl {
namespace {

// Reads the one option, sets the site up under a shared lock, and turns the sheet into JSON while
// it is open.
int RunDump(const Args& args) {
  std::string base;
  bool have_base = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--base") {
      // A separate flag, not base.empty(), so a second --base is caught even when the first value
      // was empty.
      if (have_base) return UsageError("dump", "--base is given twice");
      have_base = true;
      if (!TakeValue(args, i, "--base", base, "dump")) return kUsageError;
    } else {
      return UsageError("dump", "unknown argument '" + args[i] + "'");
    }
  }
  // Catches both a missing --base and one given an empty value.
  if (base.empty()) return UsageError("dump", "--base DIR is required");

  // The false keeps missing directories from being created. The lock mode is set before SetUp,
  // which is where locking starts.
  HeadlessAdmin admin(base, false);
  admin.app().LockFromSetUp(platform::SiteLock::Mode::kShared, platform::kDefaultLockWait);
  if (!admin.SetUp()) return 1;
  nlohmann::ordered_json out;
  // The pages are read inside the callback, while the sheet exists; out is declared outside so
  // that the result outlives it. The false runs the sheet without OK, so nothing is applied.
  admin.RunSheet([&](ui::PropertySheet& sheet) { out = DumpSheet(admin, sheet); }, false);
  std::cout << out.dump(2) << "\n";
  return 0;
}

CommandRegistration reg({
    "dump",
    "dump --base DIR",
    "Print, as JSON, what every page of the sheet holds after set-up on DIR.",
    "Sets the configuration on DIR up as the administrator does (nothing is created or\n"
    "written) and prints every page: its caption, whether it was set up, and each\n"
    "control with its id, kind, label, text, check, entries, selection or rows.\n"
    "Bytes above 127 are shown as the Latin-1 characters of the same number.\n"
    "Exit status: 0 when printed, 1 when directory setup failed, 2 for a wrong command line.",
    &RunDump,
});

}  // namespace
}  // namespace tovikctl
