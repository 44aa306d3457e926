// Attached files that cannot be read: refused before any connection, with the path and
// the system's cause in the message box; a file that fails while it is sent ends the
// send without the end of data, so nothing is claimed as sent. Both builds.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <iostream>
#include <string>

#include "sendclient/send_mail.h"
#include "tests/sendclient/scripted_smtp_server.h"
#include "tests/sendclient/without_permission_override.h"
#include "tests/support/temp_dir.h"

namespace tovik {
namespace {

using sendclient_testing::ScriptedSmtpServer;
using testing_support::TempDir;

const BuildProfile* const kBuilds[] = {&Flink32Profile(), &Flink16Profile()};

SendEnvironment QuickEnvironment(const BuildProfile& profile) {
  SendEnvironment env;
  env.profile = &profile;
  env.reply_timeout_ms = 2000;
  env.write_timeout_ms = 2000;
  return env;
}

ClientSettings Settings(int port) {
  return {"127.0.0.1", "Ann Lee", "ann@x.org", "x.org", std::to_string(port)};
}

struct Refusal {
  const char* name;
  std::string path;
  const char* cause;
  bool without_override;  // the case needs file permissions to hold for root too
};

std::vector<Refusal> Refusals(const TempDir& dir) {
  testing_support::MakeDirs(dir / "folder");
  testing_support::WriteFile(dir / "locked.txt", "secret");
  ::chmod((dir / "locked.txt").c_str(), 0);
  ::mkfifo((dir / "pipe").c_str(), 0600);
  return {
      {"missing", dir / "gone.txt", "No such file or directory", false},
      {"a directory", dir / "folder", "Is a directory", false},
      {"a device that never ends", "/dev/zero", "Not a regular file", false},
      {"a pipe no one writes", dir / "pipe", "Not a regular file", false},
      {"no permission", dir / "locked.txt", "Permission denied", true},
  };
}

TEST(AttachmentRefusalTest, AnUnreadableFileRefusesTheSendBeforeConnecting) {
  TempDir dir;
  testing_support::WriteFile(dir / "good.txt", "fine");
  for (const Refusal& c : Refusals(dir)) {
    for (const BuildProfile* build : kBuilds) {
      for (const char* security : {"None", "STARTTLS"}) {
        SCOPED_TRACE(std::string(build->program_name) + ", " + security + ": " + c.name);
        auto attempt = [&] {
          ScriptedSmtpServer server({});
          ClientSettings settings = Settings(server.port());
          settings.Security = security;
          // The readable file first: every file is looked at, not only the first.
          OutgoingMessage message{"c@y.org", "Hi", "t", {dir / "good.txt", c.path}};
          const AttachmentList before = message.attachments;
          SendDetails details;
          EXPECT_EQ(SendMail(settings, message, QuickEnvironment(*build), &details),
                    SendOutcome::AttachmentUnreadable);
          EXPECT_FALSE(server.ConnectionMade());
          EXPECT_EQ(message.attachments, before);
          EXPECT_EQ(*OutcomeMessage(SendOutcome::AttachmentUnreadable, *build, details),
                    (MessageBoxText{"Attachment Not Readable",
                                    "The attached file \"" + c.path +
                                        "\" cannot be read: " + c.cause + ". Nothing was sent.",
                                    MessageIcon::Exclamation}));
        };
        if (c.without_override) {
          if (!sendclient_testing::RunWithoutPermissionOverride(attempt))
            std::cerr << sendclient_testing::kPermissionCaseSkipped;
        } else {
          attempt();
        }
      }
    }
  }
}

TEST(AttachmentRefusalTest, AFileThatFailsWhileItIsSentEndsTheSendWithoutTheEndOfData) {
  TempDir dir;
  testing_support::WriteFile(dir / "good.txt", "fine");
  // A regular file whose reading fails: this process's memory, read from address 0.
  const std::string failing = "/proc/self/mem";
  for (const BuildProfile* build : kBuilds) {
    SCOPED_TRACE(build->program_name);
    ScriptedSmtpServer server({});
    OutgoingMessage message{"c@y.org", "Hi", "t", {dir / "good.txt", failing}};
    SendDetails details;
    EXPECT_EQ(SendMail(Settings(server.port()), message, QuickEnvironment(*build), &details),
              SendOutcome::AttachmentReadFailed);
    std::string received = server.Received();
    // The first file went whole, the failing one got its part header and no more; the
    // data is never ended, so the server keeps nothing.
    EXPECT_NE(received.find("filename=\"good.txt\"\r\n\r\nZmluZQ==\r\n------------"),
              std::string::npos);
    const std::string failing_header = "filename=\"mem\"\r\n\r\n";
    ASSERT_GE(received.size(), failing_header.size());
    EXPECT_EQ(received.substr(received.size() - failing_header.size()), failing_header);
    EXPECT_EQ(received.find("\r\n.\r\n"), std::string::npos);
    EXPECT_EQ(received.find("QUIT"), std::string::npos);
    EXPECT_EQ(message.attachments.size(), 2u);
    EXPECT_EQ(*OutcomeMessage(SendOutcome::AttachmentReadFailed, *build, details),
              (MessageBoxText{"Attachment Not Readable",
                              "The attached file \"/proc/self/mem\" could not be read while it "
                              "was being sent: Input/output error. The message was not sent.",
                              MessageIcon::Exclamation}));
  }
}

}  // namespace
}  // namespace tovik
