// tovik-web in process on an ephemeral loopback port with the real login rules (the
// administrators' file, with stand-in hashes, and the site's account holders), the
// sheet's pages, the history's and "My account", over a small site in a temporary directory.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/web_server/http_client.h"
#include "tests/web_server/web_fixture.h"
#include "web/auth/file_authenticator.h"
#include "web/history/history_host.h"
#include "web/holders/holder_host.h"
#include "web/server/http_server.h"
#include "web/server/web_app.h"
#include "web/sheet/sheet_host.h"

namespace web_testing {

// The site's accounts: login, password, enabled, User Update.
struct SiteAccount {
  const char* login;
  const char* password;
  bool enabled;
  bool user_update;
};
// carl and finn may change their accounts; dora has User Update off, emil is disabled;
// jane is also an administrator (whose password is "jane-admin").
extern const SiteAccount kSiteAccounts[5];

// The site under `base`, every file as an OK writes it.
void MakeHolderSite(const std::string& base);
// A copy of the site's tree from `from` to `to` (both ending with '/').
void CopySite(const std::string& from, const std::string& to);
// Every file below `base` with its bytes (no times, no lock file).
std::map<std::string, std::string> SiteFiles(const std::string& base);

class HolderServer {
 public:
  HolderServer(const std::string& base, bool holders = true);
  ~HolderServer();

  // The login form posted; the answer as it came.
  RawResponse PostLogin(const std::string& name, const std::string& password);
  // Logs in and fetches the landing page's token; empty cookie when that failed.
  BrowserSession LogIn(const std::string& name, const std::string& password);
  RawResponse Get(const BrowserSession& s, const std::string& path);
  RawResponse Post(const BrowserSession& s, const std::string& path,
                   std::map<std::string, std::string> fields);
  std::vector<std::string> log();
  // Every body received so far.
  std::vector<std::string> bodies();
  tovik::web::SheetHost& sheets() { return *sheets_; }

 private:
  RawResponse Exchange(const std::string& request);

  testing_support::TempDir admins_dir_;
  tovik::web::ServerSettings settings_;
  ManualClock clock_;
  std::mutex mutex_;
  std::vector<std::string> log_;
  std::vector<std::string> bodies_;
  std::unique_ptr<tovik::web::FileAuthenticator> authenticator_;
  std::unique_ptr<tovik::web::WebApp> app_;
  std::unique_ptr<tovik::web::HttpServer> server_;
  std::unique_ptr<tovik::web::SheetHost> sheets_;
  std::unique_ptr<tovik::web::HolderHost> holders_;
  std::unique_ptr<tovik::web::HistoryHost> history_;
};

}  // namespace web_testing
