// The server running in process on an ephemeral loopback port, with a stand-in for the
// administrators' file, a clock the test moves, and the log kept for checks.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "tests/web_server/http_client.h"
#include "tests/web_server/stand_in_authenticator.h"
#include "web/auth/authenticator.h"
#include "web/server/http_server.h"
#include "web/server/server_settings.h"
#include "web/server/web_app.h"

namespace web_testing {

class ManualClock : public platform::Clock {
 public:
  std::int64_t Now() override { return now_; }
  int Random() override { return 4; }
  void Advance(std::int64_t seconds) { now_ += seconds; }

 private:
  std::atomic<std::int64_t> now_{1'800'000'000};
};

// A logged-in browser: its session cookie and the session's form token.
struct BrowserSession {
  std::string cookie;  // "name=value" for a Cookie header
  std::string csrf;
};

class RunningServer {
 public:
  // Settings for tests: loopback, port 0, a short request time-out.
  static tovik::web::ServerSettings TestSettings();
  explicit RunningServer(tovik::web::ServerSettings settings = TestSettings());
  ~RunningServer();

  unsigned short port() const { return server_->port(); }
  bool tls() const { return settings_.tls(); }
  HttpClient Client() const { return HttpClient(port(), ca_file_); }
  void set_ca_file(std::string ca_file) { ca_file_ = std::move(ca_file); }
  // Connects, sends, reads one answer (status 0 when none came).
  RawResponse Exchange(const std::string& request) const;
  // Logs in through the form; an empty cookie when that failed.
  BrowserSession LogIn(const std::string& name, const std::string& password);

  ManualClock& clock() { return clock_; }
  StandInAuthenticator& authenticator() { return authenticator_; }
  tovik::web::WebApp& app() { return *app_; }
  std::vector<std::string> log();

 private:
  tovik::web::ServerSettings settings_;
  ManualClock clock_;
  StandInAuthenticator authenticator_;
  std::mutex log_mutex_;
  std::vector<std::string> log_;
  std::unique_ptr<tovik::web::WebApp> app_;
  std::unique_ptr<tovik::web::HttpServer> server_;
  std::string ca_file_;
};

}  // namespace web_testing
