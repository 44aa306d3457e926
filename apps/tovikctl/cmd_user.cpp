// tovikctl user: list, add, change and remove accounts through the accounts page.
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>

#include "admin/accounts/page_helpers.h"
#include "admin/script/account_fields.h"
#include "admin/script/mailbox_checks.h"
#include "apps/tovikctl/command.h"
#include "admin/script/json_text.h"
#include "admin/script/locale_text.h"
#include "admin/script/site_edit.h"
#include "apps/tovikctl/site_options.h"

namespace tovikctl {
namespace {

using P = tovik::CPropPageAccounts;
using Json = nlohmann::ordered_json;

constexpr const char* kName = "user";
constexpr const char* kMsgExists = "An account named %1 already exists.";
constexpr const char* kMsgNoAccount = "There is no account named %1.";
constexpr const char* kMsgEmptyLogin = "The login name is empty.";
constexpr const char* kMsgNotWritable =
    "USERS.DAT was not read whole, so it is not rewritten: the accounts cannot be changed.";
constexpr const char* kMsgNoPasswordInput =
    "--password -: standard input holds no password (nothing could be read)";
constexpr const char* kMsgEmptyPasswordInput =
    "--password -: the password read from standard input is empty";

bool YesNo(const std::string& text, bool& out) {
  if (text != "yes" && text != "no") return false;
  out = text == "yes";
  return true;
}

// The password given as "-": the first line of standard input, which must be there and
// not be empty (a failed pipeline must not leave the account with the default password).
// Returns 0, else the exit status, the reason printed.
int ReadPassword(std::string& password) {
  std::string line;
  if (!std::getline(std::cin, line) && line.empty()) {
    std::cerr << "tovikctl " << kName << ": " << kMsgNoPasswordInput << "\n";
    return 1;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.empty()) {
    std::cerr << "tovikctl " << kName << ": " << kMsgEmptyPasswordInput << "\n";
    return 1;
  }
  return TakeText(line, "password", kName, password, true) ? 0 : 1;
}

// Takes the FIELDS flags, their texts converted to the files' code page; the other
// arguments (the logins, converted too) go to `positional`. Returns 0, else the exit
// status: a usage error, or 1 when a text was refused.
int ParseFields(const Args& args, AccountFields& f, Args& positional) {
  struct TextFlag {
    const char* flag;
    const char* what;
    std::optional<std::string> AccountFields::*field;
  };
  struct BoolFlag {
    const char* flag;
    std::optional<bool> AccountFields::*field;
  };
  const TextFlag texts[] = {{"--full-name", "full name", &AccountFields::full_name},
                            {"--password", "password", &AccountFields::password},
                            {"--mail-store", "mail store", &AccountFields::mail_store},
                            {"--notify-name", "notify name", &AccountFields::notify_name},
                            {"--forward-to", "forward address", &AccountFields::forward_to},
                            {"--print-queue", "print queue", &AccountFields::print_queue}};
  const BoolFlag flags[] = {{"--enabled", &AccountFields::enabled},
                            {"--user-update", &AccountFields::user_update},
                            {"--notify", &AccountFields::notify},
                            {"--forward", &AccountFields::forward},
                            {"--keep-copy", &AccountFields::keep_copy}};
  std::set<std::string> given;
  bool password_from_input = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool taken = false;
    for (const auto& t : texts) {
      if (a != t.flag) continue;
      std::string value, bytes;
      if (!FirstTime(given, a, kName) || !TakeValue(args, i, a, value, kName)) return kUsageError;
      const bool password = t.field == &AccountFields::password;
      if (password && value == "-") {
        password_from_input = true;
      } else if (!TakeText(value, t.what, kName, bytes, password)) {
        return 1;
      }
      f.*t.field = bytes;
      taken = true;
    }
    for (const auto& b : flags) {
      if (a != b.flag) continue;
      std::string value;
      bool yes = false;
      if (!FirstTime(given, a, kName) || !TakeValue(args, i, a, value, kName)) return kUsageError;
      if (!YesNo(value, yes)) return UsageError(kName, a + " takes yes or no");
      f.*b.field = yes;
      taken = true;
    }
    if (taken) continue;
    if (a.size() > 1 && a[0] == '-') return UsageError(kName, "unknown argument '" + a + "'");
    std::string login;
    if (!TakeText(a, "login name", kName, login)) return 1;
    positional.push_back(login);
  }
  if (password_from_input) return ReadPassword(*f.password);
  return 0;
}

bool AnyField(const AccountFields& f) {
  return f.full_name || f.password || f.mail_store || f.notify_name || f.forward_to ||
         f.print_queue || f.enabled || f.user_update || f.notify || f.forward || f.keep_copy;
}

bool CheckTexts(SiteEdit& s, const std::string& login, const AccountFields& f) {
  if (!s.Page<P>().writable()) return s.Refuse(P::kCaption, kMsgNotWritable);
  if (!FieldAccepted(s, P::kCaption, login, "login name")) return false;
  for (const auto& [what, value] : TextFields(f))
    if (*value && !FieldAccepted(s, P::kCaption, **value, what)) return false;
  // The refusal shows the texts in the locale's character set.
  AccountFields shown;
  if (f.mail_store) shown.mail_store = FileBytesToText(*f.mail_store);
  std::string title, text;
  if (MailStoreRefused(FileBytesToText(login), shown, title, text)) return s.Refuse(title, text);
  return !MailStoreTooLong(s, login, f);
}

// Add with the login name typed, then the fields, then Set; refused when the new
// account's mailbox could not be made.
bool AddAccount(SiteEdit& s, const std::string& login, const AccountFields& f) {
  auto& page = s.Page<P>();
  if (!CheckTexts(s, login, f)) return false;
  if (FindAccountRow(page, login) >= 0 || FindAccountRow(page, tovik::StripWhiteSpace(login)) >= 0)
    return s.Refuse(P::kCaption, Say(kMsgExists, FileBytesToText(login)));
  size_t before = page.accounts().size();
  page.UserTypeText(P::kIdLoginName, login);
  page.UserClick(P::kIdAdd);
  if (page.accounts().size() == before) return s.Refuse(P::kCaption, kMsgEmptyLogin);
  TypeAccountFields(page, f);
  page.UserClick(P::kIdSet);
  int row = FindAccountRow(page, tovik::StripWhiteSpace(login));
  if (row < 0 || !MailboxAccepted(s, page.accounts()[static_cast<size_t>(row)])) return false;
  s.Changed(page);
  return true;
}

// The account selected, the fields typed, Set; refused when a new mail store could not
// be made.
bool SetAccount(SiteEdit& s, const std::string& login, const AccountFields& f) {
  auto& page = s.Page<P>();
  if (!CheckTexts(s, login, f)) return false;
  int row = FindAccountRow(page, login);
  if (row < 0) return s.Refuse(P::kCaption, Say(kMsgNoAccount, FileBytesToText(login)));
  tovik::UserAccount before = page.accounts()[static_cast<size_t>(row)];
  ClickAccountRow(page, row);
  TypeAccountFields(page, f);
  page.UserClick(P::kIdSet);
  const tovik::UserAccount& after = page.accounts()[static_cast<size_t>(row)];
  if (after.mailbox_directory != before.mailbox_directory && !MailboxAccepted(s, after))
    return false;
  if (!(after == before)) s.Changed(page);
  return true;
}

int List(const std::string& base, bool json) {
  return RunSiteRead(base, [&](SiteEdit& s) {
    const auto& accounts = s.Page<P>().accounts();
    if (json) {
      Json all = Json::array();
      for (const auto& a : accounts) all.push_back(AccountJson(a));
      std::cout << all.dump(2) << "\n";
      return 0;
    }
    auto yn = [](bool b) { return b ? "yes" : "no"; };
    auto text = [](const std::string& bytes) { return FileBytesToText(bytes); };
    std::string out;
    for (const auto& a : accounts) {
      out += text(a.login_name) + "\t" + text(a.full_name) + "\t" + text(a.mailbox_directory) +
             "\t" + yn(a.enabled) + "\t" + yn(a.remote_update) + "\t" + yn(a.network_notify) +
             "\t" + text(a.notify_name) + "\t" + yn(a.forwarding) + "\t" + text(a.forward_address) +
             "\t" + yn(a.keep_copy) + "\t" + text(a.print_queue) + "\n";
    }
    std::cout << out;
    return 0;
  });
}

int RunUser(const Args& args) {
  if (args.empty()) return UsageError(kName, "a subcommand is required: list, add, set or remove");
  const std::string verb = args[0];
  Args rest(args.begin() + 1, args.end());
  SiteOptions options;
  Args others;
  if (verb == "list") {
    bool json = false;
    if (!TakeListOptions(rest, kName, options.base, json)) return kUsageError;
    return List(options.base, json);
  }
  if (verb != "add" && verb != "set" && verb != "remove")
    return UsageError(kName, "unknown subcommand '" + verb + "'");
  if (!TakeSiteOptions(rest, kName, options, others)) return kUsageError;
  AccountFields fields;
  Args logins;
  if (int code = ParseFields(others, fields, logins)) return code;

  if (verb == "remove") {
    if (AnyField(fields)) return UsageError(kName, "remove takes no fields");
    if (logins.empty()) return UsageError(kName, "remove needs at least one LOGIN");
    return RunSiteEdit(options, [&](SiteEdit& s) {
      auto& page = s.Page<P>();
      if (!page.writable()) return s.Refuse(P::kCaption, kMsgNotWritable);
      std::vector<int> rows;
      for (const auto& login : logins) {
        int row = FindAccountRow(page, login);
        if (row < 0) return s.Refuse(P::kCaption, Say(kMsgNoAccount, FileBytesToText(login)));
        rows.push_back(row);
      }
      page.UserSelectRows(P::kIdList, rows);
      page.UserClick(P::kIdRemove);
      s.Changed(page);
      return true;
    });
  }
  if (logins.size() != 1) return UsageError(kName, verb + " needs exactly one LOGIN");
  const std::string login = logins[0];
  return RunSiteEdit(options, [&](SiteEdit& s) {
    if (!s.Show(s.Page<P>())) return false;
    return verb == "add" ? AddAccount(s, login, fields) : SetAccount(s, login, fields);
  });
}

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
