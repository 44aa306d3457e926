// tovikctl web-admin: the administrators who may log in to tovik-web, in their file.
#include <unistd.h>

#include <langinfo.h>

#include <iostream>
#include <optional>
#include <set>

#include "apps/tovikctl/command.h"
#include "apps/tovikctl/password_input.h"
#include "web/auth/admin_store.h"
#include "web/auth/password_hash.h"
#include "web/auth/qr_text.h"
#include "web/auth/totp.h"
#include "web/holders/holder_accounts.h"

namespace tovikctl {
namespace {

using tovik::web::AdminChange;
using tovik::web::AdminRecord;

// UsageError looks up the usage line by this text, so it must equal the name in the registration
// at the end.
constexpr const char* kName = "web-admin";
// The least a password may be, in characters.
constexpr size_t kMinPasswordLength = 12;

// The command line of one subcommand: the name (when it takes one), --admins and the
// flags it allows.
struct WebAdminArgs {
  // Left empty for list, the one subcommand that takes no name.
  std::string name;
  std::string admins;
  // When false, NewPasswordHash asks at the terminal instead.
  bool password_from_input = false;
  bool totp = false;
  std::string base;  // add: the site whose account logins the name is checked against
};

// Returns 0, else the exit status, the problem printed.
int Parse(const Args& args, bool takes_name, bool takes_password, bool takes_totp, WebAdminArgs& out) {
  // The three switches say what the calling subcommand allows. A flag it does not allow falls
  // through to the "unknown argument" branch, so `remove NAME --totp` is a wrong command line and
  // not a flag ignored.
  std::set<std::string> given;
  std::vector<std::string> names;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--admins") {
      if (!FirstTime(given, a, kName) || !TakeValue(args, i, a, out.admins, kName)) return kUsageError;
    } else if (a == "--password" && takes_password) {
      // The value is taken before it is judged, and only "-" is let through. The value refused is
      // not repeated in the message, which keeps a password typed there out of the output.
      std::string value;
      if (!FirstTime(given, a, kName) || !TakeValue(args, i, a, value, kName)) return kUsageError;
      // A password on the command line could be seen by other users of the machine.
      if (value != "-") return UsageError(kName, "--password takes only '-' (read it from standard input)");
      out.password_from_input = true;
    } else if (a == "--base" && takes_totp) {
      // --base goes with takes_totp because both belong to add alone. A subcommand that allowed
      // --totp would also accept --base.
      if (!FirstTime(given, a, kName) || !TakeValue(args, i, a, out.base, kName))
        return kUsageError;
    } else if (a == "--totp" && takes_totp) {
      if (!FirstTime(given, a, kName)) return kUsageError;
      out.totp = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return UsageError(kName, "unknown argument '" + a + "'");
    } else {
      names.push_back(a);
    }
  }
  // Tests the value, not whether the flag was seen, so `--admins ""` is refused in the same way as
  // a missing flag.
  if (out.admins.empty()) return UsageError(kName, "--admins FILE is required");
  if (!takes_name) {
    if (!names.empty()) return UsageError(kName, "unexpected argument '" + names[0] + "'");
    return 0;
  }
  if (names.size() != 1) return UsageError(kName, "exactly one NAME is required");
  out.name = names[0];
  // A single but malformed name ends with status 1 and the rule it broke; none or several names
  // end with status 2 and the usage line.
  if (!tovik::web::IsValidAdminName(out.name)) {
    std::cerr << "tovikctl " << kName << ": the name '" << out.name << "' is refused: "
              << tovik::web::kAdminNameRule << "\n";
    return 1;
  }
  return 0;
}

// Always returns 1, so that a caller can print the problem and leave in one statement.
int Fail(const std::string& problem) {
  std::cerr << "tovikctl " << kName << ": " << problem << "\n";
  return 1;
}

// Characters, not bytes, of a UTF-8 text (a single-byte text counts its bytes).
size_t CharacterCount(const std::string& text) {
  // In UTF-8 each byte after the first of a character has the form 10xxxxxx, which the mask 0xc0
  // turns into 0x80; only the other bytes are counted. "é" is C3 A9 and counts one, so twelve of
  // them pass the minimum of 12 with 24 bytes.
  size_t n = 0;
  for (unsigned char c : text) n += (c & 0xc0) != 0x80;
  return n;
}

// The new password (from standard input or the terminal), hashed. Returns 0, else the
// exit status, the reason printed.
int NewPasswordHash(const WebAdminArgs& a, std::string& hash) {
  std::string password;
  // Both readers return an exit status, which is passed on unchanged when it is not 0.
  if (int code = a.password_from_input ? ReadPasswordLine(kName, password)
                                       : ReadNewPasswordFromTerminal(kName, password))
    return code;
  if (CharacterCount(password) < kMinPasswordLength)
    return Fail("the password is too short: at least " + std::to_string(kMinPasswordLength) +
                " characters");
  // Hashing comes after the length check, so a short password costs no hashing work. `hash` is
  // written only on success.
  auto made = tovik::web::HashPassword(password);
  if (!made) return Fail("the password cannot be hashed (not enough memory)");
  hash = *made;
  return 0;
}

