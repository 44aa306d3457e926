/*
 * Checks how the users file is parsed and formatted. Parsing takes two passes: the first collects
 * an account from each EMailName line together with the suffix of its key and sorts them by login
 * name, the second hands the remaining keys to the accounts by that suffix. Formatting goes
 * through the sorted list from its end and numbers the accounts anew from one, so suffixes do not
 * survive a round trip. Further tests cover progress, cancelling, over-long lines and output in
 * pieces.
 */
#include "admin/accounts/users_file.h"

#include <gtest/gtest.h>

#include "admin/accounts/password_encoding.h"

namespace tovik {
namespace {

// Builds an account as the first pass leaves it: without a Password key, the login name itself is
// the plain password.
UserAccount Account(std::string login, std::string suffix) {
  UserAccount a;
  // Has to come before the next line, which moves the login name away.
  a.password = login;
  a.login_name = std::move(login);
  a.key_suffix = std::move(suffix);
  return a;
}

struct ParseCase {
  const char* name;
  std::string bytes;
  // In sorted order, which need not be the order of the lines.
  std::vector<UserAccount> expected;
};

std::vector<ParseCase> ParseCases() {
  UserAccount bob = Account("bob", "1");
  bob.full_name = "Bob B";
  bob.password = "0123456789ABCDEF";
  // A password read from the file is taken as already encoded, unlike the login name used in its
  // absence.
  bob.password_encoded = true;

  UserAccount ann = Account("ann", "7");

  // Of two FullName3 lines the later wins. FullName03 belongs to another suffix, as suffixes are
  // compared as text and not as numbers.
  UserAccount three = Account("c", "3");
  three.full_name = "second";

  // "yes", "Y" and "yellow" all switch a flag on, while "x" does not. The later Enabled2=No
  // changes nothing, because no value switches a flag off again.
  UserAccount flags = Account("d", "2");
  flags.enabled = true;
  flags.forwarding = true;
  flags.keep_copy = true;

  // A suffix need not be a number; "x" ties the keys together just as well.
  UserAccount all = Account("e", "x");
  all.mailbox_directory = "E";
  all.remote_update = all.network_notify = true;
  all.notify_name = "N";
  all.forward_address = "f@x";
  all.print_queue = "Q";

  // A value of nothing but spaces still makes an account, with an empty login name and so an empty
  // password.
  UserAccount blank = Account("", "9");

  // Expected by two rows: one where a later blank FullName1 leaves the "A" standing, and one where
  // the spaces around key and value are trimmed.
  UserAccount spaced = Account("ann", "1");
  spaced.full_name = "A";

  // The NUL after "zed" ends the value, so the x behind it is dropped. That row passes its length
  // of 47 bytes, because a string made from the bare literal would stop at the NUL.
  UserAccount zed = Account("zed", "2");
  zed.full_name = "Z";
  UserAccount amy = Account("amy", "1");

  // Two accounts share suffix 1. The names are equal in sorting and keep their file order, so the
  // FullName1 line goes to Ann and leaves ann without a full name.
  UserAccount upper_ann = Account("Ann", "1");
  upper_ann.full_name = "X";
  UserAccount lower_ann = Account("ann", "1");

  return {
      {"one account with stored password",
       "EMailName1=bob\r\nFullName1=Bob B\r\nPassword1=0123456789ABCDEF\r\n",
       {bob}},
      {"no password key: the login name", "EmailName7=ann\r\n", {ann}},
      {"names in any case, suffix exact",
       "EMailName3=c\r\nfullname3=first\r\nFULLNAME3=second\r\nFullName03=other\r\n",
       {three}},
      {"flags only switch on",
       "EMailName2=d\r\nEnabled2=yes\r\nEnabled2=No\r\nForwardOn2=Y\r\nKeepCopy2=yellow\r\n"
       "NetNotify2=x\r\n",
       {flags}},
      {"every text key",
       "[UserNames]\r\nEMailNamex=e\r\nDirectoryx=E\r\nRemoteEnablex=Yes\r\nNetNotifyx=Yes\r\n"
       "NotifyNamex=N\r\nForwardTox=f@x\r\nAutoQx=Q\r\n",
       {all}},
      {"no suffix, indented line, comment",
       "EmailName=x\r\n EMailName1=y\r\n;EMailName2=z\r\n",
       {}},
      {"value of spaces makes an empty login name", "EMailName9=   \r\n", {blank}},
      {"blank text value is skipped in pass 2",
       "EMailName1=ann\r\nFullName1=A\r\nFullName1=  \r\n",
       {spaced}},
      {"trimmed key and value", "EMailName1 =  ann \r\nFullName1= A\r\n", {spaced}},
      {"last line without line end", "EMailName7=ann\r\nFullName8=x", {ann}},
      {"empty file", "", {}},
      {"a name on a line read byte by byte outlives the line",
       std::string("EMailName2=zed\0x\r\nEMailName1=amy\r\nFullName2=Z\r\n", 47),
       {amy, zed}},
      {"descending as written, reversed", "EMailName1=zed\r\nEMailName2=amy\r\nFullName1=Z\r\n",
       {Account("amy", "2"), [] {
          UserAccount z = Account("zed", "1");
          z.full_name = "Z";
          return z;
        }()}},
      {"names equal but for case keep file order; the first takes the keys",
       "EMailName1=Ann\r\nEMailName1=ann\r\nFullName1=X\r\n",
       {upper_ann, lower_ann}},
  };
}

TEST(ParseUsersFile, Cases) {
  for (const auto& c : ParseCases()) {
    ParsedUsers parsed = ParseUsersFile(c.bytes, nullptr);
    EXPECT_EQ(parsed.accounts, c.expected) << c.name;
    EXPECT_FALSE(parsed.cut_short) << c.name;
  }
}

TEST(ParseUsersFile, SortsByLoginNameWithoutRegardToCase) {
  ParsedUsers parsed =
      ParseUsersFile("EMailName1=carl\r\nEMailName2=Anna\r\nEMailName3=bert\r\n", nullptr);
  ASSERT_EQ(parsed.accounts.size(), 3u);
  EXPECT_EQ(parsed.accounts[0].login_name, "Anna");
  EXPECT_EQ(parsed.accounts[1].login_name, "bert");
  EXPECT_EQ(parsed.accounts[2].login_name, "carl");
}

TEST(ParseUsersFile, OverLongLineCutsTheReadingShort) {
  std::string bytes =
      "EMailName1=a\r\nFullName1=" + std::string(1100, 'x') + "\r\nEMailName2=b\r\n";
  ParsedUsers parsed = ParseUsersFile(bytes, nullptr);
  EXPECT_TRUE(parsed.cut_short);
  // Only "a" was collected: the scan stopped at the 1100-character value before the line of "b".
  // The full name stays empty, as no part of the over-long line is used.
  ASSERT_EQ(parsed.accounts.size(), 1u);
  EXPECT_EQ(parsed.accounts[0].full_name, "");
}

TEST(ParseUsersFile, HostileBytesDoNotCrash) {
  const char kBytes[] = "EMailName1=a\0b\r\n\xff\xfe=\x01\r\nFullName1=\x7f\x80\r\n=\r\n==\r\n";
  // The length is given so that the NUL inside the array is kept; the subtraction leaves out only
  // the literal's closing NUL.
  std::string bytes(kBytes, sizeof kBytes - 1);
  ParsedUsers parsed = ParseUsersFile(bytes, nullptr);
  ASSERT_EQ(parsed.accounts.size(), 1u);
  // The NUL ends the value, so the b after it is not part of the name. The lines with an empty or
  // unreadable key add no account and do not stop the reading.
  EXPECT_EQ(parsed.accounts[0].login_name, "a");
  EXPECT_EQ(parsed.accounts[0].full_name, "\x7f\x80");
}

TEST(FormatUsersFile, WritesDescendingNumberedFromOne) {
  UserAccount carl = Account("carl", "");
  carl.password = "ABC";
  // Marks the text as already encoded, so it is written as it stands, while bert's plain password
  // is encoded on the way out.
  carl.password_encoded = true;
  carl.enabled = true;
  // Trimmed before use: the expected password below is encoded with "bert", without the spaces.
  UserAccount bert = Account(" bert ", "");
  bert.full_name = "  Bert B ";
  bert.mailbox_directory = "BERT ";
  bert.password = "pw";
  bert.notify_name = " n ";
  bert.forward_address = "f@x";
  bert.print_queue = "Q";
  bert.remote_update = bert.network_notify = bert.forwarding = bert.keep_copy = true;
  // The list must be in ascending order; carl, the last, is written first and gets number 1. His
  // lines also show that an empty full name and directory are still written, while empty
  // NotifyName, ForwardTo and AutoQ lines are left out.
  std::vector<UserAccount> accounts = {bert, carl};
  std::string expected =
      "[UserNames]\r\n"
      "EMailName1=carl\r\nFullName1=\r\nDirectory1=\r\nPassword1=ABC\r\nEnabled1=Yes\r\n"
      "RemoteEnable1=No\r\nNetNotify1=No\r\nForwardOn1=No\r\nKeepCopy1=No\r\n"
      "EMailName2=bert\r\nFullName2=Bert B\r\nDirectory2=BERT\r\nPassword2=" +
      EncodeAccountPassword("bert", "pw") +
      "\r\nEnabled2=No\r\nRemoteEnable2=Yes\r\nNetNotify2=Yes\r\nNotifyName2=n\r\n"
      "ForwardOn2=Yes\r\nKeepCopy2=Yes\r\nForwardTo2=f@x\r\nAutoQ2=Q\r\n";
  EXPECT_EQ(FormatUsersFile(accounts), expected);
  // The accounts keep the trimmed texts; nothing else changes.
  EXPECT_EQ(accounts[0].login_name, "bert");
  EXPECT_EQ(accounts[0].full_name, "Bert B");
  // Encoding happens only in the output; the account keeps its plain password and flag, so
  // formatting it again starts from the same text.
  EXPECT_EQ(accounts[0].password, "pw");
  EXPECT_FALSE(accounts[0].password_encoded);
  std::vector<UserAccount> none;
  EXPECT_EQ(FormatUsersFile(none), "[UserNames]\r\n");
}

TEST(FormatUsersFile, RoundTripsStoredPasswordsAndEncodesPlainOnes) {
  // Sorted, this gives ann and then bob, so bob is written as number 1 and ann, who had suffix 7,
  // as number 2.
  std::vector<UserAccount> accounts =
      ParseUsersFile("EMailName1=bob\r\nPassword1=0123456789ABCDEF\r\nEmailName7=ann\r\n", nullptr)
          .accounts;
  std::string bytes = FormatUsersFile(accounts);
  EXPECT_NE(
      bytes.find("EMailName1=bob\r\nFullName1=\r\nDirectory1=\r\nPassword1=0123456789ABCDEF\r\n"),
      std::string::npos);
  // ann had no Password line, so her login name is what gets encoded.
  EXPECT_NE(bytes.find("Password2=" + EncodeAccountPassword("ann", "ann") + "\r\n"),
            std::string::npos);
}

// Records every progress call as a line of text.
class RecordingProgress : public ReadProgress {
 public:
  void BeginPhase(std::string_view text, int range_max) override {
    log.push_back("phase " + std::string(text) + " " + std::to_string(range_max));
  }
  void SetPosition(int position) override { log.push_back("pos " + std::to_string(position)); }
  void SetCount(int count) override { log.push_back("count " + std::to_string(count)); }
  // Answers yes to question cancel_after + 1.
  bool CancelRequested() override { return ++asked > cancel_after; }
  std::vector<std::string> log;
  int asked = 0;
  int cancel_after = 1 << 30;
};

TEST(ParseUsersFile, ReportsProgressAtItsCadence) {
  std::string bytes;
  for (int i = 0; i < 250; ++i)
    bytes += "EMailName" + std::to_string(i) + "=u" + std::to_string(i) + "\r\n";
  // With 25 such keys the reports come at 2, 12 and 22; the next would be due at 32 and is not
  // reached.
  for (int i = 0; i < 25; ++i) bytes += "FullName" + std::to_string(i) + "=F\r\n";
  RecordingProgress progress;
  ParseUsersFile(bytes, &progress);
  // 276 lines: counts after 100 and 200 lines; 250 accounts: first after 2 FullName keys,
  // then every further 10.
  std::vector<std::string> expected = {"phase Scanning user list 100",
                                       "count 100",
                                       "count 200",
                                       "phase Loading user data 250",
                                       "pos 2",
                                       "count 2",
                                       "pos 12",
                                       "count 12",
                                       "pos 22",
                                       "count 22"};
  EXPECT_EQ(progress.log, expected);
}

TEST(ParseUsersFile, StopsWhenCancelled) {
  std::string bytes;
  for (int i = 0; i < 300; ++i) bytes += "EMailName" + std::to_string(i) + "=u\r\n";
  RecordingProgress progress;
  // The question after 100 lines is answered no and the one after 200 yes. The last entry is then
  // "count 200": the count is reported before the question, and the loading phase never begins.
  progress.cancel_after = 1;
  ParsedUsers parsed = ParseUsersFile(bytes, &progress);
  EXPECT_TRUE(parsed.cancelled);
  EXPECT_EQ(progress.log.back(), "count 200");
}

TEST(FormatUsersFile, PiecesHandedOnMakeTheSameBytes) {
  // Enough accounts for many pieces, with plain passwords to encode on the way.
  std::vector<UserAccount> accounts;
  for (int i = 0; i < 3000; ++i) {
    UserAccount a = Account("user" + std::to_string(i), "");
    // The spaces at both ends give the trimming something to do in each account.
    a.full_name = " Name " + std::to_string(i) + " ";
    a.password = "pw" + std::to_string(i);
    accounts.push_back(a);
  }
  // Formatting trims the accounts in place, so each of the two calls needs its own untrimmed list.
  std::vector<UserAccount> copy = accounts;
  std::string pieces;
  size_t count = 0;
  FormatUsersFile(copy, [&](std::string_view piece) {
    // The bytes are copied at once, so the test does not rely on a piece outliving the call that
    // hands it over.
    pieces += piece;
    ++count;
  });
  // Must run before the next check, since this call is what trims `accounts`; until then it would
  // differ from `copy`.
  EXPECT_EQ(pieces, FormatUsersFile(accounts));
  EXPECT_EQ(copy, accounts);  // both trimmed in place alike
  // Without this, a writer that handed on everything in a single piece would pass as well.
  EXPECT_GT(count, 1u);
}

}  // namespace
}  // namespace tovik
