// tovikctl option: list and set the global settings through the option pages.
#include <iostream>
#include <nlohmann/json.hpp>

#include "apps/tovikctl/command.h"
#include "admin/script/json_text.h"
#include "admin/script/locale_text.h"
#include "admin/script/option_keys.h"
#include "admin/script/site_edit.h"
#include "apps/tovikctl/site_options.h"

namespace tovikctl {
namespace {

// Reads or changes a site's global settings by key. RunOption hands the arguments to List or Set
// through the table of subcommands. List reads inside RunSiteRead and prints from there; Set
// checks the shape of its pairs and converts every value first, and only then enters RunSiteEdit,
// so a malformed argument never gets as far as the site.
constexpr const char* kName = "option";

int List(const Args& args) {
  std::string base;
  bool json = false;
  if (!TakeListOptions(args, kName, base, json)) return kUsageError;
  return RunSiteRead(base, [&](SiteEdit& s) {
    auto values = OptionValues(s, false);
    if (json) {
      nlohmann::ordered_json all = nlohmann::ordered_json::object();
      // ordered_json keeps the order in which OptionValues gives the keys; the plain json type
      // would sort them by name.
      for (const auto& [k, v] : values) all[k] = BytesToJsonText(v);
      std::cout << all.dump(2) << "\n";
    } else {
      std::string out;
      for (const auto& [k, v] : values) out += k + "\t" + FileBytesToText(v) + "\n";
      std::cout << out;
    }
    return 0;
  }, OptionKeyPages());
}

int Set(const Args& args) {
  SiteOptions options;
  Args others;
  if (!TakeSiteOptions(args, kName, options, others)) return kUsageError;
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const auto& a : others) {
    // The split is at the first '=', so "A=b=c" gives the key A with the value "b=c", and "A="
    // sets an empty value. "=x" and "-A=x" are refused. Reading a[0] needs no length check, as an
    // '=' beyond position 0 means the text is not empty.
    size_t eq = a.find('=');
    if (eq == std::string::npos || eq == 0 || a[0] == '-')
      return UsageError(kName, "expected KEY=VALUE, got '" + a + "'");
    pairs.emplace_back(a.substr(0, eq), a.substr(eq + 1));
  }
  if (pairs.empty()) return UsageError(kName, "set needs at least one KEY=VALUE");
  // The value is both input and output, and auto& makes the converted text replace the typed one
  // inside pairs. The last argument is true for DefaultPassword alone; the key goes through
  // OptionKeyName first because it may be typed in any case. A failure returns 1, not the usage
  // status.
  for (auto& [key, value] : pairs)
    if (!TakeText(value, "value of " + key, kName, value, OptionKeyName(key) == "DefaultPassword"))
      return 1;
  // These keys only choose which pages the edit needs, where List asks for the pages of all keys.
  // The pairs themselves go to SetOptions in the order typed.
  std::vector<std::string> keys;
  for (const auto& pair : pairs) keys.push_back(pair.first);
  return RunSiteEdit(options, [&](SiteEdit& s) { return SetOptions(s, pairs, kName); },
                     OptionKeyPages(keys));
}

// A new subcommand needs a row here and a line in the help below. Handlers expect the arguments
// without the subcommand's name: Set would refuse the word "set" as not being KEY=VALUE.
constexpr Subcommand kSubcommands[] = {{"list", &List}, {"set", &Set}};

int RunOption(const Args& args) { return RunSubcommand(kName, args, kSubcommands); }

CommandRegistration reg({
    "option",
    "option list|set ... --base DIR",
    "List the global settings, or set them through the option pages' controls.",
    "  tovikctl option list --base DIR [--json]\n"
    "  tovikctl option set  KEY=VALUE... --base DIR [--dry-run]\n\n"
    "Keys are TOVIK.DAT's key names, in any case. Values as TOVIK.DAT writes them: Yes or\n"
    "No for ticks, decimal numbers, texts, and the names of the choices (LogLevel: None,\n"
    "Limited, Information, Verbose, Diagnostic; LogStartMode: New, Append;\n"
    "PostMasterLocation: Local, Remote; IP_Binding: Auto, Manual). HouseKeeping,\n"
    "CopyBufferSize and LogMethod take the position of the entry in their list (-1: no\n"
    "tidy-up hour). Each value is put into its page's control, so the page's own check\n"
    "and message apply ('TCP Ports / Connections: Please enter an integer between 0 and\n"
    "65535.'). Then OK: TOVIK.DAT and ~reset.tmp are written; no other file.\n"
    "list prints 'KEY<tab>VALUE' lines in TOVIK.DAT's order (the default password, a\n"
    "masked field, is left out); --json prints an object of key to value.\n\n"
    "--dry-run writes nothing and prints the unified diff of what would change.\n"
    "Exit status: 0 success, 1 refused (unknown key, value refused) or failed, 2 a\n"
    "wrong command line.",
    &RunOption,
});

}  // namespace
}  // namespace tovikctl
