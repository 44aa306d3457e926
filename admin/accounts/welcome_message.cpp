/*
 * Builds the first message for a new mailbox as two separate strings, header lines and body, from
 * one UserAccount and fixed text. Both functions append to a local string through AddLine, so
 * every line, the last one included, ends with CR LF and the body can follow the header directly.
 * They read the account without changing it and keep no state between calls.
 */
#include "admin/accounts/welcome_message.h"

#include <initializer_list>
#include <string_view>

namespace tovik {
namespace {

// The closing empty entry puts a blank line between the greeting and the account details.
constexpr std::string_view kGreeting[] = {
    "Hello, this message has been sent to you by the e-mail server.  I am",
    "writing to welcome you to the e-mail system.  Here is some information",
    "that you may like to know regarding your e-mail account.  These details",
    "may prove useful to your network administrator if you have problems",
    "sending or retrieving messages.",
    "",
};

constexpr std::string_view kInstructions[] = {
    "",
    "As a new user to the e-mail system, you may like to modify some",
    "of your account details.  To do so send an e-mail message addressed",
    "to 'TovikServer' with a subject line specifying the following",
    "parameters:",
    "",
    "'Login Name' 'Password' 'Option' 'Value'",
    "",
    "This information must be entered in the order specified including",
    "the single quote character.",
    "",
    "Valid options and their values are:",
    "",
    "'FULLNAME' 'new name'        - Change your real name on the server (not your login name)",
    "'PASSWORD' 'new password'    - Change your mail password",
    "'NOTIFY' 'YES or NO'         - Turn network notification on or off",
    "'FORWARD' 'YES or NO'        - Turn mail forwarding on or off",
    "'FORWARDTO' 'e-mail address' - Change the address mail is forwarded to",
    "'HELP' 'e-mail address'      - Request this help page",
    "",
    "Example:  For John to change his password from 'secret' to 'letmein'",
    "John sends an e-mail message to TovikServer@company.com",
    "The subject line of his message reads:",
    "'John' 'secret' 'PASSWORD' 'letmein'",
};

// With `b` left out it writes a fixed line, with `b` a label and its value: "To: " and "Ann" give
// "To: Ann" plus CR LF, and an empty `a` alone gives a blank line.
void AddLine(std::string& out, std::string_view a, std::string_view b = {}) {
  out += a;
  out += b;
  out += "\r\n";
}

}  // namespace

std::string WelcomeHeader(const UserAccount& account) {
  std::string out;
  AddLine(out, "From: TovikServer");
  // The first text that is not empty wins: with no full name and the login name "ann" the line is
  // "To: ann". The arms are all string_view so that the conditional has one type and copies no
  // string.
  AddLine(out, "To: ",
          !account.full_name.empty()    ? std::string_view(account.full_name)
          : !account.login_name.empty() ? std::string_view(account.login_name)
                                        : std::string_view("New mail user"));
  AddLine(out, "Subject: Welcome to the E-Mail system");
  AddLine(out, "");
  return out;
}

std::string BuiltInWelcomeBody(const UserAccount& account) {
  std::string out;
  for (auto line : kGreeting) AddLine(out, line);
  // An empty field still gets its line, which then ends after the label.
  AddLine(out, "Your real name is recorded as ", account.full_name);
  AddLine(out, "Your POP login name is ", account.login_name);
  AddLine(out, "Your mailbox directory is ", account.mailbox_directory);
  if (account.remote_update)
    for (auto line : kInstructions) AddLine(out, line);
  return out;
}

}  // namespace tovik
