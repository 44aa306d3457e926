/*
 * Makes new accounts and defines the order of the list.
 */
#include "admin/accounts/user_account.h"

#include "platform/ascii_case.h"

namespace tovik {

UserAccount NewUserAccount(std::string_view login_name) {
  UserAccount account;
  account.login_name = std::string(login_name);
  // A shorter name is taken whole: "bob" stays "bob", "christopher" becomes "christop".
  account.mailbox_directory = std::string(login_name.substr(0, 8));
  account.enabled = true;
  return account;
}

bool LoginNameLess(std::string_view a, std::string_view b) {
  return platform::CompareIgnoringCase(a, b) < 0;
}

}  // namespace tovik
