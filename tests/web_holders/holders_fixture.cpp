/*
 * Builds a small mail site on disk and runs the web server over it in the test's own process.
 * MakeHolderSite writes the accounts as text and lets the administration program read and save
 * them, and HolderServer then wires login, sheet, history and holder pages to that directory.
 * Requests from the tests pass through Exchange, which records each body; PostLogin, LogIn, Get
 * and Post only build the request and read the answer. The log and the recorded bodies share one
 * mutex.
 */
#include "tests/web_holders/holders_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "admin/accounts/password_encoding.h"
#include "admin/script/headless_admin.h"
#include "web/auth/admin_store.h"
#include "web/auth/password_hash.h"
#include "web/holders/holder_accounts.h"

namespace web_testing {
namespace {

// A stored test hash is this text followed by the clear password, so the verify function below
// needs only a string comparison.
const std::string kTestHash = std::string(tovik::web::kPasswordHashPrefix) + "test$";

}  // namespace

const SiteAccount kSiteAccounts[5] = {
    {"carl", "carl-pw", true, true},   {"dora", "dora-pw", true, false},
    {"emil", "emil-pw", false, true},  {"finn", "finn-pw", true, true},
    {"jane", "jane-mail", true, true},
};

// The base must end with '/', since names are appended to it directly.
void MakeHolderSite(const std::string& base) {
  for (const char* d : {"Config", "Users", "Spool", "Outbox", "Safe", "BadMsgs"})
    testing_support::MakeDirs(base + d);
  std::string users = "[UserNames]\r\n";
  int n = 0;
  for (const SiteAccount& a : kSiteAccounts) {
    // Entries are numbered from 1 in the order of kSiteAccounts: carl gets EMailName1, jane
    // EMailName5.
    const std::string i = std::to_string(++n);
    std::string name = a.login;
    // Works for a login that starts with a small ASCII letter: "carl" becomes "Carl", and the full
    // name "Carl Cole", which the login test looks for.
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    users += "EMailName" + i + "=" + a.login + "\r\nFullName" + i + "=" + name + " Cole\r\n" +
             "Directory" + i + "=" + a.login + "\r\nPassword" + i + "=" +
             tovik::EncodeAccountPassword(a.login, a.password) + "\r\nEnabled" + i + "=" +
             (a.enabled ? "Yes" : "No") + "\r\nRemoteEnable" + i + "=" +
             (a.user_update ? "Yes" : "No") + "\r\nForwardOn" + i + "=Yes\r\nForwardTo" + i + "=" +
             a.login + "@old.example\r\n";
  }
  testing_support::WriteFile(base + "Config/USERS.DAT", users);
  // Twice: a value the first reading brings into range is then written as read.
  for (int pass = 0; pass < 2; ++pass) {
    tovik::script::HeadlessAdmin admin(base, /*create=*/false);
    // A failure here leaves only this function, as ASSERT_TRUE returns from it; the calling test
    // goes on with a failure recorded.
    ASSERT_TRUE(admin.SetUp() && admin.RunSheet(nullptr, true) && admin.WriteSettings());
  }
}

void CopySite(const std::string& from, const std::string& to) {
  // Without an overwrite option, a file that already exists at the target makes the copy throw.
  std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
}

std::map<std::string, std::string> SiteFiles(const std::string& base) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(base)) {
    if (!entry.is_regular_file()) continue;
    // Cutting off the base gives keys such as "Config/USERS.DAT", provided that the base ends with
    // '/'.
    std::string rel = entry.path().string().substr(base.size());
    // The lock file and History/ (the record of the change, tested on its own) are not
    // the site's files.
    if (rel == "~tovik.lck" || rel.rfind("History/", 0) == 0) continue;
    files[rel] = testing_support::ReadFile(entry.path().string());
  }
  return files;
}

