/*
 * Holds the quick reading of users files to the general one that goes line by line. For bytes laid
 * out as FormatUsersFile writes them, both must give the same accounts, the same cancel state and
 * the same sequence of progress calls. For other layouts the quick reading must return false
 * before it has touched its output or the progress, because ParseUsersFile then starts over with
 * the general passes.
 */
#include "admin/accounts/users_file_as_written.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "admin/accounts/users_file.h"

namespace tovik {
namespace {

class LoggedProgress : public ReadProgress {
 public:
  // The default is a number of questions that no test here reaches, so nothing is cancelled.
  explicit LoggedProgress(int cancel_after = 1 << 30) : cancel_after_(cancel_after) {}
  void BeginPhase(std::string_view text, int range_max) override {
    log.push_back("phase " + std::string(text) + " " + std::to_string(range_max));
  }
  void SetPosition(int position) override { log.push_back("pos " + std::to_string(position)); }
  void SetCount(int count) override { log.push_back("count " + std::to_string(count)); }
  bool CancelRequested() override {
    // Logged like the other calls, so that comparing two logs also compares when each reading
    // asked.
    log.push_back("asked");
    // Cancels at question cancel_after_ + 1: with 0 the very first question is answered yes, with
    // 57 the 58th.
    return ++asked_ > cancel_after_;
  }
  std::vector<std::string> log;

