// The rules over every request: which paths exist and with which methods, logging in
// and out, the session cookie, the form tokens on every POST, the standard headers.
// With session pages set, "/" and "/sheet..." are theirs (the sheet); without, the page
// after login shows the base directory.
#pragma once

#include <functional>
#include <string>

#include "platform/clock.h"
#include "web/auth/authenticator.h"
#include "web/server/history_pages.h"
#include "web/server/holder_pages.h"
#include "web/server/pages.h"
#include "web/server/pending_logins.h"
#include "web/server/request_handler.h"
#include "web/server/server_settings.h"
#include "web/server/session_pages.h"
#include "web/server/session_store.h"

namespace tovik::web {

// Takes one line for the journal (no secrets in it).
using LogSink = std::function<void(const std::string& line)>;

class WebApp : public RequestHandler {
 public:
  WebApp(const ServerSettings& settings, Authenticator& authenticator, platform::Clock& clock,
         LogSink log);

  void Handle(HttpRequest request, Reply reply) override;
  HttpResponse Answer(const HttpRequest& request);

  SessionStore& sessions() { return sessions_; }
  // The sheet's pages; set before the first request, kept alive while the app serves.
  void SetSessionPages(SessionPages* pages);
  // The account holders' page; set before the first request, kept alive while the app
  // serves. Without it an account holder's session reaches nothing.
  void SetHolderPages(HolderPages* pages) { holder_pages_ = pages; }
  // The history's pages; set before the first request, kept alive while the app serves.
  void SetHistoryPages(HistoryPages* pages) { history_pages_ = pages; }

  // The cookie names: with the __Host- prefix under TLS.
  static std::string SessionCookieName(bool tls);
  static std::string LoginCookieName(bool tls);

 private:
  HttpResponse ShowHome(const HttpRequest& request);
  HttpResponse ShowLogin(const HttpRequest& request);
  HttpResponse LogIn(const HttpRequest& request);
  HttpResponse LogOut(const HttpRequest& request);

  std::optional<Session> CurrentSession(const HttpRequest& request);
  // The session of a POST that carries its form token (field "csrf" or header
  // X-CSRF-Token); nullopt, logged, for any other: such a request changes nothing.
  std::optional<Session> SessionOfPost(const HttpRequest& request);
  std::string NewLoginToken() const;
  bool ValidLoginToken(const std::string& token) const;
  HttpResponse LoginPageResponse(const HttpRequest& request, LoginPage page, int status);
  HttpResponse Page(bool tls, int status, std::string html);
  // A request for the session pages; false when it is none of theirs.
  bool HandleSessionPage(const HttpRequest& request, Reply& reply);
  // The account holders' page, and the refusal (403) of everything else but logging in
  // and out and the style sheets to an account holder's session; false when the request
  // is none of these.
  bool HandleHolderRequest(const HttpRequest& request, Reply& reply);
  // A request for the history's pages: GET of kHistoryPath and of its entries, POST of
  // what changes anything (a path ending in "/revert"); false when it is none of theirs.
  bool HandleHistoryRequest(const HttpRequest& request, Reply& reply);

  const ServerSettings settings_;
  Authenticator& authenticator_;
  SessionStore sessions_;
  PendingLogins pending_;
  const std::string login_key_;  // signs the login form's tokens
  LogSink log_;
  SessionPages* pages_ = nullptr;
  HolderPages* holder_pages_ = nullptr;
  HistoryPages* history_pages_ = nullptr;
};

// A name or address as it may stand in a log line: control bytes escaped, cut short.
std::string ForLog(std::string_view text);

}  // namespace tovik::web
