// "Flink Mailer" with attached files that cannot be read, in both builds: Send shows a
// warning with the path and the cause, the window stays as it was with its list, and
// the server sees no connection (or, for a file that fails while it is sent, never the
// end of the data).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <iostream>
#include <string>

#include "sendclient/flink_program.h"
#include "sendclient/mailer_dialog.h"
#include "tests/sendclient/flink_window_fixture.h"
#include "tests/sendclient/scripted_smtp_server.h"
#include "tests/sendclient/without_permission_override.h"
#include "ui/scripted_ui.h"

namespace tovik {
namespace {

using sendclient_testing::FlinkWindowTest;
using sendclient_testing::ScriptedSmtpServer;

class MailerAttachmentTest : public FlinkWindowTest {};

TEST_F(MailerAttachmentTest, SendWithAnUnreadableFileWarnsAndKeepsTheWindow) {
  testing_support::TempDir files;
  testing_support::WriteFile(files / "good.txt", "fine");
  testing_support::WriteFile(files / "locked.txt", "secret");
  ::chmod((files / "locked.txt").c_str(), 0);
  struct Case {
    std::string path;
    bool connects;  // the file fails only while it is sent
    bool locked;    // file permissions must hold for root too
    std::string text;
  };
  const std::string nothing = ". Nothing was sent.";
  const Case cases[] = {
      {files / "gone.txt", false, false,
       "The attached file \"" + files / "gone.txt" +
           "\" cannot be read: No such file or directory" + nothing},
      {"/dev/zero", false, false,
       "The attached file \"/dev/zero\" cannot be read: Not a regular file" + nothing},
      {files / "locked.txt", false, true,
       "The attached file \"" + files / "locked.txt" + "\" cannot be read: Permission denied" +
           nothing},
      {"/proc/self/mem", true, false,
       "The attached file \"/proc/self/mem\" could not be read while it was being sent: "
       "Input/output error. The message was not sent."},
  };
  for (const BuildProfile* build : {&Flink32Profile(), &Flink16Profile()}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(build->program_name) + ": " + c.path);
      ScriptedSmtpServer server({});
      StoreComplete(*build, server.port());
      ui::ScriptedUi ui;
      const AttachmentList list = {c.path, files / "good.txt"};
      bool stayed = false;
      ui.OnModal(MailerDialog::kDialogId, [&](ui::Dialog& d) {
        auto& m = static_cast<MailerDialog&>(d);
        m.attachments = list;
        m.UserTypeText(m.ids().to, "c@y.org");
        m.UserTypeText(m.ids().subject, "Hi");
        m.UserTypeText(m.ids().message, "one\r\ntwo");
        m.UserClick(m.ids().send);
        stayed = !m.Ended() && m.attachments == list && m.GetDlgItemText(m.ids().to) == "c@y.org" &&
                 m.GetDlgItemText(m.ids().message) == "one\r\ntwo";
      });
      int result = 0;
      auto open = [&] { result = RunFlink(ui, Context(*build)); };
      if (!c.locked) {
        open();
      } else if (!sendclient_testing::RunWithoutPermissionOverride(open)) {
        std::cerr << sendclient_testing::kPermissionCaseSkipped;
        server.ConnectionMade();  // let the server go
        continue;
      }
      EXPECT_EQ(result, ui::IDCANCEL);  // closed by the script, not by a send
      EXPECT_TRUE(stayed);
      ASSERT_EQ(ui.messages().size(), 1u);
      const ui::MessageRequest& shown = ui.messages()[0].request;
      EXPECT_EQ(shown.title, "Attachment Not Readable");
      EXPECT_EQ(shown.text, c.text);
      EXPECT_EQ(shown.icon, ui::Icon::Warning);
      EXPECT_EQ(shown.buttons, ui::Buttons::Ok);
      if (c.connects) {
        EXPECT_EQ(server.Received().find("\r\n.\r\n"), std::string::npos);
      } else {
        EXPECT_FALSE(server.ConnectionMade());
      }
    }
  }
}

}  // namespace
}  // namespace tovik
