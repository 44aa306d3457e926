// What keeps a mailbox from being made, found before a save, and the step making what
// the check lets through: a long name the temporary form cannot take is made in place.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "admin/accounts/mailbox_name.h"
#include "admin/accounts/mailbox_step.h"
#include "admin/accounts/welcome_message.h"
#include "tests/support/temp_dir.h"

namespace tovik {
namespace {

using testing_support::MakeDirs;
using testing_support::PathExists;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

TEST(MailboxBlocked, NamesWhatStandsInTheWay) {
  TempDir users;
  MakeDirs(users / "ann");
  MakeDirs(users / "BOB");
  WriteFile(users / "file", "x");
  ASSERT_EQ(::symlink((users / "nowhere").c_str(), (users / "dangling").c_str()), 0);
  WriteFile(users / "CAROL", "a file beside the directory");
  MakeDirs(users / "carol");
  struct Case {
    std::string name;
    int error;
  } cases[] = {
      {"ann", 0},                                // there
      {"bob", 0},                                // there in another case
      {"new", 0},                                // can be made
      {std::string(kMailboxNameLimit, 'n'), 0},  // at the limit
      {std::string(kMailboxNameLimit + 1, 'n'), ENAMETOOLONG},
      {"file", EEXIST},
      {"dangling", EEXIST},
      {"CAROL", 0},  // the file is there, but so is the mailbox in another case
  };
  for (const auto& c : cases)
    EXPECT_EQ(MailboxBlocked(users.path(), c.name), c.error) << c.name.substr(0, 20);
}

TEST(MailboxBlocked, AUsersDirectoryThatCannotBeWritten) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into any directory";
  TempDir users;
  MakeDirs(users / "ann");
  ASSERT_EQ(::chmod(users.path().c_str(), 0555), 0);
  EXPECT_EQ(MailboxBlocked(users.path(), "new"), EACCES);
  EXPECT_EQ(MailboxBlocked(users.path(), "ANN"), 0);  // nothing to make
  ::chmod(users.path().c_str(), 0755);
}

UserAccount Account(const std::string& mailbox) {
  UserAccount a;
  a.login_name = "ann";
  a.full_name = "Ann Smith";
  a.mailbox_directory = mailbox;
  return a;
}

// Every name the check lets through is made whole with its welcome message, and no
// temporary is left behind.
TEST(MailboxStepNames, UpToTheLimitAreMadeWithTheirMessage) {
  TempDir users;
  for (size_t length : {size_t{8}, size_t{240}, kMailboxNameLimit}) {
    SCOPED_TRACE(length);
    const std::string name(length, 'm');
    std::vector<Warning> warnings;
    MailboxStep step(users.path(), {true, ""});
    EXPECT_TRUE(step.Run(Account(name), warnings));
    EXPECT_TRUE(warnings.empty());
    const UserAccount a = Account(name);
    EXPECT_EQ(ReadFile(users / name + "/" + kWelcomeMessageName),
              WelcomeHeader(a) + BuiltInWelcomeBody(a));
    EXPECT_FALSE(PathExists(users / name + "/" + kWelcomeLockName));
    std::filesystem::remove_all(users / name);
    EXPECT_TRUE(std::filesystem::is_empty(users.path()));
  }
}

TEST(MailboxStepNames, OverTheLimitWarnsWithTheCause) {
  TempDir users;
  const std::string name(kMailboxNameLimit + 1, 'm');
  std::vector<Warning> warnings;
  MailboxStep step(users.path(), {true, ""});
  EXPECT_FALSE(step.Run(Account(name), warnings));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], MailboxNotMadeWarning("ann", users / name, std::strerror(ENAMETOOLONG)));
  EXPECT_TRUE(warnings[0].not_written);
  EXPECT_TRUE(std::filesystem::is_empty(users.path()));
}

}  // namespace
}  // namespace tovik
