// The HTML of the login page and of the page shown after it. Every text from a user or
// a file is escaped for its place.
#pragma once

#include <string>

namespace tovik::web {

inline constexpr char kLoginRefusedMessage[] = "The user name, password or code is not right.";
inline constexpr char kLoginThrottledMessage[] = "Too many failed logins. Try again later.";
inline constexpr char kSessionsFullMessage[] =
    "Too many administrators are logged in. Try again later.";

struct LoginPage {
  std::string login_token;  // the form's hidden token
  std::string user_name;    // shown again after a failure, and on the code step
  std::string message;      // a failure; empty for none
  std::string pending_id;   // the code step: the login waiting for its code
};

std::string LoginPageHtml(const LoginPage& page);

// For now the page after login shows the site's base directory and "Log out".
std::string HomePageHtml(const std::string& user, const std::string& base_dir,
                         const std::string& csrf_token);

}  // namespace tovik::web
