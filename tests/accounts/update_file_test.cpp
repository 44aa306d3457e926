/*
 * Runs small update files, given as strings, through ApplyUpdateFile and compares the outcome with
 * a table. Each row starts from a freshly built account, so no row depends on another. The name of
 * the current account goes in and comes back through the same argument, which lets a row begin as
 * if an earlier file had already named the account.
 */
#include "admin/accounts/update_file.h"

#include <gtest/gtest.h>

namespace tovik {
namespace {

struct UpdateCase {
  const char* name;
  std::string bytes;
  std::string current_before;
  // Expected return value. An ACCOUNT line alone does not make it true: a further key with a value
  // must be read while this account is current, and even an unknown key such as COLOUR counts.
  bool met;
  // Upper-cased whatever the file's spelling, and set even when the name is another account's, as
  // with ADMIN.
  std::string current_after;
  // Expected fields after the merge.
  std::string full_name, password, forward_address;
  // Flags change only on exactly YES or NO: "yes" leaves network_notify off and "No" leaves
  // forwarding on.
  bool password_encoded, network_notify, forwarding;
};

// The account is "Bob" with full name "Old", password "pw", forwarding on.
const UpdateCase kCases[] = {
    {"notify and forward address", "ACCOUNT=bob\r\nNOTIFY=YES\r\nFORWARDTO=b@x.org\r\n", "", true,
     "BOB", "Old", "pw", "b@x.org", false, true, true},
    {"values judged exactly", "ACCOUNT=bob\r\nNOTIFY=yes\r\nFORWARD=No\r\n", "", true, "BOB", "Old",
     "pw", "", false, false, true},
    {"password is stored text", "account=BOB\r\npassword=ABCDEF0123456789\r\nFORWARD=NO\r\n", "",
     true, "BOB", "Old", "ABCDEF0123456789", "", true, false, false},
    {"blank first line stops", "\r\nACCOUNT=bob\r\nFULLNAME=New\r\n", "", false, "", "Old", "pw",
     "", false, false, true},
    {"section line stops", "[x]\r\nACCOUNT=bob\r\nFULLNAME=New\r\n", "", false, "", "Old", "pw", "",
     false, false, true},
    {"last line without line end not applied", "ACCOUNT=bob\r\nFULLNAME=New", "", false, "BOB",
     "Old", "pw", "", false, false, true},
    {"another account's lines ignored", "ACCOUNT=admin\r\nPASSWORD=00\r\nFULLNAME=Evil\r\n", "",
     false, "ADMIN", "Old", "pw", "", false, false, true},
    {"current account carried in", "FULLNAME=New\r\n", "BOB", true, "BOB", "New", "pw", "", false,
     false, true},
    {"unknown key still meets its account", "ACCOUNT=bob\r\nCOLOUR=red\r\n", "", true, "BOB", "Old",
     "pw", "", false, false, true},
    {"comments and empty values skipped",
     "ACCOUNT=bob\r\n#FULLNAME=X\r\nFULLNAME=  \r\n FULLNAME=Y\r\n", "", false, "BOB", "Old", "pw",
     "", false, false, true},
    {"over-long line stops",
     "ACCOUNT=bob\r\nFULLNAME=" + std::string(2000, 'x') + "\r\nFORWARD=NO\r\n", "", false, "BOB",
     "Old", "pw", "", false, false, true},
    {"CR bytes in a value are dropped", "ACCOUNT=bob\r\nFORWARDTO=a\r\r@b\rc\r\n", "", true, "BOB",
     "Old", "pw", "a@bc", false, false, true},
    {"binary bytes kept as bytes", "ACCOUNT=bob\r\nFULLNAME=\x01\xff\r\n", "", true, "BOB",
     "\x01\xff", "pw", "", false, false, true},
};

TEST(ApplyUpdateFile, Cases) {
  for (const auto& c : kCases) {
    UserAccount a;
    a.login_name = "Bob";
    a.full_name = "Old";
    a.password = "pw";
    a.forwarding = true;
    // A copy, because the call changes it and the table is const.
    std::string current = c.current_before;
    EXPECT_EQ(ApplyUpdateFile(c.bytes, a, current), c.met) << c.name;
    EXPECT_EQ(current, c.current_after) << c.name;
    EXPECT_EQ(a.full_name, c.full_name) << c.name;
    EXPECT_EQ(a.password, c.password) << c.name;
    EXPECT_EQ(a.password_encoded, c.password_encoded) << c.name;
    EXPECT_EQ(a.forward_address, c.forward_address) << c.name;
    EXPECT_EQ(a.network_notify, c.network_notify) << c.name;
    EXPECT_EQ(a.forwarding, c.forwarding) << c.name;
  }
}

}  // namespace
}  // namespace tovik
