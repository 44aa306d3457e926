// Sends over STARTTLS and TLS with and without a login, against the scripted server
// with certificates made here: the exact bytes of both builds' dialogues, AUTH PLAIN
// and AUTH LOGIN, the refusals, certificate failures, servers that spoil the handshake,
// and everything refused before a connection. The password must never reach a message.
#include <gtest/gtest.h>
#include <openssl/ssl.h>
#include <stdlib.h>

#include <string>

#include "sendclient/send_mail.h"
#include "sendclient/smtp_auth.h"
#include "tests/sendclient/scripted_smtp_server.h"
#include "tests/sendclient/test_certificates.h"
#include "tests/support/temp_dir.h"

namespace tovik {
namespace {

using sendclient_testing::ScriptedSmtpServer;
using sendclient_testing::TestAuthority;
using testing_support::TempDir;
using Fault = ScriptedSmtpServer::Script::TlsFault;

// Time and random number are constant so that two sends of the same message can be compared byte
// for byte, as the first test does.
class FixedClock : public platform::Clock {
 public:
  std::int64_t Now() override { return 0x65e6d5a0; }
  int Random() override { return 3; }
};

constexpr const char* kPassword = "s3cret";
constexpr const char* kHostName = "ws1.example.org";   // this machine's name in EHLO
constexpr const char* kPlainAnn = "AGFubgBzM2NyZXQ=";  // NUL "ann" NUL "s3cret"

// What a test must never find in a message or in what it quotes.
void ExpectNoPassword(const std::string& text, const std::string& password = kPassword) {
  // Three forms are searched: the raw text, its base64 as AUTH LOGIN sends it, and the AUTH PLAIN
  // response. The last needs its own check because the password starts there at byte 5, not on a
  // 3-byte boundary, so its base64 looks different: "czNjcmV0" alone, but "BzM2NyZXQ=" at the end
  // of kPlainAnn. That constant fits only user ann with kPassword.
  EXPECT_EQ(text.find(password), std::string::npos) << text;
  EXPECT_EQ(text.find(Base64Text(password)), std::string::npos) << text;
  EXPECT_EQ(text.find(kPlainAnn), std::string::npos) << text;
}

// Fixture for the sends: a test changes members of settings, then calls Send, which leaves what it
// learned in details and the box text in shown. These members persist between the passes of a loop
// inside a test, so each loop sets again the fields it varies.
class SecureSendTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    authority_ = new TestAuthority("Tovik Test Authority");
    server_ =
        new sendclient_testing::KeyAndCertificate(authority_->Issue({"localhost", "127.0.0.1"}));
  }
  static void TearDownTestSuite() {
    delete server_;
    delete authority_;
  }
  void SetUp() override {
    ::setenv("TZ", "UTC0", 1);
    testing_support::WriteFile(dir_ / "ca.pem", authority_->certificate_pem());
    testing_support::WriteFile(dir_ / "a.txt", "A");
    settings.CAFile = dir_ / "ca.pem";
  }
  void TearDown() override { ::unsetenv("TZ"); }

  // A script with the server's certificate (or `cert` instead).
  static ScriptedSmtpServer::Script Tls(
      bool implicit = false, const sendclient_testing::KeyAndCertificate* cert = nullptr) {
    ScriptedSmtpServer::Script s;
    s.tls_key = (cert ? cert : server_)->key_pem;
    s.tls_certificate = (cert ? cert : server_)->certificate_pem;
    s.implicit_tls = implicit;
    return s;
  }

  // Takes message by reference because the send changes it: attachments are emptied after Sent and
  // kept after a failure. The server must be a fresh one, as it serves a single session.
  SendOutcome Send(ScriptedSmtpServer& server, OutgoingMessage& message,
                   const BuildProfile& profile = Flink32Profile()) {
    settings.SMTPPort = std::to_string(server.port());
    SendEnvironment env;
    env.profile = &profile;
    env.clock = &clock;
    // The client's waits are far shorter than the server's 20 seconds, so when a server falls
    // silent it is the client that gives up, and the outcome under test is its own timeout.
    env.reply_timeout_ms = 2000;
    env.write_timeout_ms = 2000;
    env.handshake_timeout_ms = 1000;
    env.password_command_timeout_ms = 5000;
    env.host_name = [] { return std::string(kHostName); };
    details = {};
    SendOutcome outcome = SendMail(settings, message, env, &details);
    if (auto box = OutcomeMessage(outcome, profile, details)) {
      shown = box->title + ": " + box->text;
    } else {
      shown.clear();
    }
    return outcome;
  }

