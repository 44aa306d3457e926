/*
 * Drives the administrator from end to end, through its property sheet and through the tovikctl
 * command, and checks the files left on disk. The sheet tests find a page by its type, make it
 * active, act on its controls and finish with OK or Cancel; edits reach the disk on OK. The
 * command-line test lays out a base directory, runs apply twice and compares whole files byte for
 * byte, so order, numbering and section headings all count.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "admin/accounts/accounts_page.h"
#include "admin/accounts/autocc_page.h"
#include "admin/accounts/password_encoding.h"
#include "admin/routing/responders_page.h"
#include "tests/support/admin_fixture.h"
#include "tests/tovikctl/run_tovikctl.h"

namespace tovik {
namespace {

using testing_support::AdminFixture;
using testing_support::PathExists;
using testing_support::ReadFile;
using testing_support::WriteFile;

// Returns the first page of the wanted type, still owned by the sheet. A missing page throws, so a
// test cannot go on with a null page.
template <class Page>
Page& PageOf(ui::PropertySheet& sheet) {
  for (int i = 0; i < sheet.PageCount(); ++i)
    if (auto* p = dynamic_cast<Page*>(&sheet.Page(i))) return *p;
  throw std::logic_error("no such page");
}

constexpr char kUsers[] = "[UserNames]\r\nEMailName1=bob\r\nDirectory1=BOB\r\n";

// Add comes before Set, and both only change what the sheet holds: the caller decides with PressOK
// or PressCancel whether it is written.
void AddAccount(ui::PropertySheet& s, const std::string& name) {
  auto& page = PageOf<CPropPageAccounts>(s);
  s.SetActivePage(&page);
  page.UserTypeText(CPropPageAccounts::kIdLoginName, name);
  page.UserClick(CPropPageAccounts::kIdAdd);
  page.UserClick(CPropPageAccounts::kIdSet);
}

TEST(AccountsOnTheSheet, CancelWritesNothingAndCreatesNoMailbox) {
  AdminFixture f;
  f.MakeTree();
  f.WriteConfig("USERS.DAT", kUsers);
  f.Run([](ui::PropertySheet& s) {
    AddAccount(s, "j.smith");
    s.PressCancel();
  });
  EXPECT_EQ(f.ReadConfig("USERS.DAT"), kUsers);
  // The mailbox directory for j.smith is named without the dot, so this is the path that would
  // have appeared.
  EXPECT_FALSE(PathExists(f.dir / "Users/jsmith"));
  EXPECT_FALSE(PathExists(f.dir / "Config/TOVIK.DAT"));
}

TEST(AccountsOnTheSheet, OkWritesTheAccountsAndTheSettings) {
  AdminFixture f;
  f.MakeTree();
  f.WriteConfig("USERS.DAT", kUsers);
  ASSERT_TRUE(f.Run([](ui::PropertySheet& s) {
    auto& page = PageOf<CPropPageAccounts>(s);
    s.SetActivePage(&page);
    // Typed before the account is added, so that the new account takes Start1 as its password, as
    // the encoded text below requires.
    page.UserTypeText(CPropPageAccounts::kIdDefaultPassword, "Start1");
    AddAccount(s, "j.smith");
    s.PressOK();
  }));
  std::string users = f.ReadConfig("USERS.DAT");
  // Accounts are renumbered on writing: bob had number 1 in the file read, and now j.smith has it.
  EXPECT_NE(users.find("EMailName1=j.smith\r\nFullName1=\r\nDirectory1=jsmith\r\nPassword1=" +
                       EncodeAccountPassword("j.smith", "Start1") + "\r\n"),
            std::string::npos);
  EXPECT_TRUE(PathExists(f.dir / "Users/jsmith/00000000.MSG"));
  EXPECT_NE(f.ReadConfig("TOVIK.DAT").find("DefaultPassword=Start1\r\n"), std::string::npos);
}

// The responders page offers mailing lists from the Auto-CC page, and must follow each Set at
// once, before anything is saved.
TEST(AccountsOnTheSheet, AutoCcSetKeepsTheResponderChoicesInStep) {
  AdminFixture f;
  f.MakeTree();
  f.WriteConfig("AUTOCC.DAT", "Originator0=sales\r\nMailList0=Yes\r\n");
  std::vector<int> offered;  // how often "news" is offered, after each step
  int sales = 0;
  f.Run([&](ui::PropertySheet& s) {
    using A = CPropPageAutoCC;
    using R = CPropPageResponders;
    auto& autocc = PageOf<A>(s);
    auto& responders = PageOf<R>(s);
    auto count = [&](const char* address) {
      const auto& items = responders.Ctl(R::kIdSubscribe).items;
      return static_cast<int>(std::count(items.begin(), items.end(), address));
    };
    // Taken before any edit: sales is already a mailing list in the file, so it is offered from
    // the start.
    sales = count("sales");
    s.SetActivePage(&autocc);
    autocc.UserTypeText(A::kIdNewAddress, "news");
    autocc.UserClick(A::kIdAdd);
    autocc.UserClick(A::kIdMailingList);
    // The second Set repeats the first with nothing changed and must not offer news twice.
    for (int i = 0; i < 2; ++i) {
      autocc.UserClick(A::kIdSet);
      offered.push_back(count("news"));
    }
    // This click clears the mailing list choice again, so the next Set withdraws news and the
    // count falls to 0.
    autocc.UserClick(A::kIdMailingList);
    autocc.UserClick(A::kIdSet);
    offered.push_back(count("news"));
    s.PressCancel();
  });
  EXPECT_EQ(sales, 1);
  EXPECT_EQ(offered, (std::vector<int>{1, 1, 0}));
}

// The whole administrator through the command line, on fixture files.
TEST(TovikctlApply, RewritesTheAccountAndAddressingFiles) {
  testing_support::TempDir base;
  for (const char* d : {"Config", "Users", "Spool", "Outbox", "Safe", "BadMsgs"})
    testing_support::MakeDirs(base / d);
  WriteFile(base / "Config/users.dat",
            "EMailName1=ann\r\nFullName1=Ann Smith\r\nDirectory1=ANN\r\nPassword1=0123\r\n"
            "Enabled1=Yes\r\nEMailName2=Bob\r\nDirectory2=BOB\r\n");
  // Only Bob has a mailbox directory beforehand. Ann's is created with a welcome message, while
  // his gets none.
  testing_support::MakeDirs(base / "Users/BOB");
  WriteFile(base / "Users/ANN.upd", "ACCOUNT=ANN\r\nFORWARD=YES\r\nFORWARDTO=ann@home\r\n");
  WriteFile(base / "Config/ALIAS.DAT", "Alias3=ann\r\nAliasMap3=sales\r\n");
  WriteFile(base / "Config/AUTOCC.DAT", "Originator7=list\r\nMailList7=y\r\nRecipient7=bob\r\n");
  WriteFile(base / "Config/Subscrbe.dat", "list=+ann\r\n");
  WriteFile(base / "Config/PARSE.DAT", "From=FROM:\r\nto=TO:\r\n");

  auto r = testing_support::RunTovikctl({"apply", "--base", base.path()});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The order is the reverse of the login names, so Bob becomes 1 and ann 2. Bob had no password
  // and gets his own name, encoded; ann's 0123 is already encoded and is kept as it is. Her
  // forwarding fields come from ANN.upd.
  EXPECT_EQ(ReadFile(base / "Config/users.dat"),
            "[UserNames]\r\n"
            "EMailName1=Bob\r\nFullName1=\r\nDirectory1=BOB\r\nPassword1=" +
                EncodeAccountPassword("Bob", "Bob") +
                "\r\nEnabled1=No\r\nRemoteEnable1=No\r\nNetNotify1=No\r\nForwardOn1=No\r\n"
                "KeepCopy1=No\r\n"
                "EMailName2=ann\r\nFullName2=Ann Smith\r\nDirectory2=ANN\r\nPassword2=0123\r\n"
                "Enabled2=Yes\r\nRemoteEnable2=No\r\nNetNotify2=No\r\nForwardOn2=Yes\r\n"
                "KeepCopy2=No\r\nForwardTo2=ann@home\r\n");
  EXPECT_FALSE(PathExists(base / "Users/ANN.upd"));
  // rfind with position 0 can match only at the start, so a result of 0 means the message begins
  // with these lines.
  EXPECT_EQ(
      ReadFile(base / "Users/ANN/00000000.MSG").rfind("From: TovikServer\r\nTo: Ann Smith\r\n", 0),
      0u);
  EXPECT_FALSE(PathExists(base / "Users/BOB/00000000.MSG"));
  EXPECT_EQ(ReadFile(base / "Config/ALIAS.DAT"), "[Aliasing]\r\nAliasMap1=sales\r\nAlias1=ann\r\n");
  // Originator7 is renumbered from 0, y is written out as Yes, and ann from the subscription file
  // stands ahead of bob.
  EXPECT_EQ(ReadFile(base / "Config/AUTOCC.DAT"),
            "[CCList]\r\nOriginator0=list\r\nMailList0=Yes\r\nApplyInbound0=No\r\n"
            "ApplyLocal0=No\r\nRecipient0=ann\r\nRecipient0=bob\r\n");
  // The subscription file is removed once merged, as is the update file above, so the next run
  // does not apply it again.
  EXPECT_FALSE(PathExists(base / "Config/Subscrbe.dat"));
  EXPECT_EQ(ReadFile(base / "Config/PARSE.DAT"),
            "[Destination]\r\nTo=TO:\r\n\r\n[Source]\r\nFrom=FROM:\r\n");

  // A second apply has nothing to merge: USERS.DAT is left alone.
  WriteFile(base / "Config/users.dat", "EMailName1=carl\r\n");
  r = testing_support::RunTovikctl({"apply", "--base", base.path()});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // A rewrite would have added the [UserNames] heading and the missing fields, so unchanged bytes
  // prove that the file was not written.
  EXPECT_EQ(ReadFile(base / "Config/users.dat"), "EMailName1=carl\r\n");
  EXPECT_FALSE(PathExists(base / "Users/carl"));
}

}  // namespace
}  // namespace tovik