 private:
  int asked_ = 0;
  int cancel_after_;
};

// Accounts with every field in use here and there: optional lines present or not, flags
// on and off, empty full names and directories, plain passwords to encode.
// `descending` false: the same accounts in ascending order, as another program may
// write them.
std::string WrittenFile(int count, bool descending = true) {
  std::vector<UserAccount> accounts;
  for (int i = 0; i < count; ++i) {
    UserAccount a = NewUserAccount("user" + std::to_string(i));
    // The differing divisors here and below mix the fields: user0 has neither full name nor
    // directory, user7 lacks only the full name, user11 only the directory.
    a.full_name = i % 7 == 0 ? "" : "Name " + std::to_string(i);
    if (i % 11 == 0) a.mailbox_directory.clear();
    a.password = "pw" + std::to_string(i);
    a.enabled = i % 2 == 0;
    a.remote_update = i % 3 == 0;
    a.network_notify = i % 5 == 0;
    a.forwarding = i % 4 == 0;
    a.keep_copy = i % 6 == 0;
    if (i % 3 == 1) a.notify_name = "n" + std::to_string(i);
    if (i % 4 == 1) a.forward_address = "f@x.org";
    if (i % 5 == 1) a.print_queue = "Q=1";
    accounts.push_back(a);
  }
  // Sorts as text, not by number: of 30 accounts the first are user0, user1, user10 and the last
  // is user9. Written from the end, user9 gets number 1 and user8 number 2, which the replacements
  // further down rely on.
  std::sort(accounts.begin(), accounts.end(), [](const UserAccount& a, const UserAccount& b) {
    return LoginNameLess(a.login_name, b.login_name);
  });
  // The writer writes from the last account to the first.
  if (!descending) std::reverse(accounts.begin(), accounts.end());
  return FormatUsersFile(accounts);
}

void ExpectSameAsByLines(const std::string& bytes, int cancel_after, const std::string& what) {
  // One progress for each reading, as each counts its own questions towards the cancel.
  LoggedProgress fast_progress(cancel_after), lines_progress(cancel_after);
  ParsedUsers fast;
  ASSERT_TRUE(ParseUsersFileAsWritten(bytes, &fast_progress, fast)) << what;
  ParsedUsers by_lines = ParseUsersFileByLines(bytes, &lines_progress);
  EXPECT_EQ(fast.accounts, by_lines.accounts) << what;
  EXPECT_EQ(fast.cancelled, by_lines.cancelled) << what;
  EXPECT_FALSE(fast.cut_short) << what;
  EXPECT_EQ(fast_progress.log, lines_progress.log) << what;
}

TEST(UsersFileAsWritten, GivesWhatTheGeneralPassesGive) {
  // Both orders are accepted as written. Count 0 gives the header alone; 9 and 99 are the last
  // counts before the numbering gains a digit.
  for (bool descending : {true, false})
    for (int count : {0, 1, 2, 9, 99, 250, 1234}) {
      SCOPED_TRACE(std::to_string(count) + (descending ? " descending" : " ascending"));
      ExpectSameAsByLines(WrittenFile(count, descending), 1 << 30, "whole");
    }
}

TEST(UsersFileAsWritten, ACancelLeavesWhatTheGeneralPassesLeave) {
  // The scanning pass asks every 100 lines (about 140 times here), the loading pass at
  // the full names' cadence: cancels in both, at their first and last questions.
  for (bool descending : {true, false}) {
    const std::string bytes = WrittenFile(1234, descending);
    for (int after : {0, 1, 57, 139, 140, 141, 150, 200, 245})
      ExpectSameAsByLines(bytes, after,
                          "cancel after " + std::to_string(after) +
                              (descending ? " descending" : " ascending"));
  }
}

TEST(UsersFileAsWritten, AnythingLaidOutOtherwiseGoesToTheGeneralPasses) {
  const std::string written = WrittenFile(30);
  // Changes the first match only and reports a text that is not found, so a case cannot quietly
  // run on unchanged bytes.
  auto replaced = [&](std::string from, std::string to) {
    std::string s = written;
    size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return s.replace(at, from.size(), to);
  };
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Each case breaks one rule of the layout. The NUL case gives its length, 10 characters and the
  // NUL, since a plain literal would end before it; the case without a header cuts 13 bytes, the
  // 11 of [UserNames] and its line end.
  const Case cases[] = {
      {"key in another case", replaced("FullName1=", "FULLNAME1=")},
      {"wrong index", replaced("FullName1=", "FullName01=")},
      {"value with a leading space", replaced("FullName1=", "FullName1= ")},
      {"flag spelt otherwise", replaced("Enabled1=No", "Enabled1=no")},
      {"empty password", replaced("Password1=", "Password1=\r\nX=")},
      {"a line the writer does not write", replaced("FullName1=", "Comment1=x\r\nFullName1=")},
      {"a required line missing", replaced("KeepCopy1=No\r\n", "")},
      {"LF alone", replaced("[UserNames]\r\n", "[UserNames]\n")},
      {"no line end at the end", written.substr(0, written.size() - 2)},
      {"text after the last line", written + "x"},
      {"NUL in a value", replaced("FullName1=", std::string("FullName1=\0", 11))},
      {"CR inside a line", replaced("FullName1=", "FullName1=\r")},
      {"a comment line", replaced("[UserNames]\r\n", "[UserNames]\r\n;x\r\n")},
      {"no header", written.substr(13)},
      {"names neither ascending nor descending", replaced("EMailName2=user8", "EMailName2=user0")},
      {"names ascending, then not", [] {
         std::string s = WrittenFile(30, false);
         // Turns user0, user1, user10 into user0, user1, user00: the names rise once and then
         // fall, so the order is broken only at the third account. The replaced text is 17
         // characters long.
         return s.replace(s.find("EMailName3=user10"), 17, "EMailName3=user00");
       }()},
      {"names equal but for case",
       "[UserNames]\r\nEMailName1=A\r\nFullName1=\r\nDirectory1=A\r\nPassword1=P\r\nEnabled1=No\r\n"
       "RemoteEnable1=No\r\nNetNotify1=No\r\nForwardOn1=No\r\nKeepCopy1=No\r\nEMailName2=a\r\n"
       "FullName2=\r\nDirectory2=B\r\nPassword2=P\r\nEnabled2=No\r\nRemoteEnable2=No\r\n"
       "NetNotify2=No\r\nForwardOn2=No\r\nKeepCopy2=No\r\n"},
      {"a value of 1024 characters", replaced("FullName1=", "FullName1=" + std::string(1024, 'x'))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParsedUsers out;
    LoggedProgress progress;
    EXPECT_FALSE(ParseUsersFileAsWritten(c.bytes, &progress, out));
    EXPECT_TRUE(out.accounts.empty());
    // The general passes report from the beginning, so a call made before giving up would show the
    // user the same progress twice.
    EXPECT_TRUE(progress.log.empty());
    // And the reading as a whole is the general passes'.
    EXPECT_EQ(ParseUsersFile(c.bytes, nullptr).accounts,
              ParseUsersFileByLines(c.bytes, nullptr).accounts);
  }
}

}  // namespace
}  // namespace tovik