  // What the server received after DATA when the same message goes over a plain
  // connection with the first version's dialogue.
  std::string PlainMessageData(const OutgoingMessage& message, const BuildProfile& profile) {
    // An empty script gives a server with the defaults. Send works on the member settings, so they
    // are swapped for plain ones and put back; details and shown are left describing this plain
    // send.
    ScriptedSmtpServer plain({});
    ClientSettings saved = settings;
    settings = {"127.0.0.1", "Ann Lee", "ann@x.org", "x.org", ""};
    OutgoingMessage copy = message;
    EXPECT_EQ(Send(plain, copy, profile), SendOutcome::Sent);
    settings = saved;
    std::string received = plain.Received();
    return received.substr(received.find("DATA\r\n"));
  }

  static TestAuthority* authority_;
  static sendclient_testing::KeyAndCertificate* server_;
  TempDir dir_;
  ClientSettings settings{"localhost", "Ann Lee", "ann@x.org", "x.org", ""};
  FixedClock clock;
  SendDetails details;
  std::string shown;  // "Title: text" of the outcome's message box
};

TestAuthority* SecureSendTest::authority_ = nullptr;
sendclient_testing::KeyAndCertificate* SecureSendTest::server_ = nullptr;

// For each build and case, runs a secured send and checks it in two parts: up to DATA against the
// spelled-out dialogue, from DATA on against a plain send of the same message. Encryption and
// login may thus change nothing in the message itself.
TEST_F(SecureSendTest, SpeaksEhloStartTlsAndAuthByteForByteInBothBuilds) {
  const std::string latin1_password = "p\xe4ss w\xf6rd";  // sent as its bytes
  struct Case {
    const char* name;
    const char* security;
    const char* user;
    std::string password;
    const char* ehlo_secured;  // what the server offers once secured
    std::string expected;      // received before DATA
  };
  // This string and the next must outlive cases, which keeps only their c_str pointers. The next
  // one offers AUTH=LOGIN alone, so the client has to take LOGIN.
  const std::string secured_ehlo = "250-x\r\n250-AUTH PLAIN LOGIN\r\n250 8BITMIME\r\n";
  const std::string login_only = "250-x\r\n250 AUTH=LOGIN\r\n";
  // With STARTTLS the client says EHLO twice, since the offers made before TLS no longer count;
  // with TLS from the first byte it says it once. Lower-case "starttls" must work too.
  const Case cases[] = {
      {"STARTTLS with PLAIN", "STARTTLS", "ann", kPassword, secured_ehlo.c_str(),
       std::string("EHLO ws1.example.org\r\nSTARTTLS\r\nEHLO ws1.example.org\r\nAUTH PLAIN ") +
           kPlainAnn + "\r\nMAIL FROM:<ann@x.org>\r\nRCPT TO:<c@y.org>\r\n"},
      {"STARTTLS with LOGIN only", "starttls", "ann", kPassword, login_only.c_str(),
       "EHLO ws1.example.org\r\nSTARTTLS\r\nEHLO ws1.example.org\r\n"
       "AUTH LOGIN\r\nYW5u\r\nczNjcmV0\r\n"
       "MAIL FROM:<ann@x.org>\r\nRCPT TO:<c@y.org>\r\n"},
      {"STARTTLS without a login", "STARTTLS", "", "", secured_ehlo.c_str(),
       "EHLO ws1.example.org\r\nSTARTTLS\r\nEHLO ws1.example.org\r\nMAIL FROM:<ann@x.org>\r\n"
       "RCPT TO:<c@y.org>\r\n"},
      {"TLS with PLAIN", "TLS", "ann", kPassword, secured_ehlo.c_str(),
       std::string("EHLO ws1.example.org\r\nAUTH PLAIN ") + kPlainAnn +
           "\r\nMAIL FROM:<ann@x.org>\r\nRCPT TO:<c@y.org>\r\n"},
      {"TLS with a non-ASCII password", "TLS", "ann", latin1_password, login_only.c_str(),
       "EHLO ws1.example.org\r\nAUTH LOGIN\r\nYW5u\r\n" + Base64Text(latin1_password) +
           "\r\nMAIL FROM:<ann@x.org>\r\nRCPT TO:<c@y.org>\r\n"},
  };
  TempDir files;
  // The length is given because the first byte is NUL, which would end a plain C string: 4 escaped
  // bytes, a space and "xyz" make 8.
  testing_support::WriteFile(files / "a.bin", std::string("\x00\x01\xfe\xff xyz", 8));
  for (const BuildProfile* build : {&Flink32Profile(), &Flink16Profile()}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(build->program_name) + ": " + c.name);
      settings.Security = c.security;
      settings.AuthUser = c.user;
      settings.AuthPassword = c.password;
      auto script = Tls(std::string(c.security) == "TLS");
      script.ehlo_secured = c.ehlo_secured;
      ScriptedSmtpServer server(script);
      OutgoingMessage message{"c@y.org", "Hi", "text", {files / "a.bin"}};
      const OutgoingMessage sent = message;
      ASSERT_EQ(Send(server, message, *build), SendOutcome::Sent) << shown;
      // Called before secured(): it waits for the server thread, which writes that flag without a
      // lock.
      std::string received = server.Received();
      EXPECT_TRUE(server.secured());
      EXPECT_EQ(received.substr(0, c.expected.size()), c.expected);
      // From DATA on, the bytes are those of a plain send.
      EXPECT_EQ(received.substr(c.expected.size()), PlainMessageData(sent, *build));
      EXPECT_TRUE(message.attachments.empty());
    }
  }
}

