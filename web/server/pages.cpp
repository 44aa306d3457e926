/*
 * Builds the two pages as strings: each public function puts its body together and hands it to
 * Document, which adds the head and the closing tags. Document escapes the title but inserts the
 * body as markup, so every text must be escaped before it gets there, directly or through Hidden.
 */
#include "web/server/pages.h"

#include "web/server/html_escape.h"

namespace tovik::web {
namespace {

std::string Document(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
         EscapeHtml(title) +
         "</title>\n<link rel=\"stylesheet\" href=\"/assets/tovik.css\">\n</head>\n<body>\n" +
         body + "</body>\n</html>\n";
}

// Only the value is escaped; name goes in as it is and has to be a plain literal, as in the calls
// below.
std::string Hidden(const char* name, const std::string& value) {
  return std::string("<input type=\"hidden\" name=\"") + name + "\" value=\"" + EscapeHtml(value) +
         "\">\n";
}

}  // namespace

std::string LoginPageHtml(const LoginPage& page) {
  // One form serves both steps of a login. A pending_id replaces the password field with the code
  // field and travels along as a hidden input.
  const bool code_step = !page.pending_id.empty();
  std::string body = "<main>\n<h1>Tovik: log in</h1>\n";
  if (!page.message.empty())
    body += "<p class=\"error\" role=\"alert\">" + EscapeHtml(page.message) + "</p>\n";
  body += "<form class=\"login\" method=\"post\" action=\"/login\">\n";
  body += Hidden("login_token", page.login_token);
  body += "<label for=\"user\">User name</label>\n";
  // On the code step the name is readonly rather than disabled, because browsers leave disabled
  // inputs out of what they submit. The focus then goes to the code field.
  body += "<input id=\"user\" name=\"user\" type=\"text\" autocomplete=\"username\" value=\"" +
          EscapeHtml(page.user_name) + "\"" + (code_step ? " readonly" : " required autofocus") +
          ">\n";
  if (code_step) {
    body += Hidden("pending", page.pending_id);
    body += "<label for=\"code\">Code</label>\n";
    body +=
        "<input id=\"code\" name=\"code\" type=\"text\" inputmode=\"numeric\" "
        "autocomplete=\"one-time-code\" required autofocus>\n";
  } else {
    body += "<label for=\"password\">Password</label>\n";
    body +=
        "<input id=\"password\" name=\"password\" type=\"password\" "
        "autocomplete=\"current-password\" required>\n";
  }
  body += "<button type=\"submit\">Log in</button>\n</form>\n</main>\n";
  return Document("Tovik: log in", body);
}

std::string HomePageHtml(const std::string& user, const std::string& base_dir,
                         const std::string& csrf_token) {
  std::string body = "<main>\n<h1>Tovik</h1>\n";
  body += "<p>Logged in as <strong>" + EscapeHtml(user) + "</strong>.</p>\n";
  body += "<p>Base directory: <code>" + EscapeHtml(base_dir) + "</code></p>\n";
  body += "<form method=\"post\" action=\"/logout\">\n" + Hidden("csrf", csrf_token) +
          "<button type=\"submit\">Log out</button>\n</form>\n</main>\n";
  return Document("Tovik", body);
}

}  // namespace tovik::web
