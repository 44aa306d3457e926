// Which paths exist, with which methods, and the headers on every answer.
#include <gtest/gtest.h>

#include "tests/web_server/web_fixture.h"

namespace {

using web_testing::BuildRequest;
using web_testing::RawResponse;
using web_testing::RunningServer;

constexpr char kPolicy[] =
    "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self'; "
    "object-src 'none'; base-uri 'none'; frame-ancestors 'none'; form-action 'self'";

void ExpectStandardHeaders(const RawResponse& r, const char* cache, const std::string& what) {
  EXPECT_EQ(r.Header("Content-Security-Policy"), kPolicy) << what;
  EXPECT_EQ(r.Header("X-Content-Type-Options"), "nosniff") << what;
  EXPECT_EQ(r.Header("Referrer-Policy"), "no-referrer") << what;
  EXPECT_EQ(r.Header("Cache-Control"), cache) << what;
  EXPECT_EQ(r.Header("Strict-Transport-Security"), "") << what;  // plain HTTP
}

TEST(Requests, StatusAndHeadersOfEveryKindOfAnswer) {
  RunningServer server;
  web_testing::BrowserSession ann = server.LogIn("ann", "secret");
  ASSERT_FALSE(ann.cookie.empty());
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
        "/assets/tovik.css/../../etc/passwd", "/assets//etc/passwd", "/etc/passwd",
        "/assets/", "/assets/tovik.css?x=1/../../etc/hostname", "//etc/passwd"}) {
    RawResponse r = server.Exchange(BuildRequest("GET", target));
    EXPECT_EQ(r.status, std::string(target).find('?') != std::string::npos ? 200 : 404) << target;
    EXPECT_EQ(r.body.find("root:"), std::string::npos) << target;
  }
}

TEST(Requests, OneConnectionCarriesSeveralRequests) {
  RunningServer server;
  web_testing::HttpClient client = server.Client();
  ASSERT_TRUE(client.Connect());
  for (const char* target : {"/login", "/nowhere", "/assets/tovik.css"}) {
    ASSERT_TRUE(client.Send(BuildRequest("GET", target)));
    auto r = client.Read();
    ASSERT_TRUE(r) << target;
    EXPECT_NE(r->status, 0);
  }
}

}  // namespace
