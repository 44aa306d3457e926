// The server under TLS with a certificate made for the test: the __Host- cookies with
// Secure, and HSTS.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/temp_dir.h"
#include "tests/web_server/web_fixture.h"

namespace {

using web_testing::BuildRequest;
using web_testing::RunningServer;

// GoogleTest builds a new fixture for each test, so every test has its own directory, key and
// certificate.
class Tls : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string command =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
        dir_ / "key.pem" + "' -out '" + dir_ / "cert.pem" + "' 2>/dev/null";
    // A fatal failure in SetUp keeps the test body from running. The messages of openssl are
    // discarded, so its exit status is all there is to go by.
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  tovik::web::ServerSettings Settings() {
    auto settings = RunningServer::TestSettings();
    settings.tls_cert_file = dir_ / "cert.pem";
    settings.tls_key_file = dir_ / "key.pem";
    return settings;
  }
  testing_support::TempDir dir_;
};

TEST_F(Tls, SecureCookiesAndStrictTransport) {
  RunningServer server(Settings());
  // The certificate is self-signed, so the same file serves as the authority that the client
  // checks it against.
  server.set_ca_file(dir_ / "cert.pem");
  auto form = server.Exchange(BuildRequest("GET", "/login"));
  ASSERT_EQ(form.status, 200);
  EXPECT_EQ(form.Header("Strict-Transport-Security"), "max-age=31536000");
  // Browsers take a __Host- cookie only with Secure, with Path=/ and without Domain, so the whole
  // attribute string is compared.
  EXPECT_EQ(form.CookieAttributes("__Host-tovik_login"),
            "; Path=/; HttpOnly; SameSite=Strict; Secure");
  EXPECT_EQ(form.Cookie("tovik_login"), "");

  web_testing::BrowserSession ann = server.LogIn("ann", "secret");
  ASSERT_EQ(ann.cookie.rfind("__Host-tovik_session=", 0), 0u);
  auto home = server.Exchange(BuildRequest("GET", "/", {"Cookie: " + ann.cookie}));
  EXPECT_EQ(home.status, 200);
  EXPECT_EQ(home.Header("Strict-Transport-Security"), "max-age=31536000");
  // The plain cookie name means nothing under TLS.
  std::string plain = "tovik_session" + ann.cookie.substr(ann.cookie.find('='));
  // Only the name differs from the cookie that just got a 200, so the 303 is due to the name
  // alone.
  EXPECT_EQ(server.Exchange(BuildRequest("GET", "/", {"Cookie: " + plain})).status, 303);
  auto limit = server.Exchange(BuildRequest("GET", "/", {"X-F: " + std::string(20000, 'x')}));
  EXPECT_EQ(limit.status, 431);
  EXPECT_EQ(limit.Header("Strict-Transport-Security"), "max-age=31536000");

  // The session cookie's attributes come from the login itself.
  auto fresh = server.Exchange(BuildRequest("GET", "/login"));
  auto done = server.Exchange(BuildRequest(
      "POST", "/login", {"Cookie: __Host-tovik_login=" + fresh.Cookie("__Host-tovik_login")},
      "login_token=" + web_testing::FormValue(fresh.body, "login_token") +
          "&user=ann&password=secret"));
  EXPECT_EQ(done.CookieAttributes("__Host-tovik_session"),
            "; Path=/; HttpOnly; SameSite=Strict; Secure");
}

TEST_F(Tls, PlainBytesOnTheTlsPortGetNothing) {
  RunningServer server(Settings());
  EXPECT_EQ(server.Exchange(BuildRequest("GET", "/login")).status, 0);
  // A peer that never starts the handshake is closed after the request time.
  web_testing::HttpClient silent(server.port());
  ASSERT_TRUE(silent.Connect());
  // The test settings give a request 400 ms, so five seconds leave ample room on a slow machine.
  EXPECT_TRUE(silent.ClosedWithin(5000));
  server.set_ca_file(dir_ / "cert.pem");
  EXPECT_EQ(server.Exchange(BuildRequest("GET", "/login")).status, 200);
}

TEST_F(Tls, AMissingCertificateStopsTheStart) {
  // The parts are put together by hand because the constructor of RunningServer expects the start
  // to succeed.
  auto settings = Settings();
  settings.tls_cert_file = dir_ / "none.pem";
  web_testing::StandInAuthenticator auth;
  web_testing::ManualClock clock;
  tovik::web::WebApp app(settings, auth, clock, [](const std::string&) {});
  tovik::web::HttpServer server(settings, app);
  std::string error;
  EXPECT_FALSE(server.Start(error));
  EXPECT_EQ(error.rfind("cannot use the certificate " + dir_ / "none.pem", 0), 0u) << error;
}

}  // namespace
