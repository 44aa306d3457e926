// tovikctl encode: prints the stored form of a password, as the files hold it.
#include <iostream>
#include <string>

#include "admin/accounts/password_encoding.h"
#include "apps/tovikctl/command.h"

namespace {

constexpr char kName[] = "encode";

// A password given as "-" is read from the first line of standard input, so that it
// need not stand on the command line where other users of the machine can see it.
bool TakePassword(const std::string& arg, std::string& out) {
  if (arg != "-") {
    out = arg;
    return true;
  }
  if (!std::getline(std::cin, out) && out.empty()) return std::cin.eof();
  if (!out.empty() && out.back() == '\r') out.pop_back();
  return true;
}

int Run(const tovikctl::Args& args) {
  if (args.size() != 3 || (args[0] != "account" && args[0] != "pop"))
    return tovikctl::UsageError(kName, "expected 'account LOGIN PASSWORD' or 'pop HOST PASSWORD'");
  std::string password;
  if (!TakePassword(args[2], password))
    return tovikctl::UsageError(kName, "could not read the password");
  if (args[0] == "account")
    std::cout << tovik::EncodeAccountPassword(args[1], password) << "\n";
  else
    std::cout << tovik::EncodePopPassword(args[1], password) << "\n";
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
