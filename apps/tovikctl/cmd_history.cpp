// tovikctl history: the entries of History/ (who changed what, and when), one change
// shown as a unified diff, and the pruning of old entries.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>

#include "admin/history/hunks.h"
#include "admin/history/store.h"
#include "admin/script/change_diff.h"
#include "admin/script/locale_text.h"
#include "apps/tovikctl/command.h"
#include "apps/tovikctl/site_options.h"
#include "platform/files.h"
#include "platform/site_lock.h"

namespace tovikctl {
namespace {

using Json = nlohmann::ordered_json;
using tovik::history::Entry;
using tovik::history::Item;
using tovik::history::Store;

// Reads and prunes the record of changes kept below a site's directory. Run picks one of three
// handlers by the first argument, and each goes the same way: TakeSiteOptions takes the site
// options out, the handler checks what is left, LockSite takes the lock, and only then is a Store
// opened. A wrong command line therefore ends before the site is touched. Results go to standard
// output and complaints to standard error, so the output can be piped. The lock is a local of each
// handler, declared ahead of any Store, and stays in scope until the handler returns.
constexpr const char* kName = "history";

// Anything that is not a file gets a '/' appended, so a directory item with the path "a/b" is
// shown as "a/b/" and can be told from a file "a/b".
std::string Shown(const Item& item) {
  return item.kind == Item::Kind::kFile ? item.path : item.path + "/";
}

// An entry may hold several items for one path; the first one fixes its place and the later ones
// are dropped, so items a, b, a give a, b. The comparison is on the shown form, which keeps a file
// "x" and a directory "x/" apart. The search is linear for each item, so the cost grows with the
// square of the item count.
std::vector<std::string> Files(const Entry& entry) {
  std::vector<std::string> files;
  for (const Item& item : entry.items)
    if (std::find(files.begin(), files.end(), Shown(item)) == files.end())
      files.push_back(Shown(item));
  return files;
}

// Holds the site's lock for a command on History/; false (said why) when it cannot.
bool LockSite(const SiteOptions& options, platform::SiteLock& lock,
              platform::SiteLock::Mode mode, const std::string& command) {
  // Checked before the lock so that a mistyped directory gets a message of its own instead of
  // whatever the lock would report.
  if (!platform::DirectoryPresent(platform::WithoutTrailingSeparator(options.base))) {
    std::cerr << "tovikctl " << command << ": " << options.base << " is not a directory\n";
    return false;
  }
  // options.wait goes along as the time to wait for another holder; the reason for a failure is
  // then read from the same lock object.
  if (!lock.Acquire(platform::WithTrailingSeparator(options.base), mode, options.wait)) {
    std::cerr << "tovikctl " << command << ": " << lock.error() << "\n";
    return false;
  }
  return true;
}

// Damage is a warning only: List prints the entries that could be read after it and still returns
// 0. Standard error keeps the warnings out of the JSON and the TAB-separated lines.
void ReportDamage(const std::vector<tovik::history::Damage>& damage, const std::string& command) {
  for (const auto& d : damage)
    std::cerr << "tovikctl " << command << ": History/" << tovik::script::FileBytesToText(d.name)
              << " is damaged: " << tovik::script::FileBytesToText(d.problem) << "\n";
}

int List(const Args& args) {
  SiteOptions options;
  Args others;
  if (!TakeSiteOptions(args, kName, options, others, false)) return kUsageError;
  bool json = false;
  // -1 stands for "not given". Accepted values are at least 1, so limit < 0 in the loop also tells
  // a first --limit from a repeated one.
  long limit = -1;
  for (size_t i = 0; i < others.size(); ++i) {
    if (others[i] == "--json" && !json) {
      json = true;
    } else if (others[i] == "--limit" && limit < 0) {
      std::string value;
      if (!TakeValue(others, i, "--limit", value, kName)) return kUsageError;
      char* end = nullptr;
      // strtol reports overflow only through errno and never clears it, so an old value would make
      // a good number look bad.
      errno = 0;
      // An empty value or one starting with '-' skips strtol and leaves end null, which the test
      // below refuses. "12x" is refused because end stops at the 'x', "0" because it is below 1,
      // and a number too large for long because errno is set.
      limit = value.empty() || value[0] == '-' ? -1 : std::strtol(value.c_str(), &end, 10);
      if (errno != 0 || !end || *end != '\0' || limit < 1)
        return UsageError(kName, "--limit needs a positive number of entries");
    } else if (others[i] == "--json" || others[i] == "--limit") {
      return UsageError(kName, others[i] + " is given twice");
    } else {
      return UsageError(kName, "unknown argument '" + others[i] + "'");
    }
  }
  platform::SiteLock lock;
  if (!LockSite(options, lock, platform::SiteLock::Mode::kShared, kName)) return 1;
  Store store(options.base);
  std::vector<tovik::history::Damage> damage;
  std::vector<Entry> entries = store.List(damage);
  ReportDamage(damage, kName);
  // The reversal puts the newest entry first and must come before the cut. With entries 1 to 5 and
  // --limit 2 the list becomes 5, 4, 3, 2, 1 and then 5, 4; cutting first would keep 1 and 2.
  std::reverse(entries.begin(), entries.end());
  if (limit > 0 && entries.size() > static_cast<size_t>(limit)) entries.resize(limit);
  using tovik::script::FileBytesToText;
  if (json) {
    Json all = Json::array();
    for (const Entry& e : entries) {
      Json files = Json::array();
      // dump throws on a string that is not valid UTF-8, so names, which are plain file bytes, are
      // converted before they go into the document.
      for (const auto& f : Files(e)) files.push_back(FileBytesToText(f));
      // A braced list of pairs that each start with a string becomes a JSON object, and
      // ordered_json prints the keys in the order written here.
      all.push_back(Json{{"id", e.id},
                         {"time", FileBytesToText(e.time)},
                         {"who", FileBytesToText(e.Who())},
                         {"program", FileBytesToText(e.author.program)},
                         {"files", files},
                         {"complete", e.complete}});
    }
    std::cout << all.dump(2) << "\n";
    return 0;
  }
  std::string out;
  for (const Entry& e : entries) {
    out += e.id + "\t" + FileBytesToText(e.time) + "\t" + FileBytesToText(e.Who()) + "\t" +
           FileBytesToText(e.author.program) + "\t";
    std::vector<std::string> files = Files(e);
    // The files share one TAB field with spaces between them, so the number of fields does not
    // depend on the number of files; only "(incomplete)" adds one.
    for (size_t i = 0; i < files.size(); ++i) out += (i ? " " : "") + FileBytesToText(files[i]);
    if (!e.complete) out += "\t(incomplete)";
    out += "\n";
  }
  std::cout << out;
  return 0;
}

std::string Stat(const Entry& entry) {
  using tovik::script::FileBytesToText;
  std::string out = "entry " + entry.id + "\ntime " + FileBytesToText(entry.time) + "\nwho " +
                    FileBytesToText(entry.Who()) + "\nprogram " +
                    FileBytesToText(entry.author.program) + "\n" +
                    (entry.complete ? "complete\n" : "incomplete (the run was cut off)\n");
  // Goes over the items themselves and not over Files, so a path with two items gets two lines,
  // each with its own counts.
  for (const Item& item : entry.items) {
    out += " " + FileBytesToText(Shown(item)) + "\t";
    if (item.kind == Item::Kind::kMailbox) out += "new mailbox\n";
    else if (item.kind == Item::Kind::kDirectory) out += "new directory\n";
    else {
      // The state before is tested first: absent before means new, present before but absent after
      // means removed, present both times means changed.
      std::string what = !item.before.present  ? "new file"
                         : !item.after.present ? "removed"
                                               : "changed";
      if (item.form == Item::Form::kWhole) {
        out += what + ", binary\n";
      } else if (item.form == Item::Form::kAgainstAfter) {
        out += what + ", rewritten at large\n";
      } else {
        // Only the form left over here has its payload counted as hunks; the two forms above print
        // fixed words instead. A change adding three lines and removing one reads "changed, +3
        // -1".
        auto counts = tovik::history::CountHunks(item.payload);
        out += what + ", +" + std::to_string(counts.added) + " -" +
               std::to_string(counts.removed) + "\n";
      }
    }
  }
  return out;
}

int Show(const Args& args) {
  const std::string command = "history show";
  SiteOptions options;
  Args others;
  if (!TakeSiteOptions(args, command, options, others, false)) return kUsageError;
  bool stat = false;
  std::string id;
  for (const auto& a : others) {
    // Options are matched ahead of the ID, so an ID can never start with '-'. An empty argument
    // leaves id empty and ends in the "needs the entry's ID" message below.
    if (a == "--stat" && !stat) stat = true;
    else if (a == "--stat") return UsageError(command, a + " is given twice");
    else if (!a.empty() && a[0] == '-') return UsageError(command, "unknown argument '" + a + "'");
    else if (id.empty()) id = a;
    else return UsageError(command, "show takes one entry");
  }
  if (id.empty()) return UsageError(command, "show needs the entry's ID");
  platform::SiteLock lock;
  if (!LockSite(options, lock, platform::SiteLock::Mode::kShared, command)) return 1;
  std::string problem;
  auto entry = Store(options.base).Read(id, problem);
  if (!entry) {
    std::cerr << "tovikctl " << command << ": " << tovik::script::FileBytesToText(id) << ": "
              << problem << "\n";
    return 1;
  }
  // The summary needs nothing but the entry, so it works even when the files have changed so much
  // that the diff cannot be built.
  if (stat) {
    std::cout << Stat(*entry);
    return 0;
  }
  std::vector<std::string> unshown;
  // Building the diff takes the site's directory as well as the entry. Paths whose change can no
  // longer be shown come back in unshown; the diff of the others is still printed, but the exit
  // status becomes 1 so that a script notices the gap.
  std::string out = tovik::script::EntryDiff(options.base, *entry, unshown);
  for (const std::string& path : unshown)
    std::cerr << "tovikctl " << command << ": " << tovik::script::FileBytesToText(path)
              << " was changed since: this change of it can be shown no more\n";
  std::cout << out;
  return unshown.empty() ? 0 : 1;
}

int Prune(const Args& args) {
  const std::string command = "history prune";
  SiteOptions options;
  Args others;
  if (!TakeSiteOptions(args, command, options, others, false)) return kUsageError;
  if (!others.empty()) return UsageError(command, "unknown argument '" + others[0] + "'");
  platform::SiteLock lock;
  // Pruning deletes entries, so it must not run beside list or show, which hold the lock in shared
  // mode.
  if (!LockSite(options, lock, platform::SiteLock::Mode::kExclusive, command)) return 1;
  Store store(options.base);
  std::string problem;
  // A problem with the settings is reported but does not stop the command: pruning goes on with
  // the settings that were returned.
  auto settings = store.ReadSettings(&problem);
  if (!problem.empty()) std::cerr << "tovikctl " << command << ": " << problem << "\n";
  int removed = store.Prune(settings);
  std::cout << removed << (removed == 1 ? " entry" : " entries") << " removed\n";
  return 0;
}

// Only the first argument is compared, so the word must come before the options: in "--base DIR
// show" it reaches List, which refuses 'show' as an unknown argument. The word itself is cut off
// before the handler sees the arguments.
int Run(const Args& args) {
  if (!args.empty() && args[0] == "show") return Show(Args(args.begin() + 1, args.end()));
  if (!args.empty() && args[0] == "prune") return Prune(Args(args.begin() + 1, args.end()));
  return List(args);
}

CommandRegistration reg({
    kName,
    "history [show ID [--stat] | prune] --base DIR [--limit N] [--json]",
    "List the changes made to the site (newest first), show one as a diff, prune old ones.",
    "Every change that writes files (the window, every tovikctl command that writes, import\n"
    "and revert) is recorded as one entry in DIR/History/: its identifier, the time (UTC),\n"
    "who made it (the user, and the web front end's administrator), the program and\n"
    "command, and for every file it wrote what is needed to show and undo the change.\n\n"
    "  history --base DIR [--limit N] [--json]\n"
    "      one line per entry, newest first: ID, time, who, program and the files (paths\n"
    "      relative to DIR; directories and mailboxes made end with '/'), TAB between;\n"
    "      '(incomplete)' at the end of an entry whose run was cut off. --limit N: the\n"
    "      newest N entries only. --json: an array of objects with the keys id, time, who,\n"
    "      program, files and complete.\n"
    "  history show ID --base DIR [--stat]\n"
    "      the change as a unified diff, in the form of --dry-run's; --stat: who, when and\n"
    "      a line per file instead\n"
    "  history prune --base DIR\n"
    "      removes the oldest entries beyond the limits (done after every change too)\n\n"
    "DIR/History/settings, when present, holds lines of the form Name=Value:\n"
    "  Record=No          record nothing (as --no-history does for one command)\n"
    "  KeepEntries=N      keep at most N entries (1000 when not given)\n"
    "  KeepMegabytes=N    keep at most N megabytes of entries (256 when not given)\n\n"
    "A damaged entry (cut short, not readable, a link, naming a path outside DIR) is\n"
    "reported on stderr and never followed. Exit status: 0 on success, 1 when the site\n"
    "or the entry cannot be read, 2 for a wrong command line.",
    &Run,
});

}  // namespace
}  // namespace tovikctl
