// Logging in and out, the session cookie, the form tokens on every POST, the time-outs.
#include <gtest/gtest.h>

#include "tests/web_server/web_fixture.h"
#include "web/server/pages.h"

namespace {

using tovik::web::WebApp;
using web_testing::BuildRequest;
using web_testing::FormValue;
using web_testing::RawResponse;
using web_testing::RunningServer;

// This cookie belongs to the login form and exists before anyone is logged in; it is deleted once
// a login succeeds.
constexpr char kLoginCookie[] = "tovik_login";
// This cookie is set only by a completed login, so an empty value in an answer means that no
// session was given out.
constexpr char kSessionCookie[] = "tovik_session";

// A login form fetched by a browser: its cookie and its hidden token.
struct LoginForm {
  // The cookie is kept as a whole "name=value" pair, ready to go behind "Cookie: " in a request.
  std::string cookie;
  std::string token;
};

// Each call sends no cookie, so it is a new visitor and gets a cookie and token of its own. The
// two must be used together.
LoginForm FetchForm(RunningServer& server) {
  RawResponse r = server.Exchange(BuildRequest("GET", "/login"));
  return {std::string(kLoginCookie) + "=" + r.Cookie(kLoginCookie),
          FormValue(r.body, "login_token")};
}

// The fields are appended as they are, so a caller must already have them form-encoded (%22 for a
// quote, + for a space).
RawResponse PostLogin(RunningServer& server, const LoginForm& form, const std::string& fields) {
  return server.Exchange(BuildRequest("POST", "/login", {"Cookie: " + form.cookie},
                                      "login_token=" + form.token + "&" + fields));
}

// The home page answers 200 to a live session and redirects everyone else to /login. Asking also
// counts as use of the session and restarts its idle time, which the time-out test relies on.
bool LoggedIn(RunningServer& server, const std::string& cookie) {
  return server.Exchange(BuildRequest("GET", "/", {"Cookie: " + cookie})).status == 200;
}

TEST(Login, TheFormNamesItsFields) {
  RunningServer server;
  RawResponse r = server.Exchange(BuildRequest("GET", "/login"));
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(r.Header("Content-Type"), "text/html; charset=utf-8");
  for (const char* part :
       {"<label for=\"user\">User name</label>", "<input id=\"user\" name=\"user\"",
        "<label for=\"password\">Password</label>", "<input id=\"password\" name=\"password\"",
        "type=\"password\"", "<button type=\"submit\">Log in</button>",
        "<link rel=\"stylesheet\" href=\"/assets/tovik.css\">"})
    EXPECT_NE(r.body.find(part), std::string::npos) << part;
  // The first step must not mention a code, since whether one is needed depends on the account.
  EXPECT_EQ(r.body.find("Code"), std::string::npos);
  // The content policy allows scripts and styles from the server's own files only, so anything
  // inline would be dead in the browser.
  EXPECT_EQ(r.body.find("<script>"), std::string::npos);
  EXPECT_EQ(r.body.find("style="), std::string::npos);
  EXPECT_EQ(r.CookieAttributes(kLoginCookie), "; Path=/; HttpOnly; SameSite=Strict");
  EXPECT_FALSE(FormValue(r.body, "login_token").empty());
}

// Every refusal has to look the same. An unknown name, a wrong password and missing fields all get
// the form again with one message, so the answer does not tell which names exist.
TEST(Login, RightAndWrongNamesAndPasswords) {
  RunningServer server;
  struct Case {
    const char* fields;
    bool logged_in;
  } cases[] = {
      {"user=ann&password=secret", true},
      {"user=ann&password=wrong", false},
      {"user=nobody&password=secret", false},
      {"user=&password=", false},
      {"user=ann", false},
  };
  std::string refused_page;
  for (const Case& c : cases) {
    // A new form for each case keeps the cases independent, as a successful login deletes the
    // login cookie.
    RawResponse r = PostLogin(server, FetchForm(server), c.fields);
    if (c.logged_in) {
      EXPECT_EQ(r.status, 303) << c.fields;
      EXPECT_EQ(r.Header("Location"), "/");
      EXPECT_EQ(r.CookieAttributes(kSessionCookie), "; Path=/; HttpOnly; SameSite=Strict");
      // 64 hex digits are 256 bits.
      EXPECT_EQ(r.Cookie(kSessionCookie).size(), 64u);
      // Max-Age=0 makes the browser drop the login cookie, which has no use once there is a
      // session.
      EXPECT_EQ(r.CookieAttributes(kLoginCookie), "; Max-Age=0; Path=/; HttpOnly; SameSite=Strict");
      EXPECT_TRUE(LoggedIn(server, std::string(kSessionCookie) + "=" + r.Cookie(kSessionCookie)));
    } else {
      // A refusal is a normal page with status 200, so the message and the missing session cookie
      // are what tell it from success.
      EXPECT_EQ(r.status, 200) << c.fields;
      EXPECT_EQ(r.Cookie(kSessionCookie), "") << c.fields;
      EXPECT_NE(r.body.find(tovik::web::kLoginRefusedMessage), std::string::npos) << c.fields;
    }
  }
  auto attempts = server.authenticator().attempts();
  // All five cases reach the authenticator, even the ones with empty or absent fields; nothing is
  // filtered out before it.
  ASSERT_EQ(attempts.size(), 5u);
  // Attempts are recorded in the order of the cases, so index 1 is ann with the wrong password.
  EXPECT_EQ(attempts[1].name, "ann");
  EXPECT_EQ(attempts[1].password, "wrong");
  EXPECT_EQ(attempts[1].client_address, "127.0.0.1");
  std::vector<std::string> log = server.log();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "login: ann from 127.0.0.1");
  EXPECT_EQ(log[1], "login failed: ann from 127.0.0.1");
  // "secret" was posted both in a login that worked and in one that failed, so this covers both
  // kinds of log line.
  for (const std::string& line : log) EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}