// The administrators as they are, for a check before a password is asked for. Returns
// 0, else 1 with the reason printed.
int ReadAdmins(const std::string& path, bool missing_is_empty, std::vector<AdminRecord>& admins) {
  std::string error;
  // Only add passes missing_is_empty, since its Update may create the file; for the others a
  // missing file is an error. The refused case leaves the switch to print the reason that
  // ReadAdminFile gave.
  switch (tovik::web::ReadAdminFile(path, admins, error)) {
    case tovik::web::AdminFileRead::kRead:
      return 0;
    case tovik::web::AdminFileRead::kMissing:
      return missing_is_empty ? 0 : Fail(path + ": there is no such file");
    case tovik::web::AdminFileRead::kRefused:
      break;
  }
  return Fail(error);
}

// Shared by the early check and the checks made under the lock, so both report a missing
// administrator in the same words.
std::string NoSuchAdmin(const WebAdminArgs& a) {
  return "there is no administrator '" + a.name + "' in " + a.admins;
}

// Applies `change` to the named administrator under the file's lock.
int Update(const WebAdminArgs& a, bool create,
           const std::function<AdminChange(std::vector<AdminRecord>&, std::string&)>& change) {
  // A change that returns kRefuse first puts its reason in the string it is given. Only Add passes
  // `create` as true.
  std::string error;
  if (!tovik::web::UpdateAdminFile(a.admins, create, change, error)) return Fail(error);
  return 0;
}

// The second factor's address for the app, and its QR code when a person is looking.
void PrintSecondFactor(const std::string& name, const std::string& secret) {
  // The address is printed on a line of its own whether or not a terminal is there, so piped
  // output holds just that line and no drawing.
  const std::string uri = tovik::web::OtpauthUri(name, secret);
  std::cout << uri << "\n";
  if (::isatty(STDOUT_FILENO)) {
    // Copied into a string at once, because a later call of nl_langinfo or setlocale may overwrite
    // the buffer it returns.
    const std::string codeset = ::nl_langinfo(CODESET);
    std::cout << tovik::web::QrCodeText(uri, codeset == "UTF-8");
  }
  std::cout << std::flush;
}

int Add(const Args& args) {
  WebAdminArgs a;
  if (int code = Parse(args, true, true, true, a)) return code;
  std::vector<AdminRecord> admins;
  // This first look takes place outside Update, so that a name already in use is reported before
  // anyone types a password. It does not settle the matter; the change below looks again.
  if (int code = ReadAdmins(a.admins, true, admins)) return code;
  if (tovik::web::FindAdmin(admins, a.name)) return Fail("the administrator '" + a.name + "' exists already");
  // Only a warning: the administrator is still added and the exit status stays as it would be.
  if (!a.base.empty() && tovik::web::FindHolderAccount(a.base, a.name))
    std::cerr << "tovikctl " << kName << ": warning: '" << a.name
              << "' is also the login of an account in " << a.base
              << "; with that name only the administrator logs in to tovik-web\n";
  // The hash starts empty and is filled in by the next line. Without --totp the secret is an empty
  // string, which stands for no second factor, and the last step used starts at 0.
  AdminRecord record{a.name, {}, a.totp ? tovik::web::NewTotpSecret() : std::string(), 0};
  if (int code = NewPasswordHash(a, record.password_hash)) return code;
  int code = Update(a, true, [&](std::vector<AdminRecord>& all, std::string& error) {
    // While the password was being typed, another run may have added the same name. Without this
    // second check under the lock the file could end up with two records of one name.
    if (tovik::web::FindAdmin(all, a.name)) {
      error = "the administrator '" + a.name + "' exists already";
      return AdminChange::kRefuse;
    }
    all.push_back(record);
    return AdminChange::kWrite;
  });
  // Printed only once the record is stored, so nobody sets up an app with a secret that the file
  // does not hold.
  if (code == 0 && a.totp) PrintSecondFactor(a.name, record.totp_secret);
  return code;
}

int Passwd(const Args& args) {
  WebAdminArgs a;
  if (int code = Parse(args, true, true, false, a)) return code;
  std::vector<AdminRecord> admins;
  if (int code = ReadAdmins(a.admins, false, admins)) return code;
  // Spares the user typing a new password twice for a name that is not there.
  if (!tovik::web::FindAdmin(admins, a.name)) return Fail(NoSuchAdmin(a));
  std::string hash;
  if (int code = NewPasswordHash(a, hash)) return code;
  return Update(a, false, [&](std::vector<AdminRecord>& all, std::string& error) {
    // Searched again in the list read under the lock, as the administrator may have been removed
    // since the first look. The copy in `admins` is never written back.
    AdminRecord* admin = tovik::web::FindAdmin(all, a.name);
    if (!admin) {
      error = NoSuchAdmin(a);
      return AdminChange::kRefuse;
    }
    // Only the hash changes; the second factor and its last step stay as they were.
    admin->password_hash = hash;
    return AdminChange::kWrite;
  });
}

