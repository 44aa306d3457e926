/*
 * Builds the holder's page as one string: a header with the log-out form, the refusal and the
 * notice when there are any, then the account form unless the view turns it off. HtmlText is for
 * bytes from the files, which are Latin-1, and HtmlUtf8 for texts already in UTF-8; exchanging
 * them would garble characters beyond ASCII. The small builders insert names and labels unescaped,
 * so these must stay constants of the program.
 */
#include "web/holders/holder_page.h"

#include "admin/accounts/accounts_page.h"
#include "web/render/latin1_text.h"
#include "web/server/holder_pages.h"

namespace tovik::web {
namespace {

using P = CPropPageAccounts;

std::string Hidden(const char* name, const std::string& value) {
  return std::string("<input type=\"hidden\" name=\"") + name + "\" value=\"" + HtmlUtf8(value) +
         "\">\n";
}

// The browser holds typing to maxlength, but that does not bind what is posted, so ReadText
// measures the value again.
std::string TextInput(const char* name, const char* label, const std::string& bytes, size_t limit) {
  return std::string("<label for=\"") + name + "\">" + label + "</label>\n<input id=\"" + name +
         "\" name=\"" + name + "\" type=\"text\" maxlength=\"" + std::to_string(limit) +
         "\" value=\"" + HtmlText(bytes) + "\">\n";
}

// It takes no value, so after a refusal the passwords have to be typed again. It sets no maxlength
// either: a password that is too long reaches ReadHolderForm and is refused with a message.
std::string PasswordInput(const char* name, const char* label, const char* autocomplete) {
  return std::string("<label for=\"") + name + "\">" + label + "</label>\n<input id=\"" + name +
         "\" name=\"" + name + "\" type=\"password\" autocomplete=\"" + autocomplete + "\">\n";
}

// The value is posted only when the box is ticked, which is what Ticked relies on.
std::string CheckBox(const char* name, const char* label, bool checked) {
  return std::string("<label class=\"check\"><input name=\"") + name +
         "\" type=\"checkbox\" value=\"1\"" + (checked ? " checked" : "") + "> " + label +
         "</label>\n";
}

}  // namespace

std::string HolderPageHtml(const HolderPageView& view) {
  const HolderFormValues& v = view.values;
  std::string body = "<header class=\"top\"><span>Logged in as <strong>" + HtmlText(view.login) +
                     "</strong></span><form method=\"post\" action=\"/logout\">" +
                     Hidden("csrf", view.csrf_token) +
                     "<button type=\"submit\">Log out</button></form></header>\n<main>\n"
                     "<h1>My account</h1>\n";
  // The text decides whether there is a refusal, as in Save; a title alone shows nothing.
  if (!view.refusal.text.empty())
    body += "<div class=\"error\" role=\"alert\"><strong>" + HtmlUtf8(view.refusal.title) +
            "</strong>: " + HtmlUtf8(view.refusal.text) + "</div>\n";
  if (!view.notice.empty()) body += "<p role=\"status\">" + HtmlUtf8(view.notice) + "</p>\n";
  if (view.form) {
    // The token is put in a second time because a browser posts only the fields of the form that
    // is submitted, and logging out is a form of its own.
    body += std::string("<form class=\"account\" method=\"post\" action=\"") + kAccountPath +
            "\">\n" + Hidden("csrf", view.csrf_token);
    // The limits given to the text inputs are the ones ReadHolderForm checks; change them
    // together.
    body += TextInput(kFieldFullName, "Full name", v.full_name, P::kShortTextLimit);
    body += "<fieldset>\n<legend>Password</legend>\n<p class=\"note\">" +
            HtmlUtf8(kWeakPasswordNote) + "</p>\n";
    body += PasswordInput(kFieldCurrentPassword, "Current password", "current-password");
    body += PasswordInput(kFieldNewPassword, "New password", "new-password");
    body += PasswordInput(kFieldNewPasswordAgain, "New password again", "new-password");
    body += "</fieldset>\n";
    body += CheckBox(kFieldNotify, "NetNotify", v.notify);
    body += CheckBox(kFieldForwarding, "Enable Forwarding", v.forwarding);
    body += TextInput(kFieldForwardTo, "Forward To", v.forward_address, P::kTextLimit);
    body += "<button type=\"submit\">Save</button>\n</form>\n";
  }
  body += "</main>\n";
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<title>Tovik: My account</title>\n"
         "<link rel=\"stylesheet\" href=\"/assets/tovik.css\">\n</head>\n<body>\n" +
         body + "</body>\n</html>\n";
}

}  // namespace tovik::web