// The first POST carries name and password and brings back a page with a "pending" value. The
// second POST sends that value with the code in place of name and password, and the server puts
// the two halves together.
TEST(Login, ASecondFactorIsAskedForInASecondStep) {
  RunningServer server;
  LoginForm form = FetchForm(server);
  RawResponse step = PostLogin(server, form, "user=bob&password=hunter2");
  ASSERT_EQ(step.status, 200);
  EXPECT_EQ(step.Cookie(kSessionCookie), "");
  EXPECT_NE(step.body.find("<label for=\"code\">Code</label>"), std::string::npos);
  EXPECT_EQ(step.body.find("hunter2"), std::string::npos);  // held by the server only
  // The value stands for the half-finished login and is the only link between the two steps.
  const std::string pending = FormValue(step.body, "pending");
  ASSERT_FALSE(pending.empty());

  // A wrong code ends that step: the same message, and the step cannot be tried again.
  RawResponse wrong = PostLogin(server, form, "pending=" + pending + "&code=000000");
  EXPECT_NE(wrong.body.find(tovik::web::kLoginRefusedMessage), std::string::npos);
  // The code is right this time, but the pending value was used up by the wrong one, so no session
  // may come of it.
  EXPECT_EQ(PostLogin(server, form, "pending=" + pending + "&code=123456").Cookie(kSessionCookie),
            "");

  // Starting over needs name and password again, but the same login form still serves: its token
  // outlives failed attempts.
  RawResponse again = PostLogin(server, form, "user=bob&password=hunter2");
  RawResponse done =
      PostLogin(server, form, "pending=" + FormValue(again.body, "pending") + "&code=123456");
  EXPECT_EQ(done.status, 303);
  EXPECT_TRUE(LoggedIn(server, std::string(kSessionCookie) + "=" + done.Cookie(kSessionCookie)));
  // The last POST held only the pending value and the code. Finding bob and hunter2 in the
  // recorded attempt shows that the server kept them from the first step.
  auto attempts = server.authenticator().attempts();
  EXPECT_EQ(attempts.back().name, "bob");
  EXPECT_EQ(attempts.back().password, "hunter2");
  EXPECT_EQ(attempts.back().code, "123456");
  // Codes are kept out of the log just as passwords are.
  for (const std::string& line : server.log()) EXPECT_EQ(line.find("123456"), std::string::npos);
}

TEST(Login, ThrottledLoginsAreTold429WithRetryAfter) {
  RunningServer server;
  RawResponse r = PostLogin(server, FetchForm(server), "user=flood&password=x");
  EXPECT_EQ(r.status, 429);
  EXPECT_EQ(r.Header("Retry-After"), "60");
  EXPECT_NE(r.body.find(tovik::web::kLoginThrottledMessage), std::string::npos);
  EXPECT_EQ(server.log().back(), "login throttled: flood from 127.0.0.1, retry after 60 s");
}

