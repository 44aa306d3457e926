/*
 * Turns each request into a reply by trying handlers in a fixed order: the account holders' rules,
 * the history, the session pages, then the built-in pages in Answer. A GET finds its session
 * through the cookie, while a POST made within a session must also carry that session's form
 * token. A login has no session yet, so it rests on a signed token held in both a cookie and the
 * form, and it may take a second step whose name and password wait in pending_.
 */
#include "web/server/web_app.h"

#include <cstdio>

#include "web/server/assets.h"
#include "web/server/form_fields.h"
#include "web/server/response_headers.h"
#include "web/server/secret_tokens.h"

namespace tovik::web {
namespace {

// Under TLS the cookie names start with __Host-, which browsers accept only with Secure, Path=/
// and no Domain, so dropping one of these attributes would lose the cookie.
std::string CookieAttributes(bool tls) {
  return std::string("; Path=/; HttpOnly; SameSite=Strict") + (tls ? "; Secure" : "");
}

HttpResponse Redirect(bool tls, const char* location) {
  HttpResponse response = StatusPage(303, tls);
  response.Add("Location", location);
  return response;
}

HttpResponse MethodNotAllowed(bool tls, const char* allowed) {
  HttpResponse response = StatusPage(405, tls);
  response.Add("Allow", allowed);
  return response;
}

LoginPage Failure(std::string message, std::string user_name = {}) {
  LoginPage page;
  page.user_name = std::move(user_name);
  page.message = std::move(message);
  return page;
}

std::string Field(const std::map<std::string, std::string>& fields, const char* name) {
  auto it = fields.find(name);
  return it == fields.end() ? std::string() : it->second;
}

}  // namespace

// A newline becomes the four characters \x0a, so a name cannot start a second log line. The
// backslash is escaped too, which keeps a typed \x0a distinct from a real newline. The limit
// counts input bytes: 65 plain letters give 64 and three dots, while 64 control bytes grow to 256
// characters.
std::string ForLog(std::string_view text) {
  constexpr size_t kMost = 64;
  std::string out;
  for (size_t i = 0; i < text.size() && i < kMost; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f || c == '\\') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (text.size() > kMost) out += "...";
  return out.empty() ? "\"\"" : out;
}

// The login key is new for each WebApp, so a login form served before a restart is refused after
// it.
WebApp::WebApp(const ServerSettings& settings, Authenticator& authenticator, platform::Clock& clock,
               LogSink log)
    : settings_(settings),
      authenticator_(authenticator),
      sessions_(clock, settings.idle_timeout, settings.absolute_timeout, settings.max_sessions),
      pending_(clock, settings.max_sessions),
      login_key_(NewSecretToken()),
      log_(std::move(log)) {}

std::string WebApp::SessionCookieName(bool tls) {
  return tls ? "__Host-tovik_session" : "tovik_session";
}

std::string WebApp::LoginCookieName(bool tls) { return tls ? "__Host-tovik_login" : "tovik_login"; }

void WebApp::SetSessionPages(SessionPages* pages) {
  pages_ = pages;
  sessions_.SetEndHandler([pages](const std::string& id) { pages->SessionEnded(id); });
}

// The holders' rules run first because they keep an account holder's session away from the
// handlers below. A handler that returns true has used the reply or moved it away, so nothing
// after it may touch the reply.
void WebApp::Handle(HttpRequest request, Reply reply) {
  if (HandleHolderRequest(request, reply)) return;
  if (history_pages_ && HandleHistoryRequest(request, reply)) return;
  if (pages_ && HandleSessionPage(request, reply)) return;
  reply(Answer(request));
}

bool WebApp::HandleSessionPage(const HttpRequest& request, Reply& reply) {
  const bool tls = request.secure;
  const std::string_view path = request.Path();
  const bool get = path == "/" || path == "/sheet" || path == "/sheet/view";
  if (!get && path != "/sheet/event") return false;
  // GET of /sheet/event compares false with true, and POST of /sheet compares true with false, so
  // both get 405.
  if (get != (request.method == "GET")) {
    reply(MethodNotAllowed(tls, get ? "GET" : "POST"));
    return true;
  }
  std::optional<Session> session = get ? CurrentSession(request) : SessionOfPost(request);
  if (!session) {
    reply(get ? Redirect(tls, "/login") : StatusPage(403, tls));
    return true;
  }
  pages_->Handle(*session, request, std::move(reply));
  return true;
}

bool WebApp::HandleHistoryRequest(const HttpRequest& request, Reply& reply) {
  const bool tls = request.secure;
  const std::string_view path = request.Path();
  const std::string_view prefix = kHistoryPath;
  // The prefix must be followed by a slash or by the path's end: prefix plus "/x" matches, prefix
  // plus "x" does not. The size test comes first, so the index stays within the path.
  if (!path.starts_with(prefix) || (path.size() > prefix.size() && path[prefix.size()] != '/'))
    return false;
  const bool post = path.ends_with("/revert");
  if (request.method != (post ? "POST" : "GET")) {
    reply(MethodNotAllowed(tls, post ? "POST" : "GET"));
    return true;
  }
  std::optional<Session> session = post ? SessionOfPost(request) : CurrentSession(request);
  if (!session) {
    reply(post ? StatusPage(403, tls) : Redirect(tls, "/login"));
    return true;
  }
  if (session->account_holder) {  // refused before this already; kept as a second guard
    reply(StatusPage(403, tls));
    return true;
  }
  reply(history_pages_->Handle(*session, request));
  return true;
}

bool WebApp::HandleHolderRequest(const HttpRequest& request, Reply& reply) {
  const bool tls = request.secure;
  const std::string_view path = request.Path();
  const std::string from = ForLog(request.client_address);
  if (path == kAccountPath) {
    const bool get = request.method == "GET";
    if (!get && request.method != "POST") {
      reply(MethodNotAllowed(tls, "GET, POST"));
      return true;
    }
    std::optional<Session> session = get ? CurrentSession(request) : SessionOfPost(request);
    if (!session) {
      reply(get ? Redirect(tls, "/login") : StatusPage(403, tls));
      return true;
    }
    // An administrator is turned away here as well, and so is a holder when no holder pages are
    // set.
    if (!session->account_holder || !holder_pages_) {
      log_("refused: " + ForLog(session->user) + " from " + from + " asked for " + ForLog(path) +
           ", which is an account holder's");
      reply(StatusPage(403, tls));
      return true;
    }
    reply(holder_pages_->Handle(*session, request));
    return true;
  }
  // An account holder must still be able to log in, log out and load the assets. Leaving before
  // the session lookup also means that fetching an asset does not restart the idle time.
  if (path == "/login" || path == "/logout" || FindAsset(path)) return false;
  std::optional<Session> session = CurrentSession(request);
  if (!session || !session->account_holder) return false;
  log_("refused: " + ForLog(session->user) + " (account holder) from " + from + " asked for " +
       ForLog(path));
  reply(StatusPage(403, tls));
  return true;
}

// Through Handle, "/" gets here only when no session pages are set.
HttpResponse WebApp::Answer(const HttpRequest& request) {
  const bool tls = request.secure;
  const std::string_view path = request.Path();
  const std::string& method = request.method;
  if (path == "/") {
    if (method != "GET") return MethodNotAllowed(tls, "GET");
    return ShowHome(request);
  }
  if (path == "/login") {
    if (method == "GET") return ShowLogin(request);
    if (method == "POST") return LogIn(request);
    return MethodNotAllowed(tls, "GET, POST");
  }
  if (path == "/logout") {
    if (method != "POST") return MethodNotAllowed(tls, "POST");
    return LogOut(request);
  }
  if (const Asset* asset = FindAsset(path)) {
    if (method != "GET") return MethodNotAllowed(tls, "GET");
    HttpResponse response;
    response.body = std::string(asset->body);
    response.Add("Content-Type", std::string(asset->content_type));
    AddStandardHeaders(response, tls, Caching::kRevalidate);
    return response;
  }
  return StatusPage(404, tls);
}

// The lookup restarts the session's idle time, or drops the session if it has timed out. The
// cookie's name depends on request.secure, so a session opened over TLS is not found by a plain
// request.
std::optional<Session> WebApp::CurrentSession(const HttpRequest& request) {
  std::string id = CookieValue(request.Header("cookie"), SessionCookieName(request.secure));
  if (id.empty()) return std::nullopt;
  return sessions_.Use(id);
}

HttpResponse WebApp::Page(bool tls, int status, std::string html) {
  return HtmlPage(status, std::move(html), tls);
}

HttpResponse WebApp::ShowHome(const HttpRequest& request) {
  std::optional<Session> session = CurrentSession(request);
  if (!session) return Redirect(request.secure, "/login");
  return Page(request.secure, 200,
              HomePageHtml(session->user, settings_.base_dir, session->csrf_token));
}

// The login form's token is a random value signed with the server's key, sent both as
// a cookie and in the form: a login is taken only when the two agree and the signature
// holds, so another site cannot log a browser in under its own account.
std::string WebApp::NewLoginToken() const {
  std::string nonce = NewSecretToken();
  return nonce + "." + SignToken(login_key_, nonce);
}

// Splits at the first dot, so the nonce must not contain one: "abc.sig" is taken only if "sig" is
// the signature of "abc" under this server's key.
bool WebApp::ValidLoginToken(const std::string& token) const {
  size_t dot = token.find('.');
  if (dot == std::string::npos) return false;
  return TokensEqual(token.substr(dot + 1), SignToken(login_key_, token.substr(0, dot)));
}

// Overwrites whatever token the page had, so that form and cookie carry the same new value. The
// new cookie replaces the older one, and a login form opened earlier in that browser no longer
// matches.
HttpResponse WebApp::LoginPageResponse(const HttpRequest& request, LoginPage page, int status) {
  page.login_token = NewLoginToken();
  HttpResponse response = Page(request.secure, status, LoginPageHtml(page));
  response.Add("Set-Cookie", LoginCookieName(request.secure) + "=" + page.login_token +
                                 CookieAttributes(request.secure));
  return response;
}

HttpResponse WebApp::ShowLogin(const HttpRequest& request) {
  if (std::optional<Session> session = CurrentSession(request))
    return Redirect(request.secure, session->account_holder ? kAccountPath : "/");
  return LoginPageResponse(request, {}, 200);
}

HttpResponse WebApp::LogIn(const HttpRequest& request) {
  const bool tls = request.secure;
  const std::string from = ForLog(request.client_address);
  auto fields = ParseFormFields(request.body);
  const std::string token = Field(fields, "login_token");
  const std::string cookie = CookieValue(request.Header("cookie"), LoginCookieName(tls));
  // The signature shows that this server issued the token, and equality with the cookie ties the
  // form to the browser that was given it.
  if (!ValidLoginToken(token) || !TokensEqual(token, cookie)) {
    log_("login form without its token from " + from);
    return StatusPage(403, tls);
  }

  LoginAttempt attempt;
  attempt.client_address = request.client_address;
  attempt.code = Field(fields, "code");
  // A form with a pending identifier is the second step: the code comes from the form, the name
  // and password from the first step. The first step's token must match, so the identifier cannot
  // be used with another login form.
  if (std::string pending_id = Field(fields, "pending"); !pending_id.empty()) {
    std::optional<PendingLogin> pending = pending_.Take(pending_id);
    if (!pending || !TokensEqual(pending->login_token, token)) {
      log_("login refused: a second step that is unknown or too old, from " + from);
      return LoginPageResponse(request, Failure(kLoginRefusedMessage), 200);
    }
    attempt.name = std::move(pending->name);
    attempt.password = std::move(pending->password);
  } else {
    attempt.name = Field(fields, "user");
    attempt.password = Field(fields, "password");
  }
  // attempt holds its own copy by now. If the form had no password field, the index just adds an
  // empty entry to wipe.
  WipeSecret(fields["password"]);
  const std::string who = ForLog(attempt.name);

  const LoginResult result = authenticator_.LogIn(attempt);
  switch (result.kind) {
    case LoginResult::Kind::kLoggedIn: {
      WipeSecret(attempt.password);
      std::optional<Session> session =
          sessions_.Create(attempt.name, request.client_address, result.account_holder);
      if (!session) {
        log_("login refused: " + who + " from " + from + ": too many sessions");
        return LoginPageResponse(request, Failure(kSessionsFullMessage), 503);
      }
      log_("login: " + who + (result.account_holder ? " (account holder)" : "") + " from " + from);
      HttpResponse response = Redirect(tls, result.account_holder ? kAccountPath : "/");
      response.Add("Set-Cookie",
                   SessionCookieName(tls) + "=" + session->id + CookieAttributes(tls));
      response.Add("Set-Cookie", LoginCookieName(tls) + "=; Max-Age=0" + CookieAttributes(tls));
      return response;
    }
    case LoginResult::Kind::kNeedCode: {
      std::string pending_id = pending_.Add({attempt.name, attempt.password, token});
      // Add was given a copy, so this one can be wiped whether or not the login was taken in.
      WipeSecret(attempt.password);
      if (pending_id.empty()) {
        log_("login refused: " + who + " from " + from + ": too many logins waiting for a code");
        return LoginPageResponse(request, Failure(kSessionsFullMessage), 503);
      }
      log_("login: " + who + " from " + from + ": code asked");
      LoginPage page;
      // The first step's token is kept and no new cookie is set: the browser still holds this
      // value, and the second step is compared with it. LoginPageResponse would issue another
      // token here, and the step with the code would then be refused.
      page.login_token = token;
      page.user_name = attempt.name;
      page.pending_id = pending_id;
      return Page(tls, 200, LoginPageHtml(page));
    }
    case LoginResult::Kind::kThrottled: {
      WipeSecret(attempt.password);
      // At least one second is asked for: 0 gives 1, 30 stays 30.
      const int retry = result.retry_after_seconds > 0 ? result.retry_after_seconds : 1;
      log_("login throttled: " + who + " from " + from + ", retry after " + std::to_string(retry) +
           " s");
      HttpResponse response =
          LoginPageResponse(request, Failure(kLoginThrottledMessage, attempt.name), 429);
      response.Add("Retry-After", std::to_string(retry));
      return response;
    }
    case LoginResult::Kind::kRefused:
      break;
  }
  WipeSecret(attempt.password);
  log_("login failed: " + who + " from " + from);
  return LoginPageResponse(request, Failure(kLoginRefusedMessage, attempt.name), 200);
}

// The header is read only when the form field is missing or empty. The session is looked up before
// the token is compared, so its idle time restarts even when the token is wrong. A missing session
// and a wrong token share one log line.
std::optional<Session> WebApp::SessionOfPost(const HttpRequest& request) {
  std::optional<Session> session = CurrentSession(request);
  std::string token = Field(ParseFormFields(request.body), "csrf");
  if (token.empty()) token = std::string(request.Header("x-csrf-token"));
  if (session && TokensEqual(token, session->csrf_token)) return session;
  log_("request without its session's token from " + ForLog(request.client_address));
  return std::nullopt;
}

HttpResponse WebApp::LogOut(const HttpRequest& request) {
  const bool tls = request.secure;
  std::optional<Session> session = SessionOfPost(request);
  if (!session) return StatusPage(403, tls);
  sessions_.End(session->id);
  log_("logout: " + ForLog(session->user) + " from " + ForLog(request.client_address));
  HttpResponse response = Redirect(tls, "/login");
  response.Add("Set-Cookie", SessionCookieName(tls) + "=; Max-Age=0" + CookieAttributes(tls));
  return response;
}

}  // namespace tovik::web
