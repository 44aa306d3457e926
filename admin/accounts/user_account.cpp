#include "admin/accounts/user_account.h"

#include <algorithm>

namespace tovik {

UserAccount NewUserAccount(std::string_view login_name) {
  UserAccount account;
  account.login_name = std::string(login_name);
  account.mailbox_directory = std::string(login_name.substr(0, 8));
  account.enabled = true;
  return account;
}

bool LoginNameLess(std::string_view a, std::string_view b) {
  auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) {
    return fold(static_cast<unsigned char>(x)) < fold(static_cast<unsigned char>(y));
  });
}

}  // namespace tovik
