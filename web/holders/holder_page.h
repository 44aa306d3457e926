// The HTML of "My account", the one page an account holder's session shows: the
// fields an update file carries, the note on how weakly passwords are kept, and
// "Log out". Texts from the files are escaped as Latin-1; no password is ever put in.
#pragma once

#include <string>

#include "web/holders/holder_form.h"

namespace tovik::web {

inline constexpr char kWeakPasswordNote[] =
    "Your mail password is kept in a weak form: the mail system stores it DES-based, and "
    "only eight characters' worth of it count. Use a password here that you use nowhere "
    "else.";

struct HolderPageView {
  std::string login;  // the account's login, the files' bytes
  std::string csrf_token;
  HolderFormValues values;
  bool form = true;    // false: the account can no longer be changed here
  Refusal refusal;     // shown as an alert
  std::string notice;  // UTF-8; shown as a status
};

std::string HolderPageHtml(const HolderPageView& view);

}  // namespace tovik::web
