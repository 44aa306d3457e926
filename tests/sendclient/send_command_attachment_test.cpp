// `tovikctl send --attach` with files that cannot be read: exit 1 and the path with the
// system's cause on stderr, before any connection; a file that fails while it is sent
// exits 1 as well, and the server never sees the end of the data. Both builds.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <iostream>
#include <string>

#include "sendclient/client_settings.h"
#include "tests/sendclient/scripted_smtp_server.h"
#include "tests/sendclient/without_permission_override.h"
#include "tests/support/temp_dir.h"
#include "tests/tovikctl/run_tovikctl.h"

namespace tovik {
namespace {

using sendclient_testing::ScriptedSmtpServer;
using testing_support::TempDir;

class SendCommandAttachmentTest : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("XDG_CONFIG_HOME", home_.path().c_str(), 1); }
  void TearDown() override { ::unsetenv("XDG_CONFIG_HOME"); }

  void StoreSettings(const char* build, int port) {
    auto store = OpenClientStore(*FindBuildProfile(build));
    ASSERT_TRUE(SaveClientSettings(
        *store, {"127.0.0.1", "Ann Lee", "ann@x.org", "x.org", std::to_string(port)}));
  }
  testing_support::CommandResult Send(const char* build, const std::string& path) {
    return testing_support::RunTovikctl({"send", "--build", build, "--to", "c@y.org", "--attach",
                                         files_ / "good.txt", "--attach", path});
  }

  TempDir home_, files_;
};

TEST_F(SendCommandAttachmentTest, AnUnreadableFileExitsOneBeforeConnecting) {
  testing_support::WriteFile(files_ / "good.txt", "fine");
  testing_support::MakeDirs(files_ / "folder");
  testing_support::WriteFile(files_ / "locked.txt", "secret");
  ::chmod((files_ / "locked.txt").c_str(), 0);
  ASSERT_EQ(::mkfifo((files_ / "pipe").c_str(), 0600), 0);
  struct Case {
    std::string path;
    const char* cause;
  };
  const Case cases[] = {
      {files_ / "gone.txt", "No such file or directory"},
      {files_ / "folder", "Is a directory"},
      {"/dev/zero", "Not a regular file"},
      {files_ / "pipe", "Not a regular file"},
      {files_ / "locked.txt", "Permission denied"},
  };
  for (const char* build : {"flink32", "flink16"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(build) + ": " + c.path);
      ScriptedSmtpServer server({});
      StoreSettings(build, server.port());
      testing_support::CommandResult run;
      auto send = [&] { run = Send(build, c.path); };
      // Without the override root could read the locked file: the send would go.
      if (c.path != files_ / "locked.txt") {
        send();
      } else if (!sendclient_testing::RunWithoutPermissionOverride(send)) {
        std::cerr << sendclient_testing::kPermissionCaseSkipped;
        server.ConnectionMade();  // let the server go
        continue;
      }
      EXPECT_EQ(run.exit_code, 1);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, "Attachment Not Readable: The attached file \"" + c.path +
                             "\" cannot be read: " + c.cause + ". Nothing was sent.\n");
      EXPECT_FALSE(server.ConnectionMade());
    }
  }
}

TEST_F(SendCommandAttachmentTest, AFileThatFailsWhileItIsSentExitsOneAndEndsNoData) {
  testing_support::WriteFile(files_ / "good.txt", "fine");
  for (const char* build : {"flink32", "flink16"}) {
    SCOPED_TRACE(build);
    ScriptedSmtpServer server({});
    StoreSettings(build, server.port());
    // A regular file whose reading fails: tovikctl's own memory, read from address 0.
    auto run = Send(build, "/proc/self/mem");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err,
              "Attachment Not Readable: The attached file \"/proc/self/mem\" could not be read "
              "while it was being sent: Input/output error. The message was not sent.\n");
    std::string received = server.Received();
    EXPECT_NE(received.find("DATA\r\n"), std::string::npos);
    EXPECT_EQ(received.find("\r\n.\r\n"), std::string::npos);
    EXPECT_EQ(received.find("QUIT"), std::string::npos);
  }
}

}  // namespace
}  // namespace tovik
