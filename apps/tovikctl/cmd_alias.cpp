// tovikctl alias: list, add and remove aliases through the Aliasing page.
#include <iostream>
#include <nlohmann/json.hpp>

#include "admin/accounts/alias_page.h"
#include "admin/script/alias_edits.h"
#include "admin/script/locale_text.h"
#include "admin/script/part_aliases.h"
#include "admin/script/site_edit.h"
#include "apps/tovikctl/command.h"
#include "apps/tovikctl/site_options.h"

namespace tovikctl {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kName = "alias";

// Both forms keep the order of the page's entries. With no aliases, --json prints an empty array
// and the plain form prints nothing.
int List(const Args& args) {
  std::string base;
  bool json = false;
  if (!TakeListOptions(args, kName, base, json)) return kUsageError;
  return RunSiteRead(base, [&](SiteEdit& s) {
    auto entries = s.Page<tovik::CPropPageAlias>().Entries();
    if (json) {
      Json all = Json::array();
      for (const auto& e : entries) all.push_back(AliasJson(e));
      std::cout << all.dump(2) << "\n";
    } else {
      // The entries hold the files' bytes, so both columns are converted to text before printing.
      std::string out;
      for (const auto& e : entries)
        out += FileBytesToText(e.alias) + "\t" + FileBytesToText(e.name) + "\n";
      std::cout << out;
    }
    return 0;
  }, AliasPages());
}

// The site options and the texts after them: ALIAS first, then ADDRESS (add) or more
// aliases (remove), in the files' code page. Returns 0, else the exit status.
int TakeEdit(const Args& args, bool add, SiteOptions& options, Args& texts) {
  // Whatever is not a site option lands in texts, which the loops below then check and convert.
  if (!TakeSiteOptions(args, kName, options, texts)) return kUsageError;
  // A lone "-" has size 1 and passes as a text; "-x" or "--json" is refused, so a mistyped option
  // is never taken for an alias.
  for (const auto& a : texts)
    if (a.size() > 1 && a[0] == '-') return UsageError(kName, "unknown argument '" + a + "'");
  // Converts each text in place. The label only serves messages: for add, index 0 is "alias" and
  // index 1 "address"; for remove every one is "alias". A text that cannot be converted gives 1,
  // not the usage status.
  for (size_t i = 0; i < texts.size(); ++i)
    if (!TakeText(texts[i], add && i == 1 ? "address" : "alias", kName, texts[i])) return 1;
  return 0;
}

// The count is checked after TakeEdit, when the site options are already out of texts: "add sales
// bob --base DIR" leaves exactly two.
int Add(const Args& args) {
  SiteOptions options;
  Args texts;
  // Any status other than 0 ends the command here, before the site is opened.
  if (int code = TakeEdit(args, true, options, texts)) return code;
  if (texts.size() != 2) return UsageError(kName, "add needs ALIAS and ADDRESS");
  return RunSiteEdit(options, [&](SiteEdit& s) { return AddAlias(s, texts[0], texts[1]); },
                     AliasPages());
}

// Takes one or more aliases and passes them to RemoveAliases together, so they all go in a single
// site edit.
int Remove(const Args& args) {
  SiteOptions options;
  Args texts;
  if (int code = TakeEdit(args, false, options, texts)) return code;
  if (texts.empty()) return UsageError(kName, "remove needs at least one ALIAS");
  return RunSiteEdit(options, [&](SiteEdit& s) { return RemoveAliases(s, texts); },
                     AliasPages());
}

// Stands below the three functions because it takes their addresses. A new subcommand needs an
// entry here and a line in the usage text below.
constexpr Subcommand kSubcommands[] = {{"list", &List}, {"add", &Add}, {"remove", &Remove}};

// Gives the table to RunSubcommand under the plain signature that the registration takes.
int RunAlias(const Args& args) { return RunSubcommand(kName, args, kSubcommands); }

// A namespace-scope object: its constructor runs during static initialization, so nothing in this
// file calls it by name. The adjacent literals join into one help text.
CommandRegistration reg({
    "alias",
    "alias list|add|remove ... --base DIR",
    "List, add or remove aliases, as the Aliasing page does.",
    "  tovikctl alias list   --base DIR [--json]\n"
    "  tovikctl alias add    ALIAS ADDRESS --base DIR [--dry-run]\n"
    "  tovikctl alias remove ALIAS... --base DIR [--dry-run]\n\n"
    "add types ALIAS and presses Add, types ADDRESS as the name it maps to and presses\n"
    "Set; remove selects the aliases and presses Remove. Then OK: ALIAS.DAT is written\n"
    "and ~reset.tmp created; the files of the other pages stay as they are.\n"
    "list prints one line per alias, alias and address separated by a tab, in the page's\n"
    "order; --json prints an array of {\"alias\", \"address\"} objects.\n\n"
    "--dry-run writes nothing and prints the unified diff of what would change.\n"
    "Exit status: 0 success, 1 refused or failed, 2 a wrong command line.",
    &RunAlias,
});

}  // namespace
}  // namespace tovikctl
