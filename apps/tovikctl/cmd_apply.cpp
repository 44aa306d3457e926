// tovikctl apply: what the administrator does when the sheet is opened and OK is
// pressed at once, on the base directory given.
#include "apps/tovikctl/command.h"
#include "admin/script/headless_admin.h"
#include "admin/script/site_edit.h"
#include "admin/script/site_history.h"
#include "apps/tovikctl/site_options.h"

namespace tovikctl {
namespace {

int RunApply(const Args& args) {
  SiteOptions options;
  Args others;
  if (!TakeSiteOptions(args, "apply", options, others, true, true)) return kUsageError;
  if (!others.empty()) return UsageError("apply", "unknown argument '" + others[0] + "'");
  if (options.dry_run) return RunSiteApply(options);

  // The process ends right after the command: its memory goes back with the exit, so
  // the pages and every row of their lists are not torn down one by one (on a large
  // site that takes as long as reading a file). Nothing is left to do at tear-down.
  // The pointer is held until the exit, so a leak checker sees the pages as kept.
  static HeadlessAdmin* admin = nullptr;
  static SiteHistory* history = nullptr;
  history = new SiteHistory(options.history, [&options] {
    return admin && !admin->app().base_dir().empty() ? admin->app().base_dir() : options.base;
  });
  admin = new HeadlessAdmin(options.base, options.create, history->fs());
  admin->app().LockFromSetUp(platform::SiteLock::Mode::kExclusive, options.wait);
  if (!admin->SetUp()) return history->Finish(), 1;
  if (!admin->RunSheet(nullptr, true)) {
    // A sheet stopped by a failed check leaves the pages after it with their files
    // still being read ahead: tearing down waits for those threads.
    delete admin;
    admin = nullptr;
    history->Finish();
    return 1;
  }
  bool written = admin->WriteSettings();
  return history->Finish() && written ? 0 : 1;
}

CommandRegistration reg({
    "apply",
    "apply --base DIR [--create] [--dry-run]",
    "Open the configuration on DIR, set every page up and press OK: rewrite every file.",
    "Runs what the administrator runs when its sheet is opened and OK is pressed at once,\n"
    "with DIR as the base directory: directory setup, TOVIK.DAT read, every page set up\n"
    "in tab order and its values checked, every page's apply step, then TOVIK.DAT and\n"
    "~reset.tmp.\n\n"
    "  --base DIR   the base directory (holding Config, Users, Spool, Outbox, Safe, BadMsgs)\n"
    "  --create     create missing directories (a new Config gets PARSE.DAT and\n"
    "               SCHEDULE.DAT); without it, missing directories are an error\n"
    "  --dry-run    write nothing at all; print, as a unified diff, every file that\n"
    "               would be created, changed or removed (paths relative to DIR), and a\n"
    "               'new directory' line for each directory that would be created\n\n"
    "Every message box that would have appeared is printed to stderr as 'Title: text'\n"
    "(a failed check as 'Page caption: message'). Exit status: 0 on success, 1 when\n"
    "anything failed (nothing more is written), 2 for a wrong command line.\n\n"
    "A file that could not be written, and a file another program changed after it was\n"
    "read (printed as 'File Changed: ...', answered No: that file is kept), make the\n"
    "exit status 1 too; the other files are still written.",
    &RunApply,
});

}  // namespace
}  // namespace tovikctl
