// Logging in as an account holder: who may, the one refusal for everyone else, the
// setting that turns it off, and the administrator's name winning.
#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/tovikctl/run_tovikctl.h"
#include "tests/web_holders/holders_fixture.h"
#include "web/server/pages.h"

namespace web_testing {
namespace {

using testing_support::TempDir;

// LogIn in the fixture asks for the name with the same false, so an empty cookie under this name
// means that the answer opened no session.
const std::string kSessionCookie = tovik::web::WebApp::SessionCookieName(false);

// The login page as it came back, with the form's token and the name shown taken out.
std::string Normalised(const RawResponse& r, const std::string& name) {
  // Works on a copy, because the token has to be read from the body as it came.
  std::string body = r.body;
  for (const std::string& text : {FormValue(r.body, "login_token"), name}) {
    // An empty text would search for value="" and replace it with itself, so the loop below would
    // never end.
    if (text.empty()) continue;
    // The 8 counts the characters around the text, value=" being seven and the closing quote one:
    // for "carl" 12 characters are replaced. The quotes in the pattern keep a name that appears
    // elsewhere in the page untouched.
    for (size_t at; (at = body.find("value=\"" + text + "\"")) != std::string::npos;)
      body.replace(at, text.size() + 8, "value=\"\"");
  }
  return body;
}

// Each test gets its own temporary directory and a freshly written site, so nothing one test
// changes reaches the next.
class HolderLoginTest : public testing::Test {
 protected:
  void SetUp() override { MakeHolderSite(site_.path()); }
  TempDir site_;
};

// Follows carl from the posted form to his page: PostLogin shows the bare redirect, LogIn then
// opens the session that the later requests carry.
TEST_F(HolderLoginTest, AHolderWithUserUpdateReachesHisAccountPage) {
  HolderServer server(site_.path());
  RawResponse done = server.PostLogin("carl", "carl-pw");
  EXPECT_EQ(done.status, 303);
  EXPECT_EQ(done.Header("Location"), "/account");
  BrowserSession s = server.LogIn("CARL", "carl-pw");  // the login as the list finds it
  ASSERT_FALSE(s.cookie.empty());
  RawResponse page = server.Get(s, "/account");
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("<h1>My account</h1>"), std::string::npos);
  EXPECT_NE(page.body.find("DES-based"), std::string::npos);
  EXPECT_NE(page.body.find("value=\"Carl Cole\""), std::string::npos);
  // A holder on the login page is sent to his page.
  EXPECT_EQ(server.Get(s, "/login").Header("Location"), "/account");
}

TEST_F(HolderLoginTest, EveryOtherRefusalReadsAsAWrongPassword) {
  HolderServer server(site_.path());
  // A second server over the same site, built without the account holder check and without the
  // holders' pages.
  HolderServer off(site_.path(), /*holders=*/false);
  // The answer all the cases are measured against: a known holder with a wrong password.
  const RawResponse wrong = server.PostLogin("carl", "not-it");
  ASSERT_EQ(wrong.status, 200);
  ASSERT_NE(wrong.body.find(tovik::web::kLoginRefusedMessage), std::string::npos);
  struct Case {
    const char* what;
    bool holders;
    const char* name;
    const char* password;
  } cases[] = {
      {"User Update off", true, "dora", "dora-pw"},
      {"disabled", true, "emil", "emil-pw"},
      {"unknown name", true, "nobody", "carl-pw"},
      {"an administrator's name with the holder's password", true, "jane", "jane-mail"},
      {"holder logins off", false, "carl", "carl-pw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RawResponse r = (c.holders ? server : off).PostLogin(c.name, c.password);
    EXPECT_EQ(r.status, wrong.status);
    EXPECT_TRUE(r.Cookie(kSessionCookie).empty());
    // Each page is stripped of its own token and its own name, so what remains must agree byte for
    // byte.
    EXPECT_EQ(Normalised(r, c.name), Normalised(wrong, "carl"));
  }
}

// jane stands in both lists with different passwords. Her administrator's password leads to "/"
// and the holder's page is then refused, for reading and for writing.
TEST_F(HolderLoginTest, ANameThatIsBothLogsInAsTheAdministrator) {
  HolderServer server(site_.path());
  RawResponse done = server.PostLogin("jane", "jane-admin");
  EXPECT_EQ(done.status, 303);
  EXPECT_EQ(done.Header("Location"), "/");
  BrowserSession s = server.LogIn("jane", "jane-admin");
  EXPECT_EQ(server.Get(s, "/account").status, 403);
  EXPECT_EQ(server.Post(s, "/account", {{"full_name", "Jane X"}}).status, 403);
  // The status alone would not show that nothing was written, so the accounts' file is searched
  // too.
  EXPECT_EQ(SiteFiles(site_.path()).at("Config/USERS.DAT").find("Jane X"), std::string::npos);
}

TEST_F(HolderLoginTest, HolderLoginsCountAgainstTheSameLimits) {
  HolderServer server(site_.path());
  // The five failures use up what the limit allows, so the sixth attempt gets 429 although its
  // password is right.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(server.PostLogin("carl", "wrong").status, 200);
  RawResponse r = server.PostLogin("carl", "carl-pw");
  EXPECT_EQ(r.status, 429);
  EXPECT_FALSE(r.Header("Retry-After").empty());
}

// The warning needs --base, which names the site whose accounts are looked up: finn has an account
// but is added without it, ruth is added with it but has none.
TEST(WebAdminAddBase, WarnsOfANameThatIsAlsoAnAccountsLogin) {
  TempDir site, files;
  MakeHolderSite(site.path());
  struct Case {
    const char* name;
    bool base;
    bool warned;
  } cases[] = {
      {"carl", true, true}, {"Carl", true, true}, {"ruth", true, false}, {"finn", false, false}};
  // The cases share one administrators' file, so carl and Carl are added one after the other. A
  // warning must not fail the command, hence exit code 0 in every case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"web-admin",      "add",        c.name, "--admins",
                                     files / "admins", "--password", "-"};
    if (c.base) args.insert(args.end(), {"--base", site.path()});
    auto r = testing_support::RunTovikctl(args, "a-long-enough-password\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err.find("is also the login of an account") != std::string::npos, c.warned)
        << r.err;
  }
}

}  // namespace
}  // namespace web_testing
