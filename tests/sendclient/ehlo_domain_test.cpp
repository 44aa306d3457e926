// The name the client gives in EHLO on a secured connection: a fully qualified name of
// this machine, else the address literal of the connection's local end; with Security
// None the HELO line carries the sender's address as it always did. Both EHLOs of a
// STARTTLS dialogue, both builds.
#include "sendclient/ehlo_domain.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "sendclient/send_mail.h"
#include "tests/sendclient/scripted_smtp_server.h"
#include "tests/sendclient/test_certificates.h"
#include "tests/support/temp_dir.h"

namespace tovik {
namespace {

using sendclient_testing::ScriptedSmtpServer;

// The two longest names bracket the limit for a whole name: 3 x 61 + 63 letters and 3 dots make
// 249 characters and pass, while 4 x 63 + 3 make 255 and fail although no label exceeds 63. A
// digit may begin a label (2example), but four dotted numbers are refused. A name with a line end
// in it would put a second command on the wire.
TEST(EhloDomainTest, TakesOnlyFullyQualifiedNames) {
  const std::pair<std::string, bool> cases[] = {
      {"ws1.example.org", true},
      {"WS-1.Example.ORG", true},
      {"a.b", true},
      {"x1.2example.com", true},
      {std::string(63, 'a') + ".example.org", true},
      {std::string(64, 'a') + ".example.org", false},  // a label of 64
      {std::string(61, 'a') + "." + std::string(61, 'b') + "." + std::string(61, 'c') + "." +
           std::string(63, 'd'),
       true},  // 249 characters
      {std::string(63, 'a') + "." + std::string(63, 'b') + "." + std::string(63, 'c') + "." +
           std::string(63, 'd'),
       false},  // 255 characters
      {"", false},
      {"ws1", false},  // not qualified
      {"ws1.", false},
      {".example.org", false},
      {"ws1..example.org", false},
      {"-ws1.example.org", false},
      {"ws1-.example.org", false},
      {"ws_1.example.org", false},
      {"ws1.example.org\r\nRSET", false},
      {"ann@x.org", false},
      {"ws 1.example.org", false},
      {"192.0.2.1", false},  // an address, not a name
      {"localhost", false},
      {"ws1.localdomain", false},
      {"localhost.localdomain", false},
      {"ws1.LOCALHOST", false},
  };
  for (const auto& [name, valid] : cases) EXPECT_EQ(IsFullyQualifiedName(name), valid) << name;
}

// A name that qualifies wins and the address is ignored. Otherwise the address goes in brackets,
// tagged IPv6: where it is one; an IPv4 address mapped into IPv6 is written as plain IPv4, with
// the ffff in either case. With neither at hand the result is a bare localhost.
TEST(EhloDomainTest, FallsBackToTheAddressLiteralOfTheLocalEnd) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"ws1.example.org", "192.0.2.1", "ws1.example.org"},
      {"ws1", "192.0.2.1", "[192.0.2.1]"},
      {"", "192.0.2.1", "[192.0.2.1]"},
      {"bad_name.example.org", "2001:db8::1", "[IPv6:2001:db8::1]"},
      {"", "::1", "[IPv6:::1]"},
      {"", "::ffff:192.0.2.7", "[192.0.2.7]"},
      {"", "::FFFF:192.0.2.7", "[192.0.2.7]"},
      {"", "", "localhost"},
  };
  for (const auto& [name, address, expected] : cases)
    EXPECT_EQ(EhloDomain(name, address), expected) << name << " / " << address;
}

// The name depends on the machine running the test, so only the rule is checked: empty, or a name
// that IsFullyQualifiedName accepts.
TEST(EhloDomainTest, TheMachinesOwnNameIsFullyQualifiedOrNotGiven) {
  std::string name = LocalFullyQualifiedName();
  EXPECT_TRUE(name.empty() || IsFullyQualifiedName(name)) << name;
}

class EhloOnTheWireTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The authority comes first because it issues the certificate. The certificate is for
    // localhost, the host name the settings below connect to.
    authority_ = new sendclient_testing::TestAuthority("EHLO Test Authority");
    cert_ = new sendclient_testing::KeyAndCertificate(authority_->Issue({"localhost"}));
  }
  static void TearDownTestSuite() {
    delete cert_;
    delete authority_;
  }

  static sendclient_testing::TestAuthority* authority_;
  static sendclient_testing::KeyAndCertificate* cert_;
};

sendclient_testing::TestAuthority* EhloOnTheWireTest::authority_ = nullptr;
sendclient_testing::KeyAndCertificate* EhloOnTheWireTest::cert_ = nullptr;

TEST_F(EhloOnTheWireTest, SecuredDialoguesNameTheMachineAndNoneKeepsItsHelo) {
  testing_support::TempDir dir;
  testing_support::WriteFile(dir / "ca.pem", authority_->certificate_pem());
  struct Case {
    const char* security;
    const char* host_name;  // what the machine is called
    std::string expected;   // received before MAIL FROM
  };
  // Under None the machine's name makes no difference. STARTTLS repeats the EHLO because the
  // client must start afresh once the connection is encrypted; TLS encrypts before the first
  // command and so needs just one.
  const Case cases[] = {
      {"None", "ws1.example.org", "HELO ann@x.org\r\n"},
      {"None", "ws1", "HELO ann@x.org\r\n"},
      {"STARTTLS", "ws1.example.org",
       "EHLO ws1.example.org\r\nSTARTTLS\r\nEHLO ws1.example.org\r\n"},
      {"STARTTLS", "ws1", "EHLO [127.0.0.1]\r\nSTARTTLS\r\nEHLO [127.0.0.1]\r\n"},
      {"STARTTLS", "", "EHLO [127.0.0.1]\r\nSTARTTLS\r\nEHLO [127.0.0.1]\r\n"},
      {"TLS", "mail-client.example.org", "EHLO mail-client.example.org\r\n"},
      {"TLS", "bad_name.example.org", "EHLO [127.0.0.1]\r\n"},
  };
  for (const BuildProfile* build : {&Flink32Profile(), &Flink16Profile()}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(build->program_name) + ", " + c.security + ", " + c.host_name);
      ScriptedSmtpServer::Script script;
      script.tls_key = cert_->key_pem;
      script.tls_certificate = cert_->certificate_pem;
      script.implicit_tls = std::string(c.security) == "TLS";
      // Each case gets its own server, so what it received is this one dialogue from its first
      // byte.
      ScriptedSmtpServer server(script);
      ClientSettings settings{"localhost", "Ann Lee", "ann@x.org", "x.org",
                              std::to_string(server.port())};
      settings.Security = c.security;
      // The test authority is not among the system's, so the client has to be told of it to accept
      // the certificate.
      settings.CAFile = dir / "ca.pem";
      SendEnvironment env;
      env.profile = build;
      env.reply_timeout_ms = 2000;
      env.write_timeout_ms = 2000;
      // Stands in for the machine's real name, which would make the expected lines differ from
      // host to host.
      env.host_name = [&c] { return std::string(c.host_name); };
      OutgoingMessage message{"c@y.org", "Hi", "t", {}};
      SendDetails details;
      EXPECT_EQ(SendMail(settings, message, env, &details), SendOutcome::Sent)
          << details.command << ": " << details.reply << details.reason;
      std::string received = server.Received();
      EXPECT_EQ(received.substr(0, c.expected.size()), c.expected);
      // The 22 characters are MAIL FROM:, the address in angle brackets and the carriage return.
      // Finding them right after the expected part shows that no further command came between.
      EXPECT_EQ(received.substr(c.expected.size(), 22), "MAIL FROM:<ann@x.org>\r");
    }
  }
}

}  // namespace
}  // namespace tovik
