// tovikctl user: list, add, change and remove accounts through the accounts page.
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>

#include "admin/script/account_edits.h"
#include "admin/script/account_fields.h"
#include "admin/script/locale_text.h"
#include "admin/script/site_edit.h"
#include "apps/tovikctl/command.h"
#include "apps/tovikctl/password_input.h"
#include "apps/tovikctl/site_options.h"

namespace tovikctl {
namespace {

using K = AccountFieldKind;

// Must equal the name in the registration below: UsageError looks the usage line up by it, and
// would print the problem without that line if the two differed.
constexpr const char* kName = "user";

// Accepts exactly "yes" or "no", in lower case. On anything else `out` keeps its old value, so it
// may be used only after a true result.
bool YesNo(const std::string& text, bool& out) {
  if (text != "yes" && text != "no") return false;
  out = text == "yes";
  return true;
}

// The password given as "-", converted to the files' code page. Returns 0, else the
// exit status, the reason printed.
int ReadPassword(std::string& password) {
  std::string line;
  // The line stays in its own string, so that `password` receives only what TakeText converted.
  if (int code = ReadPasswordLine(kName, line)) return code;
  return TakeText(line, "password", kName, password, true) ? 0 : 1;
}

// Takes the FIELDS flags (the accounts page's rows), their texts converted to the files'
// code page; the other arguments (the logins, converted too) go to `positional`. Returns
// 0, else the exit status: a usage error, or 1 when a text was refused.
int ParseFields(const Args& args, AccountFields& f, Args& positional) {
  std::set<std::string> given;
  // Points at the password's entry in `f` once "-" was given. Reading waits until the whole
  // command line has been parsed, so a wrong flag after "--password -" is reported before standard
  // input is touched.
  std::optional<std::string>* password_from_input = nullptr;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool taken = false;
    for (size_t r = 0; r < kAccountFields.size(); ++r) {
      // The row's index r is also the index into f.flags and f.texts, so a value is stored in the
      // place of the row whose flag matched.
      const AccountField& row = kAccountFields[r];
      // `a` stays bound to the flag's own element when TakeValue moves i on, so the remaining rows
      // are still compared with the flag and not with its value. A flag must stand in one row
      // only: a second match would fail in FirstTime as given twice.
      if (a != row.flag) continue;
      std::string value;
      if (!FirstTime(given, a, kName) || !TakeValue(args, i, a, value, kName)) return kUsageError;
      taken = true;
      if (row.kind == K::kFlag) {
        bool yes = false;
        if (!YesNo(value, yes)) return UsageError(kName, a + " takes yes or no");
        f.flags[r] = yes;
        // Goes on to the next row, not the next argument; `taken` is what later keeps the flag
        // from being treated as a login.
        continue;
      }
      std::string bytes;
      const bool password = row.kind == K::kPassword;
      if (password && value == "-") {
        // The "-" itself is not converted or kept as the password.
        password_from_input = &f.texts[r];
      } else if (!TakeText(value, row.what, kName, bytes, password)) {
        return 1;
      }
      // For "-" this stores an empty string. That gives the optional a value, which the double
      // dereference after the loop relies on.
      f.texts[r] = bytes;
    }
    if (taken) continue;
    // A lone "-" is one character long and so passes as a login, while "-x" is an unknown
    // argument.
    if (a.size() > 1 && a[0] == '-') return UsageError(kName, "unknown argument '" + a + "'");
    std::string login;
    if (!TakeText(a, "login name", kName, login)) return 1;
    positional.push_back(login);
  }
  // The first * yields the optional in `f`, the second its string, which ReadPassword overwrites
  // in place.
  if (password_from_input) return ReadPassword(**password_from_input);
  return 0;
}

int List(const Args& args) {
  std::string base;
  bool json = false;
  if (!TakeListOptions(args, kName, base, json)) return kUsageError;
  return RunSiteRead(base, [&](SiteEdit& s) {
    const auto& accounts = s.Page<tovik::CPropPageAccounts>().accounts();
    if (json) {
      // The ordered variant keeps the members of each object in the order they were inserted,
      // where the plain json type would sort them by name. With no accounts the output is "[]",
      // while the line form prints nothing.
      nlohmann::ordered_json all = nlohmann::ordered_json::array();
      for (const auto& a : accounts) all.push_back(AccountJson(a));
      std::cout << all.dump(2) << "\n";
      return 0;
    }
    // Collected whole and written once, with one text writer serving all the accounts.
    std::string out;
    const LocaleTextWriter text;
    for (const auto& a : accounts) {
      AppendAccountLine(out, a, text);
      out += '\n';
    }
    std::cout << out;
    return 0;
  }, AccountPages());
}

// The site options, the fields and the logins of add, set and remove. Returns 0, else
// the exit status.
int TakeEdit(const Args& args, SiteOptions& options, AccountFields& fields, Args& logins) {
  // Works in two passes: what TakeSiteOptions does not take lands in `others`, and ParseFields
  // then sorts that into fields and logins and refuses unknown options.
  Args others;
  if (!TakeSiteOptions(args, kName, options, others)) return kUsageError;
  return ParseFields(others, fields, logins);
}

// The edit is a template argument, so Add and Set each get a plain function with the signature
// that Subcommand::run needs, and share the parsing and the check on the logins.
template <bool (*Edit)(SiteEdit&, const std::string&, const AccountFields&)>
int AddOrSet(const Args& args, const char* verb) {
  SiteOptions options;
  AccountFields fields;
  Args logins;
  if (int code = TakeEdit(args, options, fields, logins)) return code;
  // `verb` is used only for this message, as in "add needs exactly one LOGIN".
  if (logins.size() != 1) return UsageError(kName, std::string(verb) + " needs exactly one LOGIN");
  return RunSiteEdit(options, [&](SiteEdit& s) { return Edit(s, logins[0], fields); },
                     AccountPages());
}

int Add(const Args& args) { return AddOrSet<&AddAccount>(args, "add"); }
int Set(const Args& args) { return AddOrSet<&SetAccount>(args, "set"); }

int Remove(const Args& args) {
  SiteOptions options;
  AccountFields fields;
  Args logins;
  if (int code = TakeEdit(args, options, fields, logins)) return code;
  // remove shares the parser of add and set, so a field flag is understood there and has to be
  // turned down here; otherwise it would be ignored without a word.
  if (fields.Any()) return UsageError(kName, "remove takes no fields");
  if (logins.empty()) return UsageError(kName, "remove needs at least one LOGIN");
  return RunSiteEdit(options, [&](SiteEdit& s) { return RemoveAccounts(s, logins); },
                     AccountPages());
}

// The order here is the order in RunSubcommand's message: "a subcommand is required: list, add,
// set or remove".
constexpr Subcommand kSubcommands[] = {{"list", &List}, {"add", &Add}, {"set", &Set},
                                       {"remove", &Remove}};

int RunUser(const Args& args) { return RunSubcommand(kName, args, kSubcommands); }

// Nothing refers to this object by name; constructing it is what puts the command in the registry.
CommandRegistration reg({
    "user",
    "user list|add|set|remove ... --base DIR",
    "List, add, change or remove user accounts, as the User Accounts page does.",
    "  tovikctl user list   --base DIR [--json]\n"
    "  tovikctl user add    LOGIN --base DIR [FIELDS] [--dry-run]\n"
    "  tovikctl user set    LOGIN --base DIR [FIELDS] [--dry-run]\n"
    "  tovikctl user remove LOGIN... --base DIR [--dry-run]\n\n"
    "FIELDS:\n"
    "  --full-name TEXT      --password TEXT ('-': read one line from standard input)\n"
    "  --mail-store NAME     --enabled yes|no      --user-update yes|no\n"
    "  --notify yes|no       --notify-name NAME    --forward yes|no\n"
    "  --forward-to ADDRESS  --keep-copy yes|no    --print-queue NAME\n\n"
    "add types LOGIN and presses Add, types the fields given and presses Set; set selects\n"
    "the account, types the fields given and presses Set; remove selects the accounts and\n"
    "presses Remove. Then OK: USERS.DAT is written, new mailboxes get their welcome\n"
    "message, merged update files are removed, and ~reset.tmp is created; the files of\n"
    "the other pages stay as they are. A password given on the command line can be seen\n"
    "by other users of the machine: '--password -' reads it from standard input instead\n"
    "(no line there, or an empty one, is refused). A new mailbox that could not be made\n"
    "(no plain name, over 255 bytes, a file in its place, Users not writable) refuses the\n"
    "command before anything is written. Texts are taken in the locale's character set\n"
    "and stored as Latin-1; TAB, CR, LF and NUL are refused.\n\n"
    "list prints one line per account, the fields separated by tabs (login, full name,\n"
    "mail store, enabled, user update, notify, notify name, forward, forward to, keep\n"
    "copy, print queue); --json prints an array of objects with those fields (no\n"
    "passwords).\n\n"
    "--dry-run writes nothing and prints, as a unified diff, every file that would be\n"
    "created, changed or removed (paths relative to DIR), and a 'new directory' line for\n"
    "each directory that would be created.\n\n"
    "A refusal prints 'Page caption: message' (or 'Title: text') and writes nothing.\n"
    "Exit status: 0 success, 1 refused or failed, 2 a wrong command line.",
    &RunUser,
});

}  // namespace
}  // namespace tovikctl
