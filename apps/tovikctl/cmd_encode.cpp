// tovikctl encode: prints the stored form of a password, as the files hold it.
#include <iostream>
#include <string>

#include "admin/accounts/password_encoding.h"
#include "apps/tovikctl/command.h"
#include "admin/script/locale_text.h"

namespace {

constexpr char kName[] = "encode";

constexpr char kMsgNoPasswordInput[] = "standard input holds no password (nothing could be read)";
constexpr char kMsgEmptyPasswordInput[] = "the password read from standard input is empty";

// A password given as "-" is read from the first line of standard input, so that it
// need not stand on the command line where other users of the machine can see it.
// Returns 0, else the exit status (a failed pipeline gives no password at all).
int TakePassword(const std::string& arg, std::string& out) {
  if (arg != "-") {
    out = arg;
    return 0;
  }
  if (!std::getline(std::cin, out) && out.empty()) {
    if (!std::cin.eof()) return tovikctl::UsageError(kName, "could not read the password");
    std::cerr << "tovikctl " << kName << ": " << kMsgNoPasswordInput << "\n";
    return 1;
  }
  if (!out.empty() && out.back() == '\r') out.pop_back();
  if (!out.empty()) return 0;
  std::cerr << "tovikctl " << kName << ": " << kMsgEmptyPasswordInput << "\n";
  return 1;
}

int Run(const tovikctl::Args& args) {
  if (args.size() != 3 || (args[0] != "account" && args[0] != "pop"))
    return tovikctl::UsageError(kName, "expected 'account LOGIN PASSWORD' or 'pop HOST PASSWORD'");
  std::string name, typed, password;
  if (int code = TakePassword(args[2], typed)) return code;
  // Encoded from the bytes the files hold.
  if (!tovikctl::TakeText(args[1], args[0] == "account" ? "login name" : "host", kName, name) ||
      !tovikctl::TakeText(typed, "password", kName, password, true))
    return 1;
  if (args[0] == "account")
    std::cout << tovik::EncodeAccountPassword(name, password) << "\n";
  else
    std::cout << tovik::EncodePopPassword(name, password) << "\n";
  return 0;
}

const tovikctl::CommandRegistration kRegistration({
    kName,
    "encode account LOGIN PASSWORD | encode pop HOST PASSWORD",
    "print the stored form of an account or POP password",
    "account: the Password value of USERS.DAT for LOGIN (as written, trimmed).\n"
    "pop:     the POPPass value of CONNECT.DAT for the POP host HOST.\n"
    "A PASSWORD of '-' is read from the first line of standard input.\n",
    Run,
});

}  // namespace