// The token must be present, must have been issued by the server and must belong to the cookie
// sent with it. Each case has the right name and password, so only the token check can refuse it.
TEST(Login, WithoutItsFormTokenNothingIsTried) {
  RunningServer server;
  LoginForm form = FetchForm(server);
  // A second valid form supplies a real cookie that does not fit the first form's token.
  LoginForm other = FetchForm(server);
  struct Case {
    std::vector<std::string> headers;
    std::string body;
  } cases[] = {
      {{}, "user=ann&password=secret"},
      {{"Cookie: " + form.cookie}, "user=ann&password=secret"},
      {{}, "login_token=" + form.token + "&user=ann&password=secret"},
      {{"Cookie: " + other.cookie}, "login_token=" + form.token + "&user=ann&password=secret"},
      // a token the attacker made up, in both places
      {{"Cookie: tovik_login=abc.def"}, "login_token=abc.def&user=ann&password=secret"},
  };
  for (const Case& c : cases) {
    RawResponse r = server.Exchange(BuildRequest("POST", "/login", c.headers, c.body));
    EXPECT_EQ(r.status, 403) << c.body;
    EXPECT_EQ(r.Cookie(kSessionCookie), "");
  }
  // The refusal comes before the authenticator is asked, so a forged form cannot use up attempts
  // or test passwords.
  EXPECT_TRUE(server.authenticator().attempts().empty());
  EXPECT_EQ(server.app().sessions().size(), 0u);
}

// The typed name decodes to "><img src=x onerror=alert(1)>. Unescaped, its first two characters
// would close the value attribute and the rest would become a tag.
TEST(Login, NamesAreShownAsTyped) {
  RunningServer server;
  RawResponse r = PostLogin(server, FetchForm(server),
                            "user=%22%3E%3Cimg+src%3Dx+onerror%3Dalert(1)%3E&password=x");
  EXPECT_EQ(r.body.find("<img"), std::string::npos);
  EXPECT_NE(r.body.find("value=\"&quot;&gt;&lt;img src=x onerror=alert(1)&gt;\""),
            std::string::npos);
  // The home page shows the base directory, whose name here contains <b> tags and must be escaped
  // like typed text.
  RawResponse home = server.Exchange(
      BuildRequest("GET", "/", {"Cookie: " + server.LogIn("ann", "secret").cookie}));
  EXPECT_NE(home.body.find("/srv/mail/&lt;b&gt;site&lt;/b&gt;/"), std::string::npos);
  EXPECT_EQ(home.body.find("<b>"), std::string::npos);
  // Control bytes in a name do not reach the log as they are.
  PostLogin(server, FetchForm(server), "user=x%0Alogin%3A+ann&password=y");
  EXPECT_EQ(server.log().back(), "login failed: x\\x0alogin: ann from 127.0.0.1");
}

