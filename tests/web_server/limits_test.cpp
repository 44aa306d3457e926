// The limits on requests and connections: each answered with its status, and the
// server goes on serving.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/web_server/web_fixture.h"

namespace {

using web_testing::BuildRequest;
using web_testing::HttpClient;
using web_testing::RunningServer;

bool StillServes(const RunningServer& server) {
  return server.Exchange(BuildRequest("GET", "/login")).status == 200;
}

TEST(Limits, BodyAndHeaderSizes) {
  auto settings = RunningServer::TestSettings();
  settings.max_header_bytes = 4096;
  RunningServer server(settings);
  struct Case {
    std::string request;
    int status;
  } cases[] = {
      // announced beyond the limit: refused before the body is read
      {"POST /login HTTP/1.1\r\nHost: t\r\nContent-Length: 1048577\r\n\r\n", 413},
      {BuildRequest("POST", "/login", {}, std::string(1024 * 1024 + 1, 'a')), 413},
      {"POST /login HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\n100001\r\n" +
           std::string(0x100001, 'a') + "\r\n0\r\n\r\n",
       413},
      {BuildRequest("GET", "/login", {"X-Filler: " + std::string(5000, 'x')}), 431},
      {BuildRequest("GET", "/" + std::string(5000, 'x')), 431},
      {BuildRequest("GET", "/login", {"X-Filler: " + std::string(3000, 'x')}), 200},
      // a body just within the limit reaches the page (and is refused there: no token)
      {BuildRequest("POST", "/login", {}, std::string(1024 * 1024, 'a')), 403},
  };
  for (const Case& c : cases) {
    auto r = server.Exchange(c.request);
    EXPECT_EQ(r.status, c.status) << c.request.substr(0, 60);
    if (c.status >= 400) {
      EXPECT_EQ(r.Header("X-Content-Type-Options"), "nosniff");
    }
  }
  EXPECT_TRUE(StillServes(server));
}

TEST(Limits, ATricklingClientIsClosedInBoundedTime) {
  RunningServer server;  // 400 ms to send a request
  HttpClient client = server.Client();
  ASSERT_TRUE(client.Connect());
  const auto start = std::chrono::steady_clock::now();
  const std::string request = BuildRequest("GET", "/login", {"X-Slow: " + std::string(100, 'x')});
  bool cut_off = false;
  for (char c : request) {
    if (!client.Send(std::string(1, c))) {
      cut_off = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(2)) break;
  }
  (void)cut_off;  // the server may stop taking bytes once it has answered
  auto r = client.Read(2000);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 408);
  EXPECT_EQ(r->Header("Connection"), "close");
  EXPECT_TRUE(client.ClosedWithin(2000));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));

  // An idle connection that never sent a byte is just closed.
  HttpClient idle = server.Client();
  ASSERT_TRUE(idle.Connect());
  EXPECT_FALSE(idle.Read(2000));
  EXPECT_TRUE(StillServes(server));
}

TEST(Limits, OpenConnectionsBeyondTheBoundAreTold503) {
  auto settings = RunningServer::TestSettings();
  settings.max_connections = 2;
  settings.request_timeout = std::chrono::seconds(5);
  RunningServer server(settings);
  std::vector<HttpClient> held;
  for (int i = 0; i < 2; ++i) {
    held.push_back(server.Client());
    ASSERT_TRUE(held.back().Connect());
    ASSERT_TRUE(held.back().Send(BuildRequest("GET", "/login")));
    ASSERT_TRUE(held.back().Read());  // served, and kept open
  }
  auto refused = server.Exchange(BuildRequest("GET", "/login"));
  EXPECT_EQ(refused.status, 503);
  EXPECT_EQ(refused.Header("Connection"), "close");
  held.clear();  // the held ones close: room again
  bool served = false;
  for (int i = 0; i < 50 && !served; ++i) {
    served = StillServes(server);
    if (!served) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(served);
}

}  // namespace
