/*
 * Checks the text of the welcome message and the step that makes a mailbox directory and puts the
 * message into it. The message is a header followed by the contents of an override file or,
 * failing that, a built-in body, which gains a page of instructions when remote_update is set.
 * MailboxStep is constructed with the users directory and the options; Run then handles one
 * account and adds what went wrong to the warnings. The lock file used on the way must be gone
 * after success and failure alike.
 */
#include "admin/accounts/mailbox_step.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "admin/accounts/welcome_message.h"
#include "tests/support/temp_dir.h"

namespace tovik {
namespace {

using testing_support::PathExists;
using testing_support::ReadFile;

// The empty line at the end closes the header, so a body can be joined on directly.
const char kHeaderAnn[] =
    "From: TovikServer\r\nTo: Ann Smith\r\nSubject: Welcome to the E-Mail system\r\n\r\n";

// The last three lines repeat the values set in Ann(), so a change there has to be made here too.
const char kBodyAnn[] =
    "Hello, this message has been sent to you by the e-mail server.  I am\r\n"
    "writing to welcome you to the e-mail system.  Here is some information\r\n"
    "that you may like to know regarding your e-mail account.  These details\r\n"
    "may prove useful to your network administrator if you have problems\r\n"
    "sending or retrieving messages.\r\n"
    "\r\n"
    "Your real name is recorded as Ann Smith\r\n"
    "Your POP login name is ann\r\n"
    "Your mailbox directory is ANN\r\n";

// Starts with an empty line because it is joined straight to the end of kBodyAnn.
const char kInstructions[] =
    "\r\n"
    "As a new user to the e-mail system, you may like to modify some\r\n"
    "of your account details.  To do so send an e-mail message addressed\r\n"
    "to 'TovikServer' with a subject line specifying the following\r\n"
    "parameters:\r\n"
    "\r\n"
    "'Login Name' 'Password' 'Option' 'Value'\r\n"
    "\r\n"
    "This information must be entered in the order specified including\r\n"
    "the single quote character.\r\n"
    "\r\n"
    "Valid options and their values are:\r\n"
    "\r\n"
    "'FULLNAME' 'new name'        - Change your real name on the server (not your login name)\r\n"
    "'PASSWORD' 'new password'    - Change your mail password\r\n"
    "'NOTIFY' 'YES or NO'         - Turn network notification on or off\r\n"
    "'FORWARD' 'YES or NO'        - Turn mail forwarding on or off\r\n"
    "'FORWARDTO' 'e-mail address' - Change the address mail is forwarded to\r\n"
    "'HELP' 'e-mail address'      - Request this help page\r\n"
    "\r\n"
    "Example:  For John to change his password from 'secret' to 'letmein'\r\n"
    "John sends an e-mail message to TovikServer@company.com\r\n"
    "The subject line of his message reads:\r\n"
    "'John' 'secret' 'PASSWORD' 'letmein'\r\n";

UserAccount Ann() {
  UserAccount a = NewUserAccount("ann");
  a.full_name = "Ann Smith";
  a.mailbox_directory = "ANN";
  return a;
}

TEST(WelcomeMessage, HeaderAndBuiltInBodyByteForByte) {
  UserAccount a = Ann();
  EXPECT_EQ(WelcomeHeader(a), kHeaderAnn);
  EXPECT_EQ(BuiltInWelcomeBody(a), kBodyAnn);
  // The instructions are added after the body and leave the part before them unchanged.
  a.remote_update = true;
  EXPECT_EQ(BuiltInWelcomeBody(a), std::string(kBodyAnn) + kInstructions);
}

TEST(WelcomeMessage, OptionDashesStandInColumnThirty) {
  UserAccount a = Ann();
  a.remote_update = true;
  std::string body = BuiltInWelcomeBody(a);
  int options = 0;
  // The search goes on from at + 2, just past the line break already matched. The break that ends
  // this line can then serve as the start of the next match, so neighbouring option lines are all
  // seen.
  for (size_t at = body.find("\r\n'"); at != std::string::npos; at = body.find("\r\n'", at + 2)) {
    std::string line = body.substr(at + 2, body.find("\r\n", at + 2) - at - 2);
    // Passes over the quoted lines that describe no option, such as the one starting with 'Login
    // Name'.
    if (line.find(" - ") == std::string::npos) continue;
    // Index 29 is column 30 counted from one: 'FULLNAME' takes 10 characters, a blank 1, 'new
    // name' 10, and 8 blanks fill up to the dash.
    EXPECT_EQ(line[29], '-') << line;
    ++options;
  }
  // Without the count the test would pass even if the loop found no option line.
  EXPECT_EQ(options, 6);
}

// The To line uses the full name, then the login name, then a fixed phrase. The body has no such
// fallback and leaves the real name empty.
TEST(WelcomeMessage, ToLineFallsBack) {
  UserAccount a = Ann();
  a.full_name = "";
  EXPECT_NE(WelcomeHeader(a).find("\r\nTo: ann\r\n"), std::string::npos);
  EXPECT_NE(BuiltInWelcomeBody(a).find("\r\nYour real name is recorded as \r\n"),
            std::string::npos);
  a.login_name = "";
  EXPECT_NE(WelcomeHeader(a).find("\r\nTo: New mail user\r\n"), std::string::npos);
}

class MailboxStepTest : public ::testing::Test {
 protected:
  // Runs a fresh step on the test's directory and returns the message file it left. The warnings
  // replace what out held, so one vector can serve several runs.
  std::string Run(const UserAccount& a, WelcomeOptions options,
                  std::vector<Warning>* out = nullptr) {
    MailboxStep step(dir_.path(), std::move(options));
    std::vector<Warning> warnings;
    step.Run(a, warnings);
    if (out) *out = warnings;
    return ReadFile(dir_ / a.mailbox_directory + "/" + kWelcomeMessageName);
  }
  testing_support::TempDir dir_;
};

TEST_F(MailboxStepTest, NewMailboxGetsTheMessageAndNoLockRemains) {
  std::vector<Warning> warnings;
  EXPECT_EQ(Run(Ann(), {true, ""}, &warnings), std::string(kHeaderAnn) + kBodyAnn);
  EXPECT_TRUE(warnings.empty());
  EXPECT_FALSE(PathExists(dir_ / "ANN/" + kWelcomeLockName));
}

TEST_F(MailboxStepTest, OverrideFileIsCopiedWhole) {
  std::string text(10000, 'x');
  // Control and high bytes must come through unchanged, and the length of the text shows that the
  // file is not cut. The blank after \xff is needed in the source: without it the e of "end" would
  // be taken as another hex digit.
  text += "\r\n\x01\xff end";
  testing_support::WriteFile(dir_ / "welcome.txt", text);
  testing_support::WriteFile(dir_ / "empty.txt", "");
  UserAccount a = Ann();
  EXPECT_EQ(Run(a, {true, dir_ / "welcome.txt"}), kHeaderAnn + text);
  // A different name for each run, so that there is a new directory to make each time.
  a.mailbox_directory = "A2";
  // An empty override still counts as one and leaves the header alone in the file, while a missing
  // override falls back to the built-in body.
  EXPECT_EQ(Run(a, {true, dir_ / "empty.txt"}), kHeaderAnn);
  a.mailbox_directory = "A3";
  EXPECT_EQ(Run(a, {true, dir_ / "missing.txt"}), WelcomeHeader(a) + BuiltInWelcomeBody(a));
}

TEST_F(MailboxStepTest, WelcomeOffLeavesTheNewDirectoryEmpty) {
  // The returned text is of no use here, since no message file should exist.
  Run(Ann(), {false, ""});
  EXPECT_TRUE(PathExists(dir_ / "ANN"));
  EXPECT_FALSE(PathExists(dir_ / "ANN/" + kWelcomeMessageName));
}

TEST_F(MailboxStepTest, MailboxThatCannotBeMadeWarnsWithAccountPathAndCause) {
  // A plain file stands where the mailbox directory should go.
  testing_support::WriteFile(dir_ / "ANN", "not a directory");
  std::vector<Warning> warnings;
  Run(Ann(), {true, ""}, &warnings);
  ASSERT_EQ(warnings.size(), 1u);
  // "File exists" is the system's text for EEXIST, the cause of the failure to make the directory.
  EXPECT_EQ(warnings[0], MailboxNotMadeWarning("ann", dir_ / "ANN", "File exists"));
}

TEST_F(MailboxStepTest, MessageFileFailureWarnsAndRemovesTheLock) {
  // The directory appears after the users directory was listed, with a directory where
  // the message file should go.
  MailboxStep step(dir_.path(), {true, ""});
  // This must come after the step is constructed, because that is when the users directory is
  // listed.
  testing_support::MakeDirs(dir_ / "ANN/" + kWelcomeMessageName);
  std::vector<Warning> warnings;
  step.Run(Ann(), warnings);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], (Warning{kCreateFileFailedTitle, kMessageFileFailedText}));
  // The lock would stand beside the message file, so its absence shows that the failing path
  // cleans up as well.
  EXPECT_FALSE(PathExists(dir_ / "ANN/" + kWelcomeLockName));
}

}  // namespace
}  // namespace tovik
