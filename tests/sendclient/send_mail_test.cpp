/*
 * Runs SendMail against a scripted SMTP server and checks three things: the bytes the server
 * received, the SendOutcome returned, and the text OutcomeMessage makes from that outcome. The
 * fixture pins clock, random number and time zone, so whole messages can be compared as constants.
 * Its Send points the settings at the server's port and passes the shared details, which SendMail
 * fills and OutcomeMessage then quotes. Tests that need no server call SendMail directly with
 * their own environment. Across the tests one rule holds for the attachment list: it is emptied
 * after a successful send and kept after a failed one.
 */
#include "sendclient/send_mail.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "tests/sendclient/scripted_smtp_server.h"
#include "tests/support/temp_dir.h"

namespace tovik {
namespace {

using sendclient_testing::ScriptedSmtpServer;
using testing_support::TempDir;

class FixedClock : public platform::Clock {
 public:
  std::int64_t Now() override { return 0x65e6d5a0; }  // 2024-03-05 08:19:44 UTC
  int Random() override { return 3; }
};

// The first eight digits are FixedClock::Now() in hex, so this id and kDateLine have to change
// together with the clock. The id appears in the Message-Id and again in the multipart boundary.
constexpr const char* kId = "65e6d5a0.31b480e0";
constexpr const char* kDateLine = "Date: 05 Mar 2024 08:19:44 +0000";

class SendMailTest : public ::testing::Test {
 protected:
  // With the zone pinned to UTC, the Date line ends in +0000 on every machine.
  void SetUp() override { ::setenv("TZ", "UTC0", 1); }
  void TearDown() override { ::unsetenv("TZ"); }

  SendOutcome Send(ScriptedSmtpServer& server, OutgoingMessage& message,
                   const BuildProfile& profile = Flink32Profile()) {
    settings.SMTPPort = std::to_string(server.port());
    SendEnvironment env;
    env.profile = &profile;
    env.clock = &clock;
    // The cases with a silent or stalled server wait until a timeout runs out, so these short
    // limits bound how long they take.
    env.reply_timeout_ms = 300;
    env.write_timeout_ms = 300;
    return SendMail(settings, message, env, &details);
  }