// Each case breaks one step of the dialogue. The client must stop there, say QUIT, show the
// reason, keep the attachment and never reach MAIL FROM.
TEST_F(SecureSendTest, RefusalsEndTheSendWithTheServersTextAndNothingClaimedSent) {
  struct Case {
    const char* name;
    const char* security;
    ScriptedSmtpServer::Script script;
    SendOutcome outcome;
    const char* in_message;  // part of the message box's text
    const char* tail;        // the last bytes the client sent
  };
  auto with = [](ScriptedSmtpServer::Script s, auto change) {
    change(s);
    return s;
  };
  // Gives the same reply at every step of the exchange. With "334 more" the server goes on asking
  // after each answer, until the client cancels with "*" and quits.
  auto auth_reply = [](std::string reply) {
    return [reply](const std::string&, int) { return std::vector<std::string>{reply}; };
  };
  // The last case sets both EHLO texts: once secured the server answers with ehlo_secured, but it
  // looks at either only while ehlo is not empty.
  const Case cases[] = {
      {"wrong password", "STARTTLS",
       with(Tls(),
            [&](auto& s) { s.auth = auth_reply("535 5.7.8 Error: authentication failed\r\n"); }),
       SendOutcome::AuthenticationFailed, "535 5.7.8 Error: authentication failed",
       "AUTH PLAIN AGFubgBzM2NyZXQ=\r\nQUIT\r\n"},
      {"login refused with 530", "TLS",
       with(Tls(true), [&](auto& s) { s.auth = auth_reply("530 5.7.0 not allowed\r\n"); }),
       SendOutcome::AuthenticationFailed, "530 5.7.0 not allowed", "\r\nQUIT\r\n"},
      {"a continuation that never ends", "STARTTLS",
       with(Tls(), [&](auto& s) { s.auth = auth_reply("334 more\r\n"); }),
       SendOutcome::AuthenticationFailed, "did not end", "*\r\nQUIT\r\n"},
      {"no STARTTLS offered", "STARTTLS",
       with(Tls(), [](auto& s) { s.ehlo = "250-x\r\n250 AUTH PLAIN\r\n"; }),
       SendOutcome::StartTlsNotOffered, "does not offer STARTTLS",
       "EHLO ws1.example.org\r\nQUIT\r\n"},
      {"STARTTLS refused", "STARTTLS",
       with(Tls(),
            [](auto& s) {
              s.reply = [](const std::string& line) {
                if (line == "STARTTLS")
                  return std::vector<std::string>{"454 4.7.0 TLS not available\r\n"};
                return ScriptedSmtpServer::DefaultReply(line);
              };
            }),
       SendOutcome::ServerRejected, "454 4.7.0 TLS not available", "STARTTLS\r\nQUIT\r\n"},
      {"no AUTH offered", "STARTTLS",
       with(Tls(), [](auto& s) { s.ehlo_secured = "250-x\r\n250 AUTH CRAM-MD5\r\n"; }),
       SendOutcome::AuthNotOffered, "AUTH PLAIN or AUTH LOGIN", "EHLO ws1.example.org\r\nQUIT\r\n"},
      {"EHLO refused", "TLS",
       with(Tls(true), [](auto& s) { s.ehlo = s.ehlo_secured = "502 5.5.1 no\r\n"; }),
       SendOutcome::ServerRejected, "502 5.5.1 no", "EHLO ws1.example.org\r\nQUIT\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.Security = c.security;
    settings.AuthUser = "ann";
    settings.AuthPassword = kPassword;
    ScriptedSmtpServer server(c.script);
    OutgoingMessage message{"c@y.org", "Hi", "t", {dir_ / "a.txt"}};
    EXPECT_EQ(Send(server, message), c.outcome);
    std::string received = server.Received();
    EXPECT_NE(shown.find(c.in_message), std::string::npos) << shown;
    // The minimum keeps the start from wrapping below 0: with 3 bytes received and a tail of 6,
    // those 3 are compared and the check fails, where substr would otherwise throw.
    EXPECT_EQ(received.substr(received.size() - std::min(received.size(), strlen(c.tail))), c.tail);
    EXPECT_EQ(received.find("MAIL FROM"), std::string::npos);
    EXPECT_EQ(message.attachments.size(), 1u);
    ExpectNoPassword(shown);
    ExpectNoPassword(details.command + details.reply + details.reason);
  }
}

// Security is left unset and no user is given, so the client uses the HELO dialogue, does not ask
// for STARTTLS, and learns of the requirement only when MAIL is refused.
TEST_F(SecureSendTest, SecurityNoneAgainstAServerThatRequiresTlsQuotesIts530) {
  ScriptedSmtpServer::Script script;
  script.reply = [](const std::string& line) {
    if (line.rfind("MAIL", 0) == 0)
      return std::vector<std::string>{"530 5.7.0 Must issue a STARTTLS command first\r\n"};
    return ScriptedSmtpServer::DefaultReply(line);
  };
  ScriptedSmtpServer server(script);
  OutgoingMessage message{"c@y.org", "Hi", "t", {}};
  EXPECT_EQ(Send(server, message), SendOutcome::ServerRejected);
  EXPECT_EQ(server.Received(), "HELO ann@x.org\r\nMAIL FROM:<ann@x.org>\r\nQUIT\r\n");
  EXPECT_NE(shown.find("530 5.7.0 Must issue a STARTTLS command first"), std::string::npos);
}

TEST_F(SecureSendTest, CertificateFailuresEndTheSendBeforeAnythingOfTheMessage) {
  TestAuthority stranger("Someone Else");
  // Each certificate is wrong in one way only: wrong_name comes from the trusted authority,
  // foreign carries the right names, and expired and not_yet have both right but the dates off.
  // -30, -1 lies wholly before now, 2, 30 wholly after.
  const auto wrong_name = authority_->Issue({"mail.other.example"});
  const auto expired = authority_->Issue({"localhost", "127.0.0.1"}, -30, -1);
  const auto not_yet = authority_->Issue({"localhost", "127.0.0.1"}, 2, 30);
  const auto foreign = stranger.Issue({"localhost", "127.0.0.1"});
  struct Case {
    const char* name;
    const sendclient_testing::KeyAndCertificate* cert;
    bool with_ca_file;
    const char* host;
    const char* in_message;
  };
  // The first case uses the suite's good certificate and takes CAFile away; the fourth repeats the
  // wrong name with an address as host, since an address is matched against the certificate too.
  const Case cases[] = {
      {"unknown issuer without CAFile", server_, false, "localhost", "unknown issuer"},
      {"issuer not in CAFile", &foreign, true, "localhost", "unknown issuer"},
      {"wrong name", &wrong_name, true, "localhost", "wrong name"},
      {"wrong address", &wrong_name, true, "127.0.0.1", "wrong name"},
      {"expired", &expired, true, "localhost", "has expired"},
      {"not valid yet", &not_yet, true, "127.0.0.1", "not valid yet"},
  };
  for (bool implicit : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(implicit ? "TLS: " : "STARTTLS: ") + c.name);
      settings.Security = implicit ? "TLS" : "STARTTLS";
      settings.SMTPHost = c.host;
      settings.CAFile = c.with_ca_file ? dir_ / "ca.pem" : "";
      settings.AuthUser = "ann";
      settings.AuthPassword = kPassword;
      ScriptedSmtpServer server(Tls(implicit, c.cert));
      OutgoingMessage message{"c@y.org", "Hi", "t", {}};
      EXPECT_EQ(Send(server, message), SendOutcome::SecureConnectionFailed);
      EXPECT_NE(shown.find(c.in_message), std::string::npos) << shown;
      // Handshake bytes are read by SSL_accept and not recorded, so TLS from the first byte leaves
      // nothing at all, and STARTTLS only the two lines sent in the clear.
      EXPECT_EQ(server.Received(), implicit ? "" : "EHLO ws1.example.org\r\nSTARTTLS\r\n");
      // SSL_accept succeeds only after the client's Finished message, which a client that rejects
      // the certificate does not send.
      EXPECT_FALSE(server.secured());
    }
  }
}

