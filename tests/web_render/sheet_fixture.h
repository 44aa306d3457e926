// tovik-web with its sheets running in process on an ephemeral loopback port, over a
// site in a temporary directory, spoken to in raw HTTP as a browser's script would.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/web_server/http_client.h"
#include "tests/web_server/stand_in_authenticator.h"
#include "tests/web_server/web_fixture.h"
#include "web/server/http_server.h"
#include "web/server/web_app.h"
#include "web/sheet/sheet_host.h"

namespace web_testing {

// A small site of `accounts` accounts (login "userNNNNN", full name "Name NNNNN"), every
// file as an OK of the sheet writes it, so that any later OK changes only what it edits.
void MakeSite(const std::string& base, int accounts);

class SheetServer {
 public:
  explicit SheetServer(const std::string& base_dir);
  ~SheetServer();

  // Logs in as ann (the stand-in's account) and opens the sheet; empty cookie on failure.
  BrowserSession Open();
  RawResponse Get(const BrowserSession& s, const std::string& path) const;
  RawResponse Post(const BrowserSession& s, const std::string& path, const std::string& body) const;
  // An event as the script posts it (the session's token added unless `token` is given).
  RawResponse Event(const BrowserSession& s, std::map<std::string, std::string> fields,
                    const std::string* token = nullptr) const;
  // The view once the sheet is up again (after OK or Cancel); empty when it did not come.
  std::string WaitForSheet(const BrowserSession& s) const;
  // The page index of the tab with that caption in the view; -1 when none.
  static int TabIndex(const std::string& view, const std::string& caption);

  ManualClock& clock() { return clock_; }
  tovik::web::SheetHost& host() { return *host_; }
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
  std::unique_ptr<tovik::web::SheetHost> host_;
};

}  // namespace web_testing