int Remove(const Args& args) {
  WebAdminArgs a;
  if (int code = Parse(args, true, false, false, a)) return code;
  // Nothing is asked of the user here, so there is no early look at the file: one check under the
  // lock is enough.
  return Update(a, false, [&](std::vector<AdminRecord>& all, std::string& error) {
    // std::erase_if returns how many records it removed; 0 means the name was not found, and the
    // change is refused.
    if (!std::erase_if(all, [&](const AdminRecord& r) { return r.name == a.name; })) {
      error = NoSuchAdmin(a);
      return AdminChange::kRefuse;
    }
    return AdminChange::kWrite;
  });
}

int ResetTotp(const Args& args) {
  WebAdminArgs a;
  if (int code = Parse(args, true, false, false, a)) return code;
  // Made before the update and kept outside the change, because the same value is needed
  // afterwards for printing.
  const std::string secret = tovik::web::NewTotpSecret();
  int code = Update(a, false, [&](std::vector<AdminRecord>& all, std::string& error) {
    AdminRecord* admin = tovik::web::FindAdmin(all, a.name);
    if (!admin) {
      error = NoSuchAdmin(a);
      return AdminChange::kRefuse;
    }
    // Set whether or not there was a secret before, so an administrator added without --totp gets
    // a second factor this way.
    admin->totp_secret = secret;
    // The step recorded belonged to a code of the old secret, so the new one starts from 0 as in a
    // record made by Add.
    admin->last_step = 0;
    return AdminChange::kWrite;
  });
  if (code == 0) PrintSecondFactor(a.name, secret);
  return code;
}

int List(const Args& args) {
  WebAdminArgs a;
  if (int code = Parse(args, false, false, false, a)) return code;
  std::vector<AdminRecord> admins;
  // A missing file is an error here, while a file without administrators prints nothing and ends
  // with 0.
  if (int code = ReadAdmins(a.admins, false, admins)) return code;
  std::string out;
  for (const auto& admin : admins)
    out += admin.name + "\t" + (admin.has_second_factor() ? "yes" : "no") + "\n";
  std::cout << out;
  return 0;
}

// RunSubcommand lists the names in this order when none is given: "list, add, passwd, remove or
// reset-totp".
constexpr Subcommand kSubcommands[] = {{"list", &List},     {"add", &Add},
                                       {"passwd", &Passwd}, {"remove", &Remove},
                                       {"reset-totp", &ResetTotp}};

int RunWebAdmin(const Args& args) { return RunSubcommand(kName, args, kSubcommands); }

CommandRegistration reg({
    "web-admin",
    "web-admin list|add|passwd|remove|reset-totp ... --admins FILE",
    "List, add, change or remove the administrators who may log in to tovik-web.",
    "  tovikctl web-admin list               --admins FILE\n"
    "  tovikctl web-admin add NAME           --admins FILE [--password -] [--totp]\n"
    "                                        [--base DIR]\n"
    "  tovikctl web-admin passwd NAME        --admins FILE [--password -]\n"
    "  tovikctl web-admin remove NAME        --admins FILE\n"
    "  tovikctl web-admin reset-totp NAME    --admins FILE\n\n"
    "The administrators' file holds one administrator per line: name, argon2id password\n"
    "hash, second factor's secret (empty for none) and the time step of the last code\n"
    "used, separated by ':'. It is made with mode 0600 and replaced whole; a file that\n"
    "others may read or write, or a symbolic link, is refused. add makes the file when\n"
    "there is none.\n\n"
    "NAME is 1 to 64 letters, digits, '.', '_' or '-', starting with a letter or digit.\n"
    "The password (at least 12 characters) is typed twice at the terminal without echo;\n"
    "'--password -' reads it from the first line of standard input instead (no line\n"
    "there, or an empty one, is refused). A password is never taken from the command line.\n\n"
    "--totp (add) and reset-totp give the administrator a new second factor: a time-based\n"
    "code of six digits every 30 seconds. They print the otpauth:// address to add to an\n"
    "authenticator app, and on a terminal its QR code; the secret is shown only then.\n"
    "reset-totp replaces the old secret, whose codes no longer work.\n\n"
    "--base DIR (add) warns when NAME is also the login of an account in the site in DIR:\n"
    "tovik-web logs such a name in as the administrator only, never as the account's\n"
    "holder. Without --base no such check is made.\n\n"
    "list prints one line per administrator: the name, a tab, and whether it has a second\n"
    "factor (yes or no). No hash or secret is ever printed.\n\n"
    "Exit status: 0 success, 1 refused or failed, 2 a wrong command line.",
    &RunWebAdmin,
});

}  // namespace
}  // namespace tovikctl