// Both sessions belong to ann, so a token from the other one is genuine and for the right user,
// yet still has to be refused.
TEST(Session, LogOutNeedsTheSessionsOwnToken) {
  RunningServer server;
  web_testing::BrowserSession ann = server.LogIn("ann", "secret");
  web_testing::BrowserSession other = server.LogIn("ann", "secret");
  ASSERT_FALSE(ann.csrf.empty());
  struct Case {
    std::vector<std::string> headers;
    std::string body;
  } refused[] = {
      {{"Cookie: " + ann.cookie}, ""},
      {{"Cookie: " + ann.cookie}, "csrf="},
      {{"Cookie: " + ann.cookie}, "csrf=" + other.csrf},
      {{"Cookie: " + ann.cookie, "X-CSRF-Token: " + other.csrf}, ""},
      {{"Cookie: " + ann.cookie}, "csrf=" + ann.csrf.substr(0, 63)},
      {{}, "csrf=" + ann.csrf},
  };
  // The cases are no token, an empty one, the other session's token as field and as header, a
  // token cut to 63 characters, and the right token without a cookie.
  for (const Case& c : refused)
    EXPECT_EQ(server.Exchange(BuildRequest("POST", "/logout", c.headers, c.body)).status, 403)
        << c.body;
  EXPECT_TRUE(LoggedIn(server, ann.cookie));
  // Not one of the refused requests may have ended either session.
  EXPECT_EQ(server.app().sessions().size(), 2u);

  RawResponse out = server.Exchange(
      BuildRequest("POST", "/logout", {"Cookie: " + ann.cookie}, "csrf=" + ann.csrf));
  EXPECT_EQ(out.status, 303);
  EXPECT_EQ(out.Header("Location"), "/login");
  EXPECT_EQ(out.CookieAttributes(kSessionCookie), "; Max-Age=0; Path=/; HttpOnly; SameSite=Strict");
  EXPECT_FALSE(LoggedIn(server, ann.cookie));  // ended on the server, not only in the browser
  // Logging out ends one session, not all sessions of that user.
  EXPECT_TRUE(LoggedIn(server, other.cookie));
  // The header form of the token works as the field does.
  EXPECT_EQ(server
                .Exchange(BuildRequest("POST", "/logout",
                                       {"Cookie: " + other.cookie, "X-CSRF-Token: " + other.csrf}))
                .status,
            303);
  EXPECT_EQ(server.app().sessions().size(), 0u);
  EXPECT_EQ(server.log().back(), "logout: ann from 127.0.0.1");
}

// A link or an image on another site can cause a GET, so none may log out or log in, even with a
// correct token or password in the address.
TEST(Session, NoGetChangesAnything) {
  RunningServer server;
  web_testing::BrowserSession ann = server.LogIn("ann", "secret");
  for (const std::string& target : {std::string("/logout"), "/logout?csrf=" + ann.csrf,
                                    std::string("/login?user=ann&password=secret")})
    server.Exchange(BuildRequest("GET", target, {"Cookie: " + ann.cookie}));
  EXPECT_TRUE(LoggedIn(server, ann.cookie));
  EXPECT_EQ(server.app().sessions().size(), 1u);
  // The one attempt is from LogIn at the start; the name and password in the query were never
  // tried.
  EXPECT_EQ(server.authenticator().attempts().size(), 1u);
}

// The clock is moved by hand, so the limits of 100 s idle and 250 s in all are tested without
// waiting.
TEST(Session, IdleAndAbsoluteTimeouts) {
  auto settings = RunningServer::TestSettings();
  settings.idle_timeout = std::chrono::seconds(100);
  settings.absolute_timeout = std::chrono::seconds(250);
  RunningServer server(settings);
  web_testing::BrowserSession idle = server.LogIn("ann", "secret");
  web_testing::BrowserSession busy = server.LogIn("ann", "secret");
  for (int step = 0; step < 2; ++step) {
    // Two steps of 99 s make 198 s. The busy session is used at 99 and 198, each time 1 s before
    // its idle limit.
    server.clock().Advance(99);
    EXPECT_TRUE(LoggedIn(server, busy.cookie)) << step;
  }
  // This one was not used for 198 s, well over the 100 s allowed.
  EXPECT_FALSE(LoggedIn(server, idle.cookie));
  server.clock().Advance(60);  // 258 s after login, used 60 s ago
  EXPECT_FALSE(LoggedIn(server, busy.cookie));
  // A timed-out session's own token is worth nothing: the answer is 403, as it is without a
  // session.
  EXPECT_EQ(server
                .Exchange(BuildRequest("POST", "/logout", {"Cookie: " + busy.cookie},
                                       "csrf=" + busy.csrf))
                .status,
            403);
}

TEST(Session, TheNumberOfSessionsIsBounded) {
  auto settings = RunningServer::TestSettings();
  settings.max_sessions = 2;
  RunningServer server(settings);
  ASSERT_FALSE(server.LogIn("ann", "secret").cookie.empty());
  ASSERT_FALSE(server.LogIn("ann", "secret").cookie.empty());
  // The name and password are right, so only the limit of two can be the cause. PostLogin is used
  // here because the test needs the raw answer.
  RawResponse full = PostLogin(server, FetchForm(server), "user=ann&password=secret");
  EXPECT_EQ(full.status, 503);
  EXPECT_EQ(full.Cookie(kSessionCookie), "");
  EXPECT_NE(full.body.find(tovik::web::kSessionsFullMessage), std::string::npos);
}

}  // namespace
