#include "tests/web_server/web_fixture.h"

#include <gtest/gtest.h>

namespace web_testing {

tovik::web::ServerSettings RunningServer::TestSettings() {
  tovik::web::ServerSettings settings;
  settings.base_dir = "/srv/mail/<b>site</b>/";
  settings.listen_address = "127.0.0.1";
  settings.listen_port = 0;
  settings.admins_file = "unused";
  settings.request_timeout = std::chrono::milliseconds(400);
  settings.max_connections = 8;
  settings.max_sessions = 4;
  return settings;
}

// The app and the server are given the members, not the parameter, which ends with the
// constructor.
RunningServer::RunningServer(tovik::web::ServerSettings settings) : settings_(settings) {
  app_ = std::make_unique<tovik::web::WebApp>(settings_, authenticator_, clock_,
                                              [this](const std::string& line) {
                                                std::lock_guard lock(log_mutex_);
                                                log_.push_back(line);
                                              });
  server_ = std::make_unique<tovik::web::HttpServer>(settings_, *app_);
  std::string error;
  // A constructor cannot use ASSERT_TRUE, which returns from the function, so a failed start is
  // recorded and the test goes on.
  EXPECT_TRUE(server_->Start(error)) << error;
}

RunningServer::~RunningServer() { server_->Stop(); }

RawResponse RunningServer::Exchange(const std::string& request) const {
  HttpClient client = Client();
  return client.Exchange(request).value_or(RawResponse{});
}

std::vector<std::string> RunningServer::log() {
  std::lock_guard lock(log_mutex_);
  return log_;
}

// The name and password go into the form body unencoded, so they must not contain characters such
// as & or %.
BrowserSession RunningServer::LogIn(const std::string& name, const std::string& password) {
  const std::string login_cookie = tovik::web::WebApp::LoginCookieName(tls());
  const std::string session_cookie = tovik::web::WebApp::SessionCookieName(tls());
  RawResponse form = Exchange(BuildRequest("GET", "/login"));
  std::string token = FormValue(form.body, "login_token");
  RawResponse done = Exchange(
      BuildRequest("POST", "/login", {"Cookie: " + login_cookie + "=" + form.Cookie(login_cookie)},
                   "login_token=" + token + "&user=" + name + "&password=" + password));
  BrowserSession session;
  // The session is still blank here, so a refused login gives an empty cookie and an empty csrf.
  if (done.status != 303 || done.Cookie(session_cookie).empty()) return session;
  session.cookie = session_cookie + "=" + done.Cookie(session_cookie);
  RawResponse home = Exchange(BuildRequest("GET", "/", {"Cookie: " + session.cookie}));
  session.csrf = FormValue(home.body, "csrf");
  return session;
}

}  // namespace web_testing