TEST_F(SecureSendTest, CertificateCheckOffTakesAnyCertificate) {
  TestAuthority stranger("Someone Else");
  // Unknown issuer, other host name and expired at once, so the send succeeds only if the switch
  // turns off all three checks.
  const auto foreign = stranger.Issue({"mail.other.example"}, -30, -1);
  for (const char* off : {"No", "no", "N"}) {
    settings.Security = "STARTTLS";
    settings.CAFile = "";
    settings.TLSCertificateCheck = off;
    ScriptedSmtpServer server(Tls(false, &foreign));
    OutgoingMessage message{"c@y.org", "Hi", "t", {}};
    EXPECT_EQ(Send(server, message), SendOutcome::Sent) << off << ": " << shown;
    EXPECT_TRUE(server.secured());
  }
}

TEST_F(SecureSendTest, ServersThatSpoilTheHandshakeGiveAClearOutcomeInTime) {
  struct Case {
    const char* name;
    Fault fault;
    bool implicit;
    const char* in_message;
  };
  // Injected appears only with STARTTLS, because the server adds its line to that command's reply.
  // Silent ends by the client's 1000 ms handshake timeout, while the server keeps reading until
  // the client closes.
  const Case cases[] = {
      {"garbage after STARTTLS", Fault::Garbage, false, "not TLS"},
      {"closes during the handshake", Fault::Close, false, "closed the connection"},
      {"never answers the handshake", Fault::Silent, false, "did not finish in time"},
      {"a reply injected before the handshake", Fault::Injected, false, "unencrypted data"},
      {"garbage instead of TLS", Fault::Garbage, true, "not TLS"},
      {"closes at once", Fault::Close, true, "closed the connection"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.Security = c.implicit ? "TLS" : "STARTTLS";
    settings.AuthUser = "ann";
    settings.AuthPassword = kPassword;
    auto script = Tls(c.implicit);
    script.tls_fault = c.fault;
    ScriptedSmtpServer server(script);
    OutgoingMessage message{"c@y.org", "Hi", "t", {dir_ / "a.txt"}};
    EXPECT_EQ(Send(server, message), SendOutcome::SecureConnectionFailed);
    EXPECT_NE(shown.find(c.in_message), std::string::npos) << shown;
    std::string received = server.Received();
    // Neither the login nor the message may go out once the handshake has failed. In the Garbage
    // cases the received bytes also include the client's raw hello.
    EXPECT_EQ(received.find("AUTH"), std::string::npos);
    EXPECT_EQ(received.find("MAIL"), std::string::npos);
    EXPECT_EQ(message.attachments.size(), 1u);
    ExpectNoPassword(shown);
  }
}

TEST_F(SecureSendTest, NamesTheHostInTheHandshakeAndRefusesProtocolsBeforeTls12) {
  struct Case {
    const char* host;
    int max_version;
    bool sent;
    const char* server_name;
  };
  // 0 sets no limit. The server stores the name only after a completed handshake, so the empty
  // name in the TLS 1.1 case comes from the refusal and does not show what the client sent.
  const Case cases[] = {
      {"localhost", 0, true, "localhost"},
      {"127.0.0.1", 0, true, ""},  // an address is never sent as a name
      {"localhost", TLS1_2_VERSION, true, "localhost"},
      {"localhost", TLS1_1_VERSION, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.host) + " " + std::to_string(c.max_version));
    settings.Security = "TLS";
    settings.SMTPHost = c.host;
    auto script = Tls(true);
    script.tls_max_version = c.max_version;
    ScriptedSmtpServer server(script);
    OutgoingMessage message{"c@y.org", "Hi", "t", {}};
    EXPECT_EQ(Send(server, message),
              c.sent ? SendOutcome::Sent : SendOutcome::SecureConnectionFailed)
        << shown;
    // Called for its wait alone: server_name() reads without a lock what the server thread writes.
    server.Received();
    EXPECT_EQ(server.server_name(), c.server_name);
    if (!c.sent) {
      EXPECT_NE(shown.find("protocol"), std::string::npos) << shown;
    }
  }
}