HolderServer::HolderServer(const std::string& base, bool holders) {
  settings_ = RunningServer::TestSettings();
  settings_.base_dir = base;
  // Kept in a directory of its own, so the administrators' file does not turn up among the site's
  // files.
  settings_.admins_file = admins_dir_ / "admins";
  settings_.holders = holders;
  settings_.max_sessions = 8;
  std::string error;
  EXPECT_TRUE(tovik::web::WriteAdminFile(settings_.admins_file,
                                         {{"jane", kTestHash + "jane-admin", "", 0}}, error))
      << error;
  // The lock lets the server write lines while a test reads them. The function keeps a pointer to
  // this object, which therefore has to outlive everything that logs.
  auto log = [this](const std::string& line) {
    std::lock_guard lock(mutex_);
    log_.push_back(line);
  };
  tovik::web::FileAuthenticatorOptions options;
  options.admins_path = settings_.admins_file;
  options.clock = &clock_;
  options.log = log;
  options.verify = [](const std::string& hash, const std::string& password) {
    return hash == kTestHash + password;
  };
  if (holders) {
    // The base is captured by value because the function is kept after the constructor's argument
    // may be gone.
    options.account_holder = [base](const std::string& name, const std::string& password) {
      return tovik::web::HolderLoginRight(base, name, password);
    };
  }
  authenticator_ = std::make_unique<tovik::web::FileAuthenticator>(std::move(options));
  // The order matters from here on: the app refers to the authenticator, the sheet and holder
  // hosts take the app's sessions, and the server starts only when all pages are set.
  app_ = std::make_unique<tovik::web::WebApp>(settings_, *authenticator_, clock_, log);
  sheets_ = std::make_unique<tovik::web::SheetHost>(settings_, app_->sessions(), log);
  app_->SetSessionPages(sheets_.get());
  history_ = std::make_unique<tovik::web::HistoryHost>(settings_, log);
  app_->SetHistoryPages(history_.get());
  if (holders) {
    holders_ = std::make_unique<tovik::web::HolderHost>(settings_, app_->sessions(), log);
    app_->SetHolderPages(holders_.get());
  }
  server_ = std::make_unique<tovik::web::HttpServer>(settings_, *app_);
  EXPECT_TRUE(server_->Start(error)) << error;
}

HolderServer::~HolderServer() {
  // The server is stopped before the sessions and the sheet's pages go. The other members follow
  // in reverse order of declaration, so app_ outlives the hosts and the server that use it.
  server_->Stop();
  app_->sessions().Clear();
  sheets_.reset();
}

std::vector<std::string> HolderServer::log() {
  std::lock_guard lock(mutex_);
  return log_;
}

std::vector<std::string> HolderServer::bodies() {
  std::lock_guard lock(mutex_);
  return bodies_;
}

RawResponse HolderServer::Exchange(const std::string& request) {
  HttpClient client(server_->port());
  // An exchange that fails gives an empty RawResponse, so the test sees it as a wrong status.
  RawResponse response = client.Exchange(request).value_or(RawResponse{});
  // Taken only after the answer is in: the log function needs the same mutex, and a server logging
  // during the request would wait for a lock held until it answers.
  std::lock_guard lock(mutex_);
  bodies_.push_back(response.body);
  return response;
}

RawResponse HolderServer::PostLogin(const std::string& name, const std::string& password) {
  const std::string login_cookie = tovik::web::WebApp::LoginCookieName(false);
  // The form is fetched anew for each attempt, since the post must carry both its cookie and the
  // token from its body.
  RawResponse form = Exchange(BuildRequest("GET", "/login"));
  return Exchange(BuildRequest("POST", "/login",
                               {"Cookie: " + login_cookie + "=" + form.Cookie(login_cookie),
                                "Content-Type: application/x-www-form-urlencoded"},
                               FormBody({{"login_token", FormValue(form.body, "login_token")},
                                         {"user", name},
                                         {"password", password}})));
}

BrowserSession HolderServer::LogIn(const std::string& name, const std::string& password) {
  const std::string session_cookie = tovik::web::WebApp::SessionCookieName(false);
  RawResponse done = PostLogin(name, password);
  BrowserSession session;
  if (done.status != 303 || done.Cookie(session_cookie).empty()) return session;
  session.cookie = session_cookie + "=" + done.Cookie(session_cookie);
  // The redirect's target is fetched, "/account" for a holder and "/" for an administrator,
  // because the token for later posts is read from that page.
  RawResponse landing = Get(session, done.Header("Location"));
  session.csrf = FormValue(landing.body, "csrf");
  return session;
}

RawResponse HolderServer::Get(const BrowserSession& s, const std::string& path) {
  return Exchange(BuildRequest("GET", path, {"Cookie: " + s.cookie}));
}

RawResponse HolderServer::Post(const BrowserSession& s, const std::string& path,
                               std::map<std::string, std::string> fields) {
  // A csrf field given by the caller is kept, so a test can send one of its own.
  if (!fields.count("csrf")) fields["csrf"] = s.csrf;
  return Exchange(BuildRequest(
      "POST", path, {"Cookie: " + s.cookie, "Content-Type: application/x-www-form-urlencoded"},
      FormBody(fields)));
}

}  // namespace web_testing
