/*
 * Lays out a site's directories and account file on disk, runs the web server over them inside the
 * test process, and plays the browser against it. The constructor joins app, sheet host and server
 * and starts listening; Open then logs in and returns the cookie and token that later requests
 * carry, with a new connection for each request. An exchange that fails comes back as a default
 * RawResponse with status 0, so callers judge by status or body.
 */
#include "tests/web_render/sheet_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "admin/script/headless_admin.h"
#include "tests/support/temp_dir.h"

namespace web_testing {

// `base` is joined to the names as it stands, so it must end in a slash. A failed ASSERT here
// returns from MakeSite only; the calling test runs on.
void MakeSite(const std::string& base, int accounts) {
  for (const char* d : {"Config", "Users", "Spool", "Outbox", "Safe", "BadMsgs"})
    testing_support::MakeDirs(base + d);
  std::string users = "[UserNames]\r\n";
  char number[16];
  for (int i = 0; i < accounts; ++i) {
    std::snprintf(number, sizeof number, "%05d", i);
    // Keys count from 1 but accounts from 0: i = 0 writes EMailName1=user00000 and
    // Directory1=u00000.
    const std::string n = std::to_string(i + 1);
    users += "EMailName" + n + "=user" + number + "\r\nFullName" + n + "=Name " + number +
             "\r\nDirectory" + n + "=u" + number + "\r\n";
  }
  testing_support::WriteFile(base + "Config/USERS.DAT", users);
  // Twice: a value the first reading brings into range is then written as read.
  for (int pass = 0; pass < 2; ++pass) {
    tovik::script::HeadlessAdmin admin(base, /*create=*/false);
    ASSERT_TRUE(admin.SetUp() && admin.RunSheet(nullptr, true) && admin.WriteSettings());
  }
}

SheetServer::SheetServer(const std::string& base_dir) {
  settings_.base_dir = base_dir;
  settings_.listen_address = "127.0.0.1";
  // Port 0 lets the system pick a free port; the clients ask server_->port() for it.
  settings_.listen_port = 0;
  settings_.admins_file = "unused";
  settings_.max_connections = 32;
  settings_.max_sessions = 4;
  // Called while the test thread waits for its answer, so on another thread: log_ is touched only
  // under the mutex.
  auto log = [this](const std::string& line) {
    std::lock_guard lock(log_mutex_);
    log_.push_back(line);
  };
  app_ = std::make_unique<tovik::web::WebApp>(settings_, authenticator_, clock_, log);
  host_ = std::make_unique<tovik::web::SheetHost>(settings_, app_->sessions(), log);
  // Must come before Start, or a request could reach the app while it has no sheet host.
  app_->SetSessionPages(host_.get());
  server_ = std::make_unique<tovik::web::HttpServer>(settings_, *app_);
  std::string error;
  // EXPECT, since gtest's ASSERT macros return and cannot be used in a constructor.
  EXPECT_TRUE(server_->Start(error)) << error;
}

// Stopping the server first keeps requests away from what follows. The sessions are cleared while
// the host still exists, and the host goes before the app whose sessions it was given.
SheetServer::~SheetServer() {
  server_->Stop();
  app_->sessions().Clear();
  host_.reset();
}

std::vector<std::string> SheetServer::log() {
  std::lock_guard lock(log_mutex_);
  return log_;
}

BrowserSession SheetServer::Open() {
  const std::string login_cookie = tovik::web::WebApp::LoginCookieName(false);
  const std::string session_cookie = tovik::web::WebApp::SessionCookieName(false);
  HttpClient client(server_->port());
  RawResponse form = client.Exchange(BuildRequest("GET", "/login")).value_or(RawResponse{});
  HttpClient second(server_->port());
  RawResponse done =
      second
          .Exchange(BuildRequest(
              "POST", "/login", {"Cookie: " + login_cookie + "=" + form.Cookie(login_cookie)},
              "login_token=" + FormValue(form.body, "login_token") + "&user=ann&password=secret"))
          .value_or(RawResponse{});
  BrowserSession session;
  if (done.status != 303 || done.Cookie(session_cookie).empty()) return session;
  session.cookie = session_cookie + "=" + done.Cookie(session_cookie);
  RawResponse sheet = Get(session, "/sheet");
  session.csrf = FormValue(sheet.body, "csrf");
  return session;
}

RawResponse SheetServer::Get(const BrowserSession& s, const std::string& path) const {
  HttpClient client(server_->port());
  return client.Exchange(BuildRequest("GET", path, {"Cookie: " + s.cookie}))
      .value_or(RawResponse{});
}

RawResponse SheetServer::Post(const BrowserSession& s, const std::string& path,
                              const std::string& body) const {
  HttpClient client(server_->port());
  return client
      .Exchange(BuildRequest(
          "POST", path, {"Cookie: " + s.cookie, "Content-Type: application/x-www-form-urlencoded"},
          body))
      .value_or(RawResponse{});
}

RawResponse SheetServer::Event(const BrowserSession& s, std::map<std::string, std::string> fields,
                               const std::string* token) const {
  fields["js"] = "1";
  // A null `token` sends the session's own, an empty one leaves the field out altogether, and any
  // other text is sent in its place.
  if (!token || !token->empty()) fields["csrf"] = token ? *token : s.csrf;
  HttpClient client(server_->port());
  return client
      .Exchange(
          BuildRequest("POST", "/sheet/event",
                       {"Cookie: " + s.cookie, "Content-Type: application/x-www-form-urlencoded"},
                       FormBody(fields)))
      .value_or(RawResponse{});
}

std::string SheetServer::WaitForSheet(const BrowserSession& s) const {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < until) {
    RawResponse view = Get(s, "/sheet/view");
    // Both marks must be in the same view: tabs alone may belong to a sheet that is still busy.
    if (view.body.find("role=\"tablist\"") != std::string::npos &&
        view.body.find("data-busy=\"0\"") != std::string::npos)
      return view.body;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return {};
}

int SheetServer::TabIndex(const std::string& view, const std::string& caption) {
  for (int i = 0; i < 64; ++i) {
    // The closing quote keeps tab 1 from matching data-tab="10". The first number not found ends
    // the search, so tabs must be numbered from 0 without gaps.
    const std::string key = "data-tab=\"" + std::to_string(i) + "\"";
    const size_t at = view.find(key);
    if (at == std::string::npos) return -1;
    const size_t text = view.find('>', at) + 1;
    // 9 is the length of "</button>"; including it demands the whole caption, not just its
    // beginning.
    if (view.compare(text, caption.size() + 9, caption + "</button>") == 0) return i;
  }
  return -1;
}

}  // namespace web_testing
