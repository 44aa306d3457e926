// `tovikctl send` with the security settings in each build's store, against the
// scripted server: exit status 0 or 1 and the "Title: text" lines on stderr, the
// password never among them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "sendclient/client_settings.h"
#include "sendclient/ehlo_domain.h"
#include "tests/sendclient/scripted_smtp_server.h"
#include "tests/sendclient/test_certificates.h"
#include "tests/support/temp_dir.h"
#include "tests/tovikctl/run_tovikctl.h"

namespace tovik {
namespace {

using sendclient_testing::ScriptedSmtpServer;
using testing_support::TempDir;

// Runs each case once per build profile: the settings go into a new store, tovikctl sends one
// mail, then the exit status, the start of stderr and the start of what the server received are
// compared. Both texts are compared as prefixes, so a case spells out only the part that tells its
// outcome from the others.
TEST(SendCommandTest, SecuredSendsExitWithTheirOutcome) {
  sendclient_testing::TestAuthority authority("Command Test Authority");
  // The client connects to localhost, so the certificate has to carry that name. Trust in its
  // issuer comes from ca.pem: the case that checks the certificate without a CAFile fails on the
  // very certificate the login cases accept.
  const auto cert = authority.Issue({"localhost", "127.0.0.1"});
  TempDir files;
  testing_support::WriteFile(files / "ca.pem", authority.certificate_pem());
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, std::string>> settings;  // beside the five
    bool refuse_login;
    int exit_code;
    std::string err_start;       // stderr begins with this
    std::string received_start;  // empty: no server
  };
  const std::string ca = files / "ca.pem";
  // tovikctl names this machine as it finds it; the server listens on 127.0.0.1.
  const std::string ehlo = "EHLO " + EhloDomain(LocalFullyQualifiedName(), "127.0.0.1") + "\r\n";
  // STARTTLS cases that get past the handshake expect EHLO twice, because SMTP makes the client
  // greet again once TLS is up. The right and the wrong password cases store the same login; only
  // the server's answer differs.
  const Case cases[] = {
      {"defaults", {}, false, 0, "", "HELO ann@x.org\r\nMAIL FROM:<ann@x.org>\r\n"},
      {"STARTTLS with a login",
       {{"Security", "STARTTLS"}, {"AuthUser", "ann"}, {"AuthPassword", "s3cret"}, {"CAFile", ca}},
       false,
       0,
       "",
       ehlo + "STARTTLS\r\n" + ehlo + "AUTH PLAIN AGFubgBzM2NyZXQ=\r\n"},
      {"wrong password",
       {{"Security", "STARTTLS"}, {"AuthUser", "ann"}, {"AuthPassword", "s3cret"}, {"CAFile", ca}},
       true,
       1,
       "Authentication Failed: ",
       ehlo + "STARTTLS\r\n"},
      {"untrusted certificate",
       {{"Security", "STARTTLS"}},
       false,
       1,
       "Secure Connection Failed: ",
       ehlo + "STARTTLS\r\n"},
      {"certificate check off",
       {{"Security", "STARTTLS"}, {"TLSCertificateCheck", "No"}},
       false,
       0,
       "Certificate Check Off: ",
       ehlo + "STARTTLS\r\n" + ehlo},
      {"login over a plain connection",
       {{"AuthUser", "ann"}, {"AuthPassword", "s3cret"}},
       false,
       1,
       "Insecure Connection: ",
       ""},
  };
  for (const char* build : {"flink32", "flink16"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(build) + ": " + c.name);
      // A new home per case keeps the AuthUser or CAFile of one case out of the next.
      TempDir home;
      ::setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
      ScriptedSmtpServer::Script script;
      script.tls_key = cert.key_pem;
      script.tls_certificate = cert.certificate_pem;
      if (c.refuse_login)
        script.auth = [](const std::string&, int) {
          return std::vector<std::string>{"535 5.7.8 authentication failed\r\n"};
        };
      // Without a server the settings name port 1, and the plain login case must still fail under
      // its own title, not that of a failed connection.
      auto server =
          !c.received_start.empty() ? std::make_unique<ScriptedSmtpServer>(script) : nullptr;
      auto store = OpenClientStore(*FindBuildProfile(build));
      ClientSettings s{"localhost", "Ann Lee", "ann@x.org", "x.org",
                       std::to_string(server ? server->port() : 1)};
      ASSERT_TRUE(SaveClientSettings(*store, s));
      for (const auto& [name, value] : c.settings) store->SetString(kSettingsSection, name, value);

      auto run = testing_support::RunTovikctl({"send", "--build", build, "--to", "c@y.org"});
      EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
      EXPECT_EQ(run.err.substr(0, c.err_start.size()), c.err_start) << run.err;
      EXPECT_EQ(run.err.find("s3cret"), std::string::npos) << run.err;
      if (server) {
        std::string received = server->Received();
        EXPECT_EQ(received.substr(0, c.received_start.size()), c.received_start);
        // DATA must show up exactly when the exit status is 0: a refused login or certificate
        // stops the send before the message itself leaves.
        EXPECT_EQ(received.find("DATA") != std::string::npos, c.exit_code == 0);
      }
    }
  }
  ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace tovik
