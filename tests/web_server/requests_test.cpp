// Which paths exist, with which methods, and the headers on every answer.
#include <gtest/gtest.h>

#include <memory>

#include "tests/web_server/web_fixture.h"

namespace {

using web_testing::BuildRequest;
using web_testing::RawResponse;
using web_testing::RunningServer;

// The whole policy is compared as one string, so a change to any directive in the server has to be
// made here too.
constexpr char kPolicy[] =
    "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self'; "
    "object-src 'none'; base-uri 'none'; frame-ancestors 'none'; form-action 'self'";

// The caching rule is a parameter because it differs: pages are "no-store" as they may show
// private data, while the stylesheet is "no-cache", which lets a browser keep it but makes it ask
// again before use.
void ExpectStandardHeaders(const RawResponse& r, const char* cache, const std::string& what) {
  EXPECT_EQ(r.Header("Content-Security-Policy"), kPolicy) << what;
  EXPECT_EQ(r.Header("X-Content-Type-Options"), "nosniff") << what;
  EXPECT_EQ(r.Header("Referrer-Policy"), "no-referrer") << what;
  EXPECT_EQ(r.Header("Cache-Control"), cache) << what;
  EXPECT_EQ(r.Header("Strict-Transport-Security"), "") << what;  // plain HTTP
}

// The headers have to be on redirects, errors and even the answer to unreadable bytes, not only on
// normal pages.
TEST(Requests, StatusAndHeadersOfEveryKindOfAnswer) {
  RunningServer server;
  web_testing::BrowserSession ann = server.LogIn("ann", "secret");
  ASSERT_FALSE(ann.cookie.empty());
  // An empty allow or location means that the header must be absent or empty, so a stray one fails
  // the case as well.
  struct Case {
    std::string request;
    int status;
    const char* allow;  // the Allow header of a 405
    const char* location;
  } cases[] = {
      {BuildRequest("GET", "/login"), 200, "", ""},
      {BuildRequest("GET", "/"), 303, "", "/login"},
      {BuildRequest("GET", "/", {"Cookie: " + ann.cookie}), 200, "", ""},
      {BuildRequest("GET", "/login", {"Cookie: " + ann.cookie}), 303, "", "/"},
      {BuildRequest("GET", "/nowhere"), 404, "", ""},
      {BuildRequest("GET", "/favicon.ico"), 404, "", ""},
      {BuildRequest("POST", "/"), 405, "GET", ""},
      {BuildRequest("DELETE", "/login"), 405, "GET, POST", ""},
      {BuildRequest("GET", "/logout"), 405, "POST", ""},
      {BuildRequest("PUT", "/assets/tovik.css"), 405, "GET", ""},
      {"GARBAGE\r\n\r\n", 400, "", ""},
  };
  for (const Case& c : cases) {
    RawResponse r = server.Exchange(c.request);
    EXPECT_EQ(r.status, c.status) << c.request;
    // A 405 must list the methods the path does have, such as "GET, POST" for /login.
    EXPECT_EQ(r.Header("Allow"), c.allow) << c.request;
    EXPECT_EQ(r.Header("Location"), c.location) << c.request;
    ExpectStandardHeaders(r, "no-store", c.request);
  }
}

TEST(Requests, AssetsComeFromTheProgramOnly) {
  RunningServer server;
  RawResponse css = server.Exchange(BuildRequest("GET", "/assets/tovik.css"));
  EXPECT_EQ(css.status, 200);
  EXPECT_EQ(css.Header("Content-Type"), "text/css; charset=utf-8");
  EXPECT_NE(css.body.find("font-family"), std::string::npos);
  ExpectStandardHeaders(css, "no-cache", "css");
  // Nothing a path names reaches the disk, however it is spelt.
  for (const char* target :
       {"/assets/../../../../etc/passwd", "/../etc/passwd", "/assets/%2e%2e/%2e%2e/etc/passwd",
        "/assets/tovik.css/../../etc/passwd", "/assets//etc/passwd", "/etc/passwd", "/assets/",
        "/assets/tovik.css?x=1/../../etc/hostname", "//etc/passwd"}) {
    RawResponse r = server.Exchange(BuildRequest("GET", target));
    // Everything after the question mark is a query and not part of the path.
    // "/assets/tovik.css?x=1/../../etc/hostname" therefore asks for the stylesheet and gets 200,
    // while the other spellings name nothing that exists.
    EXPECT_EQ(r.status, std::string(target).find('?') != std::string::npos ? 200 : 404) << target;
    // "root:" is how a line of the password file would begin, whatever the status says.
    EXPECT_EQ(r.body.find("root:"), std::string::npos) << target;
  }
}

// The unknown path is in the middle on purpose: a 404 must leave the connection open for the
// request after it.
TEST(Requests, OneConnectionCarriesSeveralRequests) {
  RunningServer server;
  web_testing::HttpClient client = server.Client();
  ASSERT_TRUE(client.Connect());
  for (const char* target : {"/login", "/nowhere", "/assets/tovik.css"}) {
    ASSERT_TRUE(client.Send(BuildRequest("GET", target)));
    auto r = client.Read();
    ASSERT_TRUE(r) << target;
    // Any status will do, as the answers themselves are checked in other tests.
    EXPECT_NE(r->status, 0);
  }
}

// Requests that break the protocol get 400. Those that are well formed but carry nonsense in
// cookies or fields are treated like requests without a session.
TEST(Requests, HostileBytesGetAStatusOrAClosedConnection) {
  RunningServer server;
  struct Case {
    std::string request;
    int status;  // 0: the connection is closed without an answer
  } cases[] = {
      {"\r\n\r\n", 400},
      {"PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n", 400},
      {"GET /login HTTP/9.9\r\nHost: t\r\n\r\n", 400},
      {"POST /login HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", 400},
      {"POST /login HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400},
      {"POST /login HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", 400},
      {"POST /login HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 400},
      {std::string("GET /login HTTP/1.1\r\nX-A: a") + '\0' + "b\r\n\r\n", 400},
      {"GET /login HTTP/1.1\r\nBad Header\r\n\r\n", 400},
      {"GET /login HTTP/1.1\r\nCookie: " + std::string(2000, ';') + "=\r\n\r\n", 200},
      {BuildRequest("GET", "/", {"Cookie: tovik_session=" + std::string(3000, 'f')}), 303},
      {BuildRequest("POST", "/logout", {"Cookie: tovik_session=%00%ff"}, "csrf=%%%"), 403},
  };
  // Each case needs its own connection, since a broken request can leave the stream at an unknown
  // point.
  for (const Case& c : cases) {
    web_testing::HttpClient client = server.Client();
    ASSERT_TRUE(client.Connect());
    ASSERT_TRUE(client.Send(c.request));
    auto r = client.Read(2000);
    // No answer counts as 0 and so fails any case that expects a status.
    EXPECT_EQ(r ? r->status : 0, c.status) << c.request;
  }
  // After all of that the server must still answer an ordinary request.
  EXPECT_EQ(server.Exchange(BuildRequest("GET", "/login")).status, 200);
}

TEST(Requests, StoppingEndsOpenConnections) {
  // Held by pointer so that the server can be destroyed in mid-test while the clients live on.
  auto server = std::make_unique<RunningServer>();
  web_testing::HttpClient client = server->Client();
  ASSERT_TRUE(client.Connect());
  ASSERT_TRUE(client.Send(BuildRequest("GET", "/login")));
  ASSERT_TRUE(client.Read());
  web_testing::HttpClient idle = server->Client();
  ASSERT_TRUE(idle.Connect());
  // The headers are not finished, so the server is still waiting for the rest when it is told to
  // stop. That wait must not hold up the shutdown.
  ASSERT_TRUE(idle.Send("GET /login HTTP/1.1\r\n"));  // half a request
  server.reset();
  EXPECT_TRUE(client.ClosedWithin(1000));
  EXPECT_TRUE(idle.ClosedWithin(1000));
}

}  // namespace
