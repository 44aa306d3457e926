/*
 * Takes account stores through reading, merging and writing in a temporary directory tree. Reading
 * loads the users file, applies the update files named after the accounts' mailbox directories and
 * remembers them in the store; writing saves the users file, then removes those update files and
 * makes the mailboxes that do not exist. The order matters: when the save fails or is refused, the
 * update files must stay, since they still hold the only lasting copy of their changes.
 */
#include "admin/accounts/user_account_store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "admin/accounts/password_encoding.h"
#include "admin/accounts/users_file.h"
#include "admin/accounts/welcome_message.h"
#include "tests/support/temp_dir.h"

namespace tovik {
namespace {

using testing_support::PathExists;
using testing_support::ReadFile;
using testing_support::WriteFile;

class StoreTest : public ::testing::Test {
 protected:
  // Only the two directories are made here; a test that needs a users file writes its own.
  StoreTest() {
    testing_support::MakeDirs(config_);
    testing_support::MakeDirs(users_);
  }
  // Must stay the first member: the two paths below are built from it, and members are initialised
  // in the order of their declaration.
  testing_support::TempDir root_;
  // The closing slash lets the tests append a file name directly.
  std::string config_ = root_ / "Config/";
  std::string users_ = root_ / "Users/";
};

TEST_F(StoreTest, MissingFileGivesAnEmptyStoreAndNoPhase) {
  // Counts phases only, to show that no progress phase begins when there is no file to read.
  struct Count : ReadProgress {
    void BeginPhase(std::string_view, int) override { ++phases; }
    void SetPosition(int) override {}
    void SetCount(int) override {}
    int phases = 0;
  } progress;
  UserAccountStore store = ReadUserAccounts(config_, users_, &progress);
  EXPECT_FALSE(store.opened);
  EXPECT_TRUE(store.accounts.empty());
  EXPECT_EQ(progress.phases, 0);
}

TEST_F(StoreTest, MergesUpdateFilesAndRemovesThemAfterTheSave) {
  // Bob stands first in the file, but the store is sorted by login name, so ann becomes
  // accounts[0] and Bob accounts[1].
  WriteFile(config_ + "users.dat",
            "EMailName1=Bob\r\nDirectory1=BOB\r\nEMailName2=ann\r\nDirectory2=ANN\r\n");
  // The directory is listed as BOB and the file is bob.upd: the two are matched without regard to
  // case.
  WriteFile(users_ + "bob.upd", "ACCOUNT=bob\r\nNOTIFY=YES\r\nFORWARDTO=b@x.org\r\n");
  // Names an account that is not ann, so nothing is applied to her. The file still counts as read
  // and is removed with the other after the save.
  WriteFile(users_ + "ANN.upd", "ACCOUNT=carl\r\nFULLNAME=Nobody\r\n");
  UserAccountStore store = ReadUserAccounts(config_, users_, nullptr);
  ASSERT_EQ(store.accounts.size(), 2u);
  EXPECT_TRUE(store.merged);
  EXPECT_EQ(store.accounts[1].login_name, "Bob");
  EXPECT_TRUE(store.accounts[1].network_notify);
  EXPECT_EQ(store.accounts[1].forward_address, "b@x.org");
  EXPECT_EQ(store.accounts[0].full_name, "");
  EXPECT_EQ(store.update_files.size(), 2u);

  AccountsWriteResult result = WriteUserAccounts(store, config_, users_, {false, ""});
  EXPECT_TRUE(result.written);
  EXPECT_TRUE(result.warnings.empty());
  // Rewritten under its own name; both update files consumed; mailboxes created.
  EXPECT_FALSE(PathExists(config_ + "USERS.DAT"));
  // The writer numbers from the last account to the first, so Bob, at accounts[1], gets number 1.
  EXPECT_NE(ReadFile(config_ + "users.dat").find("ForwardTo1=b@x.org\r\n"), std::string::npos);
  EXPECT_FALSE(PathExists(users_ + "bob.upd"));
  EXPECT_FALSE(PathExists(users_ + "ANN.upd"));
  EXPECT_TRUE(PathExists(users_ + "BOB"));
  EXPECT_TRUE(PathExists(users_ + "ANN"));
}

TEST_F(StoreTest, CurrentAccountCarriesIntoTheNextUpdateFile) {
  // In list order ann's file comes first and leaves "BOB" current for bob's file.
  WriteFile(config_ + "USERS.DAT",
            "EMailName1=bob\r\nDirectory1=B\r\nEMailName2=ann\r\nDirectory2=A\r\n");
  WriteFile(users_ + "A.upd", "ACCOUNT=bob\r\n");
  // Has no ACCOUNT line of its own, so the full name can reach bob only through the name that
  // A.upd left current.
  WriteFile(users_ + "B.upd", "FULLNAME=Bob B\r\n");
  UserAccountStore store = ReadUserAccounts(config_, users_, nullptr);
  ASSERT_EQ(store.accounts.size(), 2u);
  EXPECT_EQ(store.accounts[1].full_name, "Bob B");
  EXPECT_TRUE(store.merged);
}

TEST_F(StoreTest, ChangedUpdateFileIsKept) {
  WriteFile(config_ + "USERS.DAT", "EMailName1=bob\r\nDirectory1=BOB\r\n");
  WriteFile(users_ + "BOB.upd", "ACCOUNT=bob\r\nNOTIFY=YES\r\n");
  UserAccountStore store = ReadUserAccounts(config_, users_, nullptr);
  // One line longer than what was read. FORWARD=YES is not in the store, so removing the file
  // after the save would lose it.
  WriteFile(users_ + "BOB.upd", "ACCOUNT=bob\r\nNOTIFY=YES\r\nFORWARD=YES\r\n");
  EXPECT_TRUE(WriteUserAccounts(store, config_, users_, {false, ""}).written);
  EXPECT_TRUE(PathExists(users_ + "BOB.upd"));
}

TEST_F(StoreTest, FailedWriteKeepsUpdateFilesAndCreatesNoMailbox) {
  WriteFile(config_ + "USERS.DAT", "EMailName1=bob\r\nDirectory1=BOB\r\n");
  WriteFile(users_ + "BOB.upd", "ACCOUNT=bob\r\nNOTIFY=YES\r\n");
  UserAccountStore store = ReadUserAccounts(config_, users_, nullptr);
  // The configuration directory has gone: USERS.DAT cannot be created.
  AccountsWriteResult result = WriteUserAccounts(store, root_ / "gone/", users_, {true, ""});
  EXPECT_FALSE(result.written);
  ASSERT_EQ(result.warnings.size(), 1u);
  EXPECT_EQ(result.warnings[0].title, kWriteFileTitle);
  // The merged values never reached the disk, so the update file must remain for a later reading.
  EXPECT_TRUE(PathExists(users_ + "BOB.upd"));
  EXPECT_FALSE(PathExists(users_ + "BOB"));
}

// A mailbox left half made under its temporary name by a run cut off goes before the
// mailboxes are made; one of a writer still running stays.
TEST_F(StoreTest, LeftoverMailboxesOfGoneWritersAreRemovedFirst) {
  // The child ends through _exit, so it does not run the exit handlers or flush the buffers it
  // shares in copy with the test process. Waiting for it matters too: until it is reaped its
  // process number still exists, and its leftover could pass for that of a running writer.
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);  // a process that is gone
  const std::string gone = ".ANN.~" + std::to_string(child) + ".Ab12Cd";
  // The process that started this test serves as a writer that is still running.
  const std::string running = ".BOB.~" + std::to_string(::getppid()) + ".Ef34Gh";
  for (const std::string& leftover : {gone, running}) {
    testing_support::MakeDirs(users_ + leftover);
    // Puts a file in each leftover, so that removing one means emptying the directory first.
    WriteFile(users_ + leftover + "/" + kWelcomeLockName, kWelcomeLockContent);
  }
  WriteFile(config_ + "USERS.DAT",
            "EMailName1=ann\r\nDirectory1=ANN\r\nEMailName2=bob\r\nDirectory2=BOB\r\n");
  UserAccountStore store = ReadUserAccounts(config_, users_, nullptr);
  AccountsWriteResult result = WriteUserAccounts(store, config_, users_, {true, ""});
  EXPECT_TRUE(result.complete);
  EXPECT_FALSE(PathExists(users_ + gone));
  EXPECT_TRUE(PathExists(users_ + running));
  for (const char* mailbox : {"ANN/", "BOB/"})
    EXPECT_TRUE(PathExists(users_ + mailbox + kWelcomeMessageName)) << mailbox;
}

TEST_F(StoreTest, CutShortOrCancelledReadingIsNotWritten) {
  // The second line is over 1500 characters long and stops the reading, so ann on the third line
  // is never seen.
  const std::string original =
      "EMailName1=bob\r\nFullName1=" + std::string(1500, 'x') + "\r\nEMailName2=ann\r\n";
  WriteFile(config_ + "USERS.DAT", original);
  UserAccountStore store = ReadUserAccounts(config_, users_, nullptr);
  EXPECT_TRUE(store.cut_short);
  ASSERT_EQ(store.warnings.size(), 2u);  // the cut-short file, and bob's empty directory
  EXPECT_EQ(store.warnings[0], CutShortWarning(kUsersFileName));
  // Writing the shortened list would drop ann from the file for good, hence the refusal and the
  // unchanged bytes below.
  EXPECT_FALSE(WriteUserAccounts(store, config_, users_, {true, ""}).written);
  EXPECT_EQ(ReadFile(config_ + "USERS.DAT"), original);

  // Carries nothing but the cancelled flag, which must be enough on its own to refuse the write.
  UserAccountStore cancelled;
  cancelled.cancelled = true;
  EXPECT_FALSE(WriteUserAccounts(cancelled, config_, users_, {true, ""}).written);
  EXPECT_EQ(ReadFile(config_ + "USERS.DAT"), original);
}

TEST_F(StoreTest, MailboxNamesOutsideTheUsersDirectoryAreRefused) {
  testing_support::MakeDirs(root_ / "outside");
  // Lies just where "../outside" plus ".upd" would lead from the users directory, so a merge that
  // followed the name would set the full name to "Evil".
  WriteFile(root_ / "outside.upd", "ACCOUNT=a\r\nFULLNAME=Evil\r\n");
  const char* names[] = {"../outside", "..", ".", "a/b", "a\\b", "/tmp/x", ""};
  for (const char* name : names) {
    UserAccountStore store;
    store.opened = true;
    UserAccount a = NewUserAccount("a");
    // Set by hand, past the parser, so that each name reaches the merge and the write exactly as
    // listed.
    a.mailbox_directory = name;
    store.accounts.push_back(a);
    MergeUpdateFiles(store, users_, nullptr);
    EXPECT_EQ(store.accounts[0].full_name, "") << name;
    ASSERT_EQ(store.warnings.size(), 1u) << name;
    EXPECT_EQ(store.warnings[0], MailboxNameWarning("a", name));
    AccountsWriteResult result = WriteUserAccounts(store, config_, users_, {true, ""});
    // A refused mailbox name does not hold up the users file: the accounts are saved, and the one
    // warning concerns the mailbox alone.
    EXPECT_TRUE(result.written) << name;
    ASSERT_EQ(result.warnings.size(), 1u) << name;
    EXPECT_EQ(result.warnings[0].title, kMailboxNameTitle);
  }
  EXPECT_FALSE(PathExists(root_ / "outside/" + kWelcomeMessageName));
  EXPECT_TRUE(PathExists(root_ / "outside.upd"));
}

TEST_F(StoreTest, WelcomeMessageOnlyForANewMailbox) {
  // NewUserAccount also gives each account a mailbox directory, here spelt like the login name;
  // ann's is relied on below.
  std::vector<UserAccount> accounts = {NewUserAccount("ann"), NewUserAccount("bob")};
  testing_support::MakeDirs(users_ + "bob");
  UserAccountStore store;
  store.accounts = accounts;
  store.accounts[1].mailbox_directory = "BOB";  // exists as "bob"
  EXPECT_TRUE(WriteUserAccounts(store, config_, users_, {true, ""}).written);
  EXPECT_TRUE(PathExists(users_ + "ann/" + kWelcomeMessageName));
  EXPECT_FALSE(PathExists(users_ + "ann/" + kWelcomeLockName));
  EXPECT_FALSE(PathExists(users_ + "BOB"));
  EXPECT_FALSE(PathExists(users_ + "bob/" + kWelcomeMessageName));
  // A second save leaves the message alone.
  WriteFile(users_ + "ann/" + kWelcomeMessageName, "read");
  EXPECT_TRUE(WriteUserAccounts(store, config_, users_, {true, ""}).written);
  EXPECT_EQ(ReadFile(users_ + "ann/" + kWelcomeMessageName), "read");
}

// The write lists the users directory itself: a mailbox removed after the reading is
// made again, with its welcome message.
TEST_F(StoreTest, MailboxRemovedAfterTheReadingIsMadeAgain) {
  WriteFile(config_ + "USERS.DAT", "EMailName1=ann\r\nDirectory1=ANN\r\n"
                                   "EMailName2=bob\r\nDirectory2=BOB\r\n");
  testing_support::MakeDirs(users_ + "ANN");
  testing_support::MakeDirs(users_ + "BOB");
  // The round without removal has to come first. It leaves BOB empty, as the mailbox already
  // existed and got no message, and rmdir in the second round works only on an empty directory.
  for (bool remove : {false, true}) {
    UserAccountStore store = ReadUserAccounts(config_, users_, nullptr);
    ASSERT_EQ(store.accounts.size(), 2u);
    if (remove) {
      ASSERT_EQ(::rmdir((users_ + "BOB").c_str()), 0);
    }
    EXPECT_TRUE(WriteUserAccounts(store, config_, users_, {true, ""}).complete);
    // The message is expected exactly in the round that removed the mailbox, so the loop variable
    // is also the expected value.
    EXPECT_EQ(PathExists(users_ + "BOB/" + kWelcomeMessageName), remove);
    EXPECT_FALSE(PathExists(users_ + "ANN/" + kWelcomeMessageName));
  }
}

}  // namespace
}  // namespace tovik