TEST_F(SecureSendTest, PasswordCommandGivesThePasswordAndWinsOverTheStoredOne) {
  settings.Security = "STARTTLS";
  settings.AuthUser = "ann";
  settings.AuthPassword = "stored";
  // The shell's printf writes "s3cret\r\nsecond line\n". The password is the first line without
  // its CR LF, and the $(...) works only if the command runs in a shell.
  settings.PasswordCommand = "printf '%s\\r\\nsecond line\\n' \"$(echo s3cret)\"";
  ScriptedSmtpServer server(Tls());
  OutgoingMessage message{"c@y.org", "Hi", "t", {}};
  EXPECT_EQ(Send(server, message), SendOutcome::Sent) << shown;
  EXPECT_NE(server.Received().find(std::string("AUTH PLAIN ") + kPlainAnn + "\r\n"),
            std::string::npos);
}

// Starts each case from settings that ask for TLS with a user and a password, makes one change,
// and expects the refusal to come from the settings alone.
TEST_F(SecureSendTest, RefusedBeforeConnecting) {
  struct Case {
    const char* name;
    void (*change)(ClientSettings&);
    SendOutcome outcome;
    const char* in_message;
  };
  // AuthPassword stays set in the command cases, so a failing command must not fall back to it.
  // The first of them prints the password and then exits with 3, which checks that its output is
  // not quoted; 127 is the shell's status for a command it cannot find.
  const Case cases[] = {
      {"a login over a plain connection", [](ClientSettings& s) { s.Security = "None"; },
       SendOutcome::LoginNeedsEncryption, "unencrypted"},
      {"a login with the default security", [](ClientSettings& s) { s.Security = ""; },
       SendOutcome::LoginNeedsEncryption, "unencrypted"},
      {"an unknown security", [](ClientSettings& s) { s.Security = "SSL"; },
       SendOutcome::InvalidSecuritySetting, "\"SSL\" is not one of None, STARTTLS or TLS"},
      {"no password", [](ClientSettings& s) { s.AuthPassword = ""; }, SendOutcome::NoPassword,
       "no password"},
      {"a password command that fails",
       [](ClientSettings& s) { s.PasswordCommand = "echo s3cret; exit 3"; },
       SendOutcome::PasswordCommandFailed, "failed with exit status 3"},
      {"a password command that prints nothing",
       [](ClientSettings& s) { s.PasswordCommand = "true"; }, SendOutcome::PasswordCommandFailed,
       "printed no password (exit status 0)"},
      {"a password command that cannot run",
       [](ClientSettings& s) { s.PasswordCommand = "/no/such/program"; },
       SendOutcome::PasswordCommandFailed, "exit status 127"},
      {"a password command killed", [](ClientSettings& s) { s.PasswordCommand = "kill -9 $$"; },
       SendOutcome::PasswordCommandFailed, "signal 9"},
      {"a CAFile that is missing", [](ClientSettings& s) { s.CAFile = "/no/such/ca.pem"; },
       SendOutcome::SecureConnectionFailed, "cannot be read"},
      {"a CAFile without certificates", [](ClientSettings& s) { s.CAFile = "/etc/hostname"; },
       SendOutcome::SecureConnectionFailed, "holds no certificate"},
      {"a line break in the user name", [](ClientSettings& s) { s.AuthUser = "ann\r\nRSET"; },
       SendOutcome::LineBreakInInput, "AuthUser"},
      {"a line break in the password", [](ClientSettings& s) { s.AuthPassword = "a\nb"; },
       SendOutcome::LineBreakInInput, "AuthPassword"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClientSettings s = settings;
    s.Security = "TLS";
    s.AuthUser = "ann";
    s.AuthPassword = kPassword;
    s.SMTPPort = "1";  // nothing listens: a connection would fail otherwise
    c.change(s);
    SendEnvironment env;
    env.clock = &clock;
    OutgoingMessage message{"c@y.org", "Hi", "t", {}};
    details = {};
    EXPECT_EQ(SendMail(s, message, env, &details), c.outcome);
    // The exit status, the signal and the name of the setting can reach the text only through
    // details, which SendMail filled.
    auto box = OutcomeMessage(c.outcome, Flink32Profile(), details);
    ASSERT_TRUE(box);
    EXPECT_NE(box->text.find(c.in_message), std::string::npos) << box->text;
    ExpectNoPassword(box->title + box->text);
  }
}

TEST(SmtpAuthTest, ReadsTheOfferedExtensionsAndChoosesPlainFirst) {
  struct Case {
    const char* reply;
    bool starttls;
    AuthMechanism mechanism;
  };
  // The reply comes with the code of its first line already removed; that line is the greeting and
  // its words do not count. Keywords match in either case, AUTH=LOGIN works like AUTH LOGIN, and
  // PLAIN wins even when LOGIN is listed first. XPLAIN is a keyword of its own, not PLAIN.
  const Case cases[] = {
      {"mail.x.org hello\n250-STARTTLS\n250 AUTH LOGIN PLAIN", true, AuthMechanism::Plain},
      {"mail.x.org hello\n250-AUTH=LOGIN\n250 SIZE 100", false, AuthMechanism::Login},
      {"mail.x.org hello\n250-auth cram-md5 login\n250 starttls", true, AuthMechanism::Login},
      {"mail.x.org STARTTLS AUTH PLAIN", false, AuthMechanism::None},  // the greeting line only
      {"x\n250-AUTH CRAM-MD5\n250-XPLAIN", false, AuthMechanism::None},
  };
  for (const Case& c : cases) {
    EhloKeywords k(c.reply);
    EXPECT_EQ(k.Offers("STARTTLS"), c.starttls) << c.reply;
    EXPECT_EQ(ChooseMechanism(k), c.mechanism) << c.reply;
  }
}

TEST(SmtpAuthTest, EncodesCredentialsAsTheirBytes) {
  EXPECT_EQ(PlainResponse("tim", "tanstaaftanstaaf"), "AHRpbQB0YW5zdGFhZnRhbnN0YWFm");
  EXPECT_EQ(Base64Text(""), "");
  EXPECT_EQ(Base64Text("a"), "YQ==");
  EXPECT_EQ(Base64Text("ab"), "YWI=");
  // The bits 111111 111111 111011 111101 are 63, 63, 59 and 61, which gives "//79" without
  // padding. Bytes above 127 must not be sign-extended on the way.
  EXPECT_EQ(Base64Text("\xff\xfe\xfd"), "//79");
  // 60 bytes encode to 80 characters, past the 76 at which MIME base64 breaks its lines; a break
  // here would cut the AUTH command in two.
  EXPECT_EQ(Base64Text(std::string(60, 'x')).find_first_of("\r\n"), std::string::npos);
}

}  // namespace
}  // namespace tovik