  // Send overwrites the port with the server's; the 25 here stands only in tests that pass these
  // settings to SendMail themselves.
  ClientSettings settings{"127.0.0.1", "Ann Lee", "ann@x.org", "x.org", "25"};
  FixedClock clock;
  SendDetails details;
};

// Ends without a line break, so a caller can add either the blank line and the body or further
// header lines such as Mime-Version.
std::string Header(const std::string& to_line) {
  return std::string("From: Ann Lee <ann@x.org>\r\nTo: ") + to_line + "\r\nSubject: Hi\r\n" +
         kDateLine + "\r\nMessage-Id: <" + kId + ">";
}

TEST_F(SendMailTest, SpeaksTheDialogueByteForByte) {
  ScriptedSmtpServer server({});
  OutgoingMessage message{"bob, c@y.org c@y.org", "Hi", ".dot\r\nline", {}};
  EXPECT_EQ(Send(server, message), SendOutcome::Sent);
  EXPECT_EQ(server.Received(),
            "HELO ann@x.org\r\nMAIL FROM:<ann@x.org>\r\nRCPT TO:<bob@x.org>\r\n"
            "RCPT TO:<c@y.org>\r\nRCPT TO:<c@y.org>\r\nDATA\r\n" +
                Header("bob@x.org, c@y.org, c@y.org") + "\r\n\r\n..dot\r\nline" +
                "\r\n.\r\nQUIT\r\n");
}

TEST_F(SendMailTest, SendsTheMultipartMessageAndReleasesTheAttachments) {
  TempDir dir;
  testing_support::WriteFile(dir / "a.txt", "AB");
  ScriptedSmtpServer server({});
  OutgoingMessage message{"c@y.org", "Hi", "text", {dir / "a.txt"}};
  EXPECT_EQ(Send(server, message, Flink16Profile()), SendOutcome::Sent);
  std::string id = kId;
  std::string header = Header("c@y.org");
  // The Flink16 profile pads the day with a space where Flink32 writes a zero. Both spellings are
  // eight characters long, so the rest of the header stays as it is.
  header.replace(header.find("Date: 05"), 8, "Date:  5");
  // The boundary is ten dashes and the id. A line that separates parts puts two more dashes in
  // front, which makes twelve, and the last one also ends in two. The two bytes AB encode to QUI=,
  // and the part is named a.txt without its directory.
  EXPECT_EQ(server.Received(),
            "HELO ann@x.org\r\nMAIL FROM:<ann@x.org>\r\nRCPT TO:<c@y.org>\r\nDATA\r\n" + header +
                "\r\nMime-Version: 1.00\r\nContent-Type: multipart/mixed; boundary=\"----------" +
                id +
                "\"\r\n\r\nThis is a multi-part message in MIME format.\r\n"
                "If you are reading this you should probably\r\nupgrade your mail reader.\r\n"
                "------------" +
                id +
                "\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\n"
                "text\r\n------------" +
                id +
                "\r\nContent-Type: application/octet-stream; name=\"a.txt\"\r\n"
                "Content-Transfer-Encoding: base64\r\nContent-Disposition: attachment; "
                "filename=\"a.txt\"\r\n\r\nQUI=\r\n------------" +
                id + "--\r\n.\r\nQUIT\r\n");
  EXPECT_TRUE(message.attachments.empty());
}

TEST_F(SendMailTest, CutsTheFlink16ToLineAt383Characters) {
  ScriptedSmtpServer server({});
  // The first address and its space take 377 characters, which leaves 6 of the 383 for the second:
  // zz@cut. The shortened address is still sent as a recipient.
  std::string to = std::string(370, 'a') + "@y.org " + "zz@cut.example";  // 391 characters
  OutgoingMessage message{to, "Hi", "", {}};
  EXPECT_EQ(Send(server, message, Flink16Profile()), SendOutcome::Sent);
  std::string received = server.Received();
  EXPECT_NE(received.find("RCPT TO:<zz@cut>\r\n"), std::string::npos);
}

TEST_F(SendMailTest, ReadsMultiLineAndSplitReplies) {
  ScriptedSmtpServer::Script script;
  // The breaks fall after the hyphen of a continuation line and, in the HELO reply, between the
  // digits of the code. The client has to join the pieces and read on until a line has a space
  // after its code.
  script.greeting = {"220-welcome\r\n220-", "still welcome\r\n220 ready\r\n"};
  script.reply = [](const std::string& line) -> std::vector<std::string> {
    if (line.rfind("HELO", 0) == 0) return {"25", "0-a\r\n250 b\r\n"};
    return ScriptedSmtpServer::DefaultReply(line);
  };
  ScriptedSmtpServer server(script);
  OutgoingMessage message{"c@y.org", "Hi", "t", {}};
  EXPECT_EQ(Send(server, message), SendOutcome::Sent);
  EXPECT_NE(server.Received().find("\r\n.\r\nQUIT\r\n"), std::string::npos);
}

// An empty verb means the greeting itself is the refusal, and an empty command_quoted leaves
// details.command unchecked.
struct RejectCase {
  const char* name;
  const char* verb;  // the command refused ("." for the end of data)
  const char* reply;
  const char* command_quoted;
  const char* tail;  // what the client sends after the refused command
};

TEST_F(SendMailTest, RejectionEndsTheSendQuotingTheReply) {
  const RejectCase cases[] = {
      {"greeting", "", "554 go away\r\n", "connect", "QUIT\r\n"},
      {"sender", "MAIL", "553 no such sender\r\n", "MAIL FROM:<ann@x.org>", "QUIT\r\n"},
      {"second recipient", "RCPT TO:<c", "550-unknown\r\n550 user\r\n", "RCPT TO:<c@y.org>",
       "RSET\r\nQUIT\r\n"},
      {"data", "DATA", "451 later\r\n", "DATA", "RSET\r\nQUIT\r\n"},
      {"end of data", ".", "552 too big\r\n", "", "QUIT\r\n"},
  };
  TempDir files;
  testing_support::WriteFile(files / "a.txt", "A");
  for (const auto& c : cases) {
    ScriptedSmtpServer::Script script;
    std::string verb = c.verb, reply = c.reply;
    if (verb.empty()) script.greeting = {reply};
    script.reply = [verb, reply](const std::string& line) {
      // The check for an empty verb is needed because an empty prefix matches every line, and the
      // greeting case would then refuse every command too.
      if (!verb.empty() && line.rfind(verb, 0) == 0) return std::vector<std::string>{reply};
      return ScriptedSmtpServer::DefaultReply(line);
    };
    ScriptedSmtpServer server(script);
    OutgoingMessage message{"b@y.org c@y.org", "Hi", "t", {files / "a.txt"}};
    EXPECT_EQ(Send(server, message), SendOutcome::ServerRejected) << c.name;
    std::string received = server.Received();
    std::string expected_tail = std::string(c.tail);
    EXPECT_EQ(received.substr(received.size() - expected_tail.size()), expected_tail) << c.name;
    if (*c.command_quoted) {
      EXPECT_EQ(details.command, c.command_quoted) << c.name;
    }
    // Only the first line of the reply is looked for: 550-unknown in the two-line case.
    std::string quoted = reply.substr(0, reply.find('\r'));
    EXPECT_NE(
        OutcomeMessage(SendOutcome::ServerRejected, Flink32Profile(), details)->text.find(quoted),
        std::string::npos)
        << c.name;
    EXPECT_EQ(message.attachments.size(), 1u) << "the window keeps its list: " << c.name;
  }
}

struct FaultCase {
  const char* name;
  ScriptedSmtpServer::Script script;
  SendOutcome outcome;
};

// The number counts the server's answers for a mail with one recipient: 0 is the greeting, 1 HELO,
// 2 MAIL, 3 RCPT, 4 DATA, 5 the end of the data and 6 QUIT. Closing counts the same way.
ScriptedSmtpServer::Script Silent(int from) {
  ScriptedSmtpServer::Script s;
  s.silent_from = from;
  return s;
}
ScriptedSmtpServer::Script Closing(int from) {
  ScriptedSmtpServer::Script s;
  s.close_from = from;
  return s;
}
ScriptedSmtpServer::Script Greeting(std::string greeting) {
  ScriptedSmtpServer::Script s;
  s.greeting = {std::move(greeting)};
  return s;
}

TEST_F(SendMailTest, BadServersGiveAClearOutcomeInBoundedTime) {
  ScriptedSmtpServer::Script stall;
  stall.ignore_data = true;
  const FaultCase cases[] = {
      {"never answers", Silent(0), SendOutcome::ServerNotResponding},
      {"silent after HELO", Silent(1), SendOutcome::ServerNotResponding},
      {"accepts the data then stalls", Silent(5), SendOutcome::ServerNotResponding},
      {"closes after the greeting", Closing(1), SendOutcome::ServerNotResponding},
      {"closes at RCPT", Closing(3), SendOutcome::ServerNotResponding},
      {"closes at the end of data", Closing(5), SendOutcome::ServerNotResponding},
      {"garbage", Greeting("SSH-2.0-x\r\n"), SendOutcome::ServerReplyInvalid},
      {"endless line", Greeting("220" + std::string(100000, 'x')), SendOutcome::ServerReplyInvalid},
      {"stops reading the data", stall, SendOutcome::ServerNotResponding},
  };
  TempDir dir;
  // 24 MiB grow to 32 MiB or more in base64, too much for the socket buffers to swallow. When the
  // server stops reading, the client therefore blocks while writing; a small file would only test
  // the wait for the reply.
  testing_support::WriteFile(dir / "big", std::string(24 << 20, 'b'));
  for (const auto& c : cases) {
    ScriptedSmtpServer server(c.script);
    OutgoingMessage message{"c@y.org", "Hi", "t", {dir / "big"}};
    EXPECT_EQ(Send(server, message), c.outcome) << c.name;
    EXPECT_TRUE(OutcomeMessage(c.outcome, Flink32Profile(), details)) << c.name;
    EXPECT_FALSE(message.attachments.empty()) << c.name;
  }
}

TEST_F(SendMailTest, QuitAnswerChangesNothing) {
  // The server has accepted the message by answer 5, so losing the answer to QUIT must not turn a
  // delivered mail into a failure that invites a second send.
  ScriptedSmtpServer server(Closing(6));  // closes instead of answering QUIT
  OutgoingMessage message{"c@y.org", "Hi", "t", {}};
  EXPECT_EQ(Send(server, message), SendOutcome::Sent);
}

struct EarlyCase {
  const char* name;
  ClientSettings settings;
  OutgoingMessage message;
  SendOutcome outcome;
};

TEST_F(SendMailTest, RefusesBeforeConnecting) {
  const ClientSettings good{"127.0.0.1", "Ann", "ann@x.org", "", "1"};
  // Each case copies the good settings and changes one field, so the outcome can only come from
  // that field or from the message.
  auto with = [&](auto change) {
    ClientSettings s = good;
    change(s);
    return s;
  };
  // The good settings have no default domain, which is why the bare name bob fails. The line break
  // cases cover values that end up in a command, a header or the connection, where a break could
  // start a line of its own.
  const EarlyCase cases[] = {
      {"incomplete",
       with([](auto& s) { s.EMail = ""; }),
       {"a@b", "", "", {}},
       SendOutcome::IncompleteConfiguration},
      {"empty to", good, {"", "", "", {}}, SendOutcome::NoRecipientsSpecified},
      {"no domain", good, {"bob", "", "", {}}, SendOutcome::NoDefaultDomain},
      {"separators only", good, {" , ", "", "", {}}, SendOutcome::NoRecipientsFound},
      {"LF in the name",
       with([](auto& s) { s.RealName = "Ann\nBcc: x"; }),
       {"a@b", "", "", {}},
       SendOutcome::LineBreakInInput},
      {"CR in the host",
       with([](auto& s) { s.SMTPHost = "h\r"; }),
       {"a@b", "", "", {}},
       SendOutcome::LineBreakInInput},
      {"CR LF in the port",
       with([](auto& s) { s.SMTPPort = "25\r\nRSET"; }),
       {"a@b", "", "", {}},
       SendOutcome::LineBreakInInput},
      {"LF in a recipient",
       good,
       {"a@b\nRCPT TO:<x@y>", "", "", {}},
       SendOutcome::LineBreakInInput},
      {"CR LF in the subject",
       good,
       {"a@b", "s\r\n.\r\nQUIT", "", {}},
       SendOutcome::LineBreakInInput},
      {"LF in a file name",
       good,
       {"a@b", "", "", {"/tmp/x\n.\nQUIT"}},
       SendOutcome::LineBreakInInput},
      {"letters as port",
       with([](auto& s) { s.SMTPPort = "smtp"; }),
       {"a@b", "", "", {}},
       SendOutcome::ConnectFailed},
      {"host that does not resolve",
       with([](auto& s) { s.SMTPHost = "no-such-host.invalid"; }),
       {"a@b", "", "", {}},
       SendOutcome::ConnectFailed},
  };
  // Copied because SendMail changes the message it is given, and the table is const.
  for (auto c : cases) {
    SendEnvironment env;
    env.clock = &clock;
    EXPECT_EQ(SendMail(c.settings, c.message, env, &details), c.outcome) << c.name;
    auto box = OutcomeMessage(c.outcome, Flink32Profile(), details);
    ASSERT_TRUE(box);
    if (c.outcome == SendOutcome::LineBreakInInput) {
      // The box text has to stay on one line even though the rejected input contained a break.
      EXPECT_EQ(box->text.find_first_of("\r\n"), std::string::npos) << box->text;
    }
  }
}

class FailingSocket : public platform::TcpStream {
 public:
  bool Create() override { return false; }
};

TEST_F(SendMailTest, MemoryAndSocketFailuresHaveTheirOutcomes) {
  OutgoingMessage message{"a@b", "", "", {}};
  SendEnvironment env;
  // The hook replaces the stream SendMail would open, so the failure appears without touching the
  // network.
  env.open_stream = [](const SendEnvironment&) { return std::make_unique<FailingSocket>(); };
  EXPECT_EQ(SendMail(settings, message, env), SendOutcome::SocketInitFailed);

#ifndef __SANITIZE_ADDRESS__  // AddressSanitizer ends the process instead of throwing bad_alloc
  BuildProfile huge = Flink16Profile();
  // 4 PiB is more than an ordinary 64-bit process can address, so the allocation fails. The
  // failing socket is still in place, so getting OutOfMemory shows that the buffer is allocated
  // before the socket is created.
  huge.compose_buffer_size = std::size_t{1} << 52;
  env.profile = &huge;
  EXPECT_EQ(SendMail(settings, message, env), SendOutcome::OutOfMemory);
#endif
}

// The wording depends on the profile, as the two OutOfMemory texts show. Details can be left out
// for these outcomes, and Sent gives no box at all.
TEST(OutcomeMessageTest, FailuresBeforeTheDialogueHaveTheirTexts) {
  using B = MessageBoxText;
  EXPECT_EQ(*OutcomeMessage(SendOutcome::OutOfMemory, Flink32Profile()),
            (B{"Out Of Memory", "Failed to allocate memory for message"}));
  EXPECT_EQ(*OutcomeMessage(SendOutcome::OutOfMemory, Flink16Profile()),
            (B{"Low Memory", "Failed to allocate memory to send message"}));
  EXPECT_EQ(*OutcomeMessage(SendOutcome::SocketInitFailed, Flink32Profile()),
            (B{"Failed TCP/IP Init", "Failed to initialize TCP/IP, check workstation setup"}));
  EXPECT_EQ(*OutcomeMessage(SendOutcome::ConnectFailed, Flink16Profile()),
            (B{"Failed Connection",
               "Failed to create connection to host, check SMTP server configuration and "
               "TCP/IP settings"}));
  EXPECT_FALSE(OutcomeMessage(SendOutcome::Sent, Flink32Profile()));
}

}  // namespace
}  // namespace tovik
