// "My account": each change an update file can carry, written and merged at once, the
// same bytes as `tovikctl apply` gives for the same update file; the page's limits; and
// nothing of the administrators' or of another account reachable from a holder's session.
#include <gtest/gtest.h>

#include "admin/accounts/password_encoding.h"
#include "tests/support/temp_dir.h"
#include "tests/tovikctl/run_tovikctl.h"
#include "tests/web_holders/holders_fixture.h"
#include "web/holders/holder_update.h"

namespace web_testing {
namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;
using Fields = std::map<std::string, std::string>;

// carl's form as his page shows it, with `changed` typed over it.
Fields CarlsForm(const Fields& changed) {
  // Notify is missing here because its box is not ticked. A test ticks it by passing "1".
  Fields f = {{"full_name", "Carl Cole"}, {"forwarding", "1"}, {"forward_to", "carl@old.example"}};
  for (const auto& [k, v] : changed) {
    // An empty value for a checkbox stands for unticking it, so the field is dropped, as a browser
    // would send nothing. For other fields an empty value is sent as typed: {"forwarding", ""}
    // removes the field, while an empty full name would go out empty.
    if (v.empty() && (k == "forwarding" || k == "notify"))
      f.erase(k);
    else
      f[k] = v;
  }
  return f;
}

// USERS.DAT as `tovikctl apply` makes it from a copy of `site` with `update` left as
// carl's update file (and `waiting` before it, merged by an apply of its own).
std::map<std::string, std::string> AppliedByHand(const std::string& site, const std::string& update,
                                                 const std::string& waiting = {}) {
  // The work is done in a copy, so `site` stays as it is for the server under test. The files are
  // read into the returned map before the copy is removed.
  TempDir copy;
  const std::string base = copy / "site/";
  CopySite(site, base);
  // Both updates use the same file name, so the waiting one has to be applied before the other is
  // written, or it would be overwritten. An empty text means there is no such update.
  for (const std::string& file : {waiting, update}) {
    if (file.empty()) continue;
    WriteFile(base + "Users/carl.upd", file);
    auto r = testing_support::RunTovikctl({"apply", "--base", base});
    EXPECT_EQ(r.exit_code, 0) << r.err;
  }
  return SiteFiles(base);
}

TEST(FormatUpdateFile, TheAccountLineThenTheKeysSet) {
  // With every key set, the expected text fixes the order of the lines and their CR LF ends.
  tovik::web::HolderChange all;
  all.full_name = "Carl Neu";
  all.stored_password = "0123456789ABCDEF";
  all.notify = true;
  all.forwarding = false;
  all.forward_address = "c@x.example";
  tovik::web::HolderChange some;
  // A flag set to false is not the same as a flag left unset: this gives NOTIFY=NO, while the keys
  // not set give no line.
  some.notify = false;
  EXPECT_EQ(tovik::web::FormatUpdateFile("carl", all),
            "ACCOUNT=carl\r\nFULLNAME=Carl Neu\r\nPASSWORD=0123456789ABCDEF\r\nNOTIFY=YES\r\n"
            "FORWARD=NO\r\nFORWARDTO=c@x.example\r\n");
  EXPECT_EQ(tovik::web::FormatUpdateFile("carl", some), "ACCOUNT=carl\r\nNOTIFY=NO\r\n");
}

class HolderAccountTest : public testing::Test {
 protected:
  void SetUp() override {
    MakeHolderSite(site_.path());
    server_ = std::make_unique<HolderServer>(site_.path());
    carl_ = server_->LogIn("carl", "carl-pw");
    // An empty cookie is how a refused login shows here. The ASSERT stops the test in that case,
    // as the requests that follow would mean nothing.
    ASSERT_FALSE(carl_.cookie.empty());
  }
  // Declared before the server, so that the directory outlives it when the members are destroyed
  // in reverse order.
  TempDir site_;
  std::unique_ptr<HolderServer> server_;
  BrowserSession carl_;
};

TEST_F(HolderAccountTest, EachChangeIsMergedAsApplyMergesItsUpdateFile) {
  // The stored form is worked out from both the login name and the password, so it has to be made
  // for carl.
  const std::string new_stored = tovik::EncodeAccountPassword("carl", "n3w-Secret");
  // `typed` goes through the web form and `update` through the command, and both must end in the
  // same bytes. In the last case the two UTF-8 bytes C3 BC typed for one letter become the single
  // Latin-1 byte FC.
  struct Case {
    const char* what;
    Fields typed;
    std::string update;  // carl's update file, as written by hand
  } cases[] = {
      {"full name", {{"full_name", "Carl Neu"}}, "ACCOUNT=carl\r\nFULLNAME=Carl Neu\r\n"},
      {"password",
       {{"current_password", "carl-pw"},
        {"new_password", "n3w-Secret"},
        {"new_password_again", "n3w-Secret"}},
       "ACCOUNT=carl\r\nPASSWORD=" + new_stored + "\r\n"},
      {"network notify", {{"notify", "1"}}, "ACCOUNT=carl\r\nNOTIFY=YES\r\n"},
      {"forwarding off", {{"forwarding", ""}}, "ACCOUNT=carl\r\nFORWARD=NO\r\n"},
      {"forward address",
       {{"forward_to", "carl@new.example"}},
       "ACCOUNT=carl\r\nFORWARDTO=carl@new.example\r\n"},
      {"all at once, Latin-1 as bytes",
       {{"full_name", "Carl M\xC3\xBCller"}, {"notify", "1"}, {"forward_to", "m@new.example"}},
       "ACCOUNT=carl\r\nFULLNAME=Carl M\xFCller\r\nNOTIFY=YES\r\nFORWARDTO=m@new.example\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir fresh;
    const std::string base = fresh / "site/";
    // Each case has a copy and a server of its own, so that one case's change is not carried into
    // the next.
    CopySite(site_.path(), base);
    // Worked out before the server touches `base`, since the copy made for it has to start from
    // the unchanged site.
    const auto expected = AppliedByHand(base, c.update);
    HolderServer server(base);
    BrowserSession s = server.LogIn("carl", "carl-pw");
    // The whole form is posted, fields left as they were included, while the update written by
    // hand names just the changed keys. Equal results show that the unchanged fields alter
    // nothing.
    RawResponse r = server.Post(s, "/account", CarlsForm(c.typed));
    EXPECT_EQ(r.status, 200);
    EXPECT_NE(r.body.find("Your changes were saved."), std::string::npos) << r.body;
    const auto files = SiteFiles(base);
    // USERS.DAT is compared on its own first, so that a failure there shows plainly. The
    // comparison of all files after it also finds leftovers elsewhere in the site.
    EXPECT_EQ(files.at("Config/USERS.DAT"), expected.at("Config/USERS.DAT"));
    EXPECT_EQ(files, expected);
    EXPECT_FALSE(testing_support::PathExists(base + "Users/carl.upd"));
  }
}

TEST_F(HolderAccountTest, TheNewPasswordLogsInAndTheOldOneNoLonger) {
  server_->Post(carl_, "/account",
                CarlsForm({{"current_password", "carl-pw"},
                           {"new_password", "n3w-Secret"},
                           {"new_password_again", "n3w-Secret"}}));
  EXPECT_FALSE(server_->LogIn("carl", "n3w-Secret").cookie.empty());
  // The old password fails on the running server, so the change takes effect without a restart.
  EXPECT_TRUE(server_->LogIn("carl", "carl-pw").cookie.empty());
  // Neither password, typed or stored, is in any page or log line.
  const std::string stored = tovik::EncodeAccountPassword("carl", "n3w-Secret");
  // The stored form is looked for as well, since a page or log line could give that away without
  // showing what was typed.
  for (const std::string& secret : {std::string("carl-pw"), std::string("n3w-Secret"), stored}) {
    for (const std::string& body : server_->bodies())
      EXPECT_EQ(body.find(secret), std::string::npos);
    for (const std::string& line : server_->log())
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
  }
}

TEST_F(HolderAccountTest, AChangeTheMailServerLeftIsMergedFirst) {
  // The waiting update sets a key that the form's change does not touch. If it were lost or
  // overwritten, the notify setting would be missing from the result.
  const std::string waiting = "ACCOUNT=carl\r\nNOTIFY=YES\r\n";
  const auto expected =
      AppliedByHand(site_.path(), "ACCOUNT=carl\r\nFULLNAME=Carl Neu\r\n", waiting);
  WriteFile(site_ / "Users/carl.upd", waiting);
  RawResponse r = server_->Post(carl_, "/account", CarlsForm({{"full_name", "Carl Neu"}}));
  EXPECT_NE(r.body.find("Your changes were saved."), std::string::npos);
  EXPECT_EQ(SiteFiles(site_.path()), expected);
}

TEST_F(HolderAccountTest, FieldsOutOfTheAccountsPagesLimitsAreRefusedAndNothingWritten) {
  const auto before = SiteFiles(site_.path());
  // The long values lie one past their limits: 255 characters where 254 are allowed, and 256 where
  // 255 are. A line end in a name matters because the update file is made of lines: the text after
  // it would be read as an ACCOUNT line for finn. The NUL case gives its length, 3, because a
  // plain literal would end at the "a".
  struct Case {
    Fields typed;
    const char* message;
  } cases[] = {
      {{{"full_name", std::string(255, 'a')}},
       "Your full name may be up to 254 characters in length"},
      {{{"forward_to", std::string(256, 'a')}},
       "Your forward address may be up to 255 characters in length"},
      {{{"full_name", "Carl\r\nACCOUNT=finn\r\nFULLNAME=Owned"}},
       "The full name must not hold CR, LF or NUL."},
      {{{"forward_to", std::string("a\0b", 3)}},
       "The forward address must not hold CR, LF or NUL."},
      {{{"full_name", "\xE2\x82\xAC uro"}}, "Latin-1 set"},
      {{{"full_name", "  "}}, "The full name cannot be emptied here"},
      {{{"current_password", "carl-pw"}, {"new_password", "a"}, {"new_password_again", "b"}},
       "The two new passwords are not the same."},
      {{{"current_password", "wrong"}, {"new_password", "n3w"}, {"new_password_again", "n3w"}},
       "The current password is not right."},
      {{{"current_password", "carl-pw"},
        {"new_password", std::string(255, 'p')},
        {"new_password_again", std::string(255, 'p')}},
       "Your password may be up to 254 characters in length"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    RawResponse r = server_->Post(carl_, "/account", CarlsForm(c.typed));
    // A refused field is no HTTP error: the page comes back with status 200, and the alert says
    // what was wrong.
    EXPECT_EQ(r.status, 200);
    EXPECT_NE(r.body.find("role=\"alert\""), std::string::npos);
    EXPECT_NE(r.body.find(c.message), std::string::npos) << r.body;
    // Compared inside the loop, so that a write is pinned to the case that made it.
    EXPECT_EQ(SiteFiles(site_.path()), before);
  }
}

TEST_F(HolderAccountTest, NoAdministratorsRouteAnswersAHoldersSession) {
  const auto before = SiteFiles(site_.path());
  // "/nothing" is among the paths on purpose: a holder gets 403 there too and not 404, so the
  // answer does not tell him which paths exist.
  struct Case {
    const char* method;
    const char* path;
  } cases[] = {{"GET", "/"},  {"GET", "/sheet"},   {"GET", "/sheet/view"}, {"POST", "/sheet/event"},
               {"POST", "/"}, {"GET", "/nothing"}, {"POST", "/sheet"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.path);
    RawResponse r =
        std::string(c.method) == "GET"
            ? server_->Get(carl_, c.path)
            : server_->Post(carl_, c.path,
                            {{"js", "1"}, {"kind", "click"}, {"id", "1"}, {"page", "0"}});
    EXPECT_EQ(r.status, 403);
  }
  // The refusals come before any sheet is opened on the holder's behalf.
  EXPECT_EQ(server_->sheets().size(), 0u);
  EXPECT_EQ(SiteFiles(site_.path()), before);
  // His own page still answers.
  EXPECT_EQ(server_->Get(carl_, "/account").status, 200);
}

TEST_F(HolderAccountTest, AnotherAccountIsOutOfReachWhateverIsSent) {
  BrowserSession finn = server_->LogIn("finn", "finn-pw");
  ASSERT_FALSE(finn.cookie.empty());
  // Kept to compare after the two crossed requests below, in which a valid cookie comes with the
  // other session's token.
  const std::string users_before = SiteFiles(site_.path()).at("Config/USERS.DAT");
  // carl's cookie with finn's token, and finn's cookie with carl's: refused.
  EXPECT_EQ(server_->Post(carl_, "/account", {{"csrf", finn.csrf}, {"full_name", "X"}}).status,
            403);
  EXPECT_EQ(server_->Post(finn, "/account", {{"csrf", carl_.csrf}, {"full_name", "X"}}).status,
            403);
  EXPECT_EQ(SiteFiles(site_.path()).at("Config/USERS.DAT"), users_before);
  // Names of another account among the fields change nothing but carl's own account.
  Fields form = CarlsForm({{"full_name", "Carl Neu"}});
  for (const char* key : {"account", "login", "user", "mailbox", "ACCOUNT", "directory"})
    form[key] = "finn";
  RawResponse r = server_->Post(carl_, "/account", form);
  EXPECT_NE(r.body.find("Your changes were saved."), std::string::npos);
  const std::string users = SiteFiles(site_.path()).at("Config/USERS.DAT");
  // The match runs from the "=" to the line end, so the whole value must be the new name. Finn's
  // line is checked in the same way for his old one.
  EXPECT_NE(users.find("=Carl Neu\r\n"), std::string::npos);
  EXPECT_NE(users.find("=Finn Cole\r\n"), std::string::npos);
  EXPECT_EQ(server_->Get(finn, "/account").body.find("Carl Neu"), std::string::npos);
}

TEST_F(HolderAccountTest, AnAccountThatMayNoLongerBeChangedEndsTheSession) {
  // The permission is taken away after SetUp has logged carl in, so his session is older than the
  // rule that now forbids the change.
  auto r = testing_support::RunTovikctl(
      {"user", "set", "carl", "--user-update", "no", "--base", site_.path()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Taken after the command, which itself changes the site. Just the refused post lies between the
  // two snapshots.
  const auto before = SiteFiles(site_.path());
  RawResponse page = server_->Post(carl_, "/account", CarlsForm({{"full_name", "Carl Neu"}}));
  EXPECT_EQ(page.status, 403);
  EXPECT_NE(page.body.find("can no longer be changed here"), std::string::npos);
  EXPECT_EQ(SiteFiles(site_.path()), before);
  // The refusal has also ended the session, so the next request is sent to the login page like one
  // from a stranger.
  EXPECT_EQ(server_->Get(carl_, "/account").Header("Location"), "/login");
}

}  // namespace
}  // namespace web_testing
