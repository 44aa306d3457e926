// A session's sheet driven through HTTP as the page's script drives it: an account
// added on the User Accounts page and OK pressed writes what tovikctl writes; "File
// Changed" is asked in the browser and answered both ways; a POST without the
// session's token changes nothing; long lists are sent a window at a time; a session
// that ends while its sheet waits on a question writes nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "admin/accounts/accounts_page.h"
#include "admin/core/file_guard.h"
#include "tests/support/temp_dir.h"
#include "tests/tovikctl/run_tovikctl.h"
#include "tests/tovikctl/site_tree.h"
#include "tests/web_render/sheet_fixture.h"
#include "web/render/web_ui.h"

namespace {

using P = tovik::CPropPageAccounts;
using testing_support::ReadFile;
using testing_support::SiteTree;
using testing_support::SnapshotTree;
using testing_support::TempDir;
using web_testing::BrowserSession;
using web_testing::MakeSite;
using web_testing::RawResponse;
using web_testing::SheetServer;

// The tree's kinds and bytes, without the times, and without History/ (the record of
// the change, not the change).
std::map<std::string, std::string> Contents(const std::string& base) {
  std::map<std::string, std::string> out;
  // Drops the History directory itself and all paths below it; a sibling such as "History2" would
  // stay. Directories are kept as "<dir>", so a missing empty one still shows as a difference.
  for (const auto& [path, entry] : SnapshotTree(base))
    if (path != "History" && path.rfind("History/", 0) != 0)
      out[path] = entry.dir ? std::string("<dir>") : entry.bytes;
  return out;
}

std::string Id(int id) { return std::to_string(id); }

// Helpers that act as the user through server.Event. The server is passed in because a test may
// run several sessions on one. They use EXPECT, since ASSERT cannot be used in functions that
// return a value, so a failure in a helper is recorded and the test goes on.
class SheetSession : public ::testing::Test {
 protected:
  // Opens a session on the User Accounts page; `page` is its dialog key.
  BrowserSession OpenAccounts(SheetServer& server, std::string& page) {
    BrowserSession s = server.Open();
    EXPECT_FALSE(s.csrf.empty());
    // The tab's number is read from the view, so the sheet must be up before TabIndex is asked.
    std::string view = server.WaitForSheet(s);
    const int index = SheetServer::TabIndex(view, P::kCaption);

    EXPECT_GE(index, 0);
    // A tab at index 2 has the dialog key "p2". Events for the tabs, OK and Help go to "sheet"
    // instead; those for a page's fields go to this key.
    page = "p" + std::to_string(index);
    RawResponse shown = server.Event(s, {{"dialog", "sheet"}, {"do", "tab"}, {"value", Id(index)}});
    EXPECT_NE(shown.body.find("data-dialog=\"" + page + "\""), std::string::npos)
        << shown.status << shown.body.substr(0, 3000);
    return s;
  }

  // Types a login, presses Add, types the full name and password, presses Set.
  void AddAccount(SheetServer& server, const BrowserSession& s, const std::string& page,
                  const std::string& login, const std::string& full_name,
                  const std::string& password) {
    // Each step is a request of its own, and the server's sheet keeps the state between them. The
    // order is the one a user follows: the login has to be typed before Add, and the details
    // before Set.
    auto type = [&](int id, const std::string& text) {
      EXPECT_EQ(server.Event(s, {{"dialog", page}, {"do", "type"}, {"id", Id(id)}, {"value", text}})
                    .status,
                200);
    };
    auto click = [&](int id) {
      return server.Event(s, {{"dialog", page}, {"do", "click"}, {"id", Id(id)}});
    };
    type(P::kIdLoginName, login);
    click(P::kIdAdd);
    type(P::kIdFullName, full_name);
    type(P::kIdPassword, password);
    RawResponse set = click(P::kIdSet);
    // The login standing in a table cell shows that the list took the account. It is still only in
    // the sheet: the files are written by OK.
    EXPECT_NE(set.body.find("<td>" + login + "</td>"), std::string::npos);
  }

  // The answer may be a question and not the finished result, so callers look at it or go on to
  // WaitForSheet.
  RawResponse PressOk(SheetServer& server, const BrowserSession& s) {
    return server.Event(s, {{"dialog", "sheet"}, {"do", "ok"}});
  }
};

TEST_F(SheetSession, AnAccountAddedInTheBrowserIsWrittenAsTovikctlWritesIt) {
  TempDir site, copy;
  MakeSite(site.path(), 3);
  // Copied before the server starts, so the browser's change and tovikctl's begin from the same
  // bytes.
  std::filesystem::copy(site.path(), copy.path(), std::filesystem::copy_options::recursive);
  {
    // The inner scope ends the server before the trees are compared, so nothing of it is still
    // running by then.
    SheetServer server(site.path());
    std::string page;
    BrowserSession s = OpenAccounts(server, page);
    AddAccount(server, s, page, "j.smith", "Jos\xC3\xA9 Smith", "pw1");
    PressOk(server, s);
    // The sheet comes up again after the OK is done, so the log is read only after this wait.
    const std::string again = server.WaitForSheet(s);
    EXPECT_NE(again.find("role=\"tablist\""), std::string::npos) << "the site is shown again";
    // One single line must name the user, the address and both files; pieces spread over several
    // lines do not count.
    bool logged = false;
    for (const std::string& line : server.log())
      logged |= line.starts_with("OK: ann from 127.0.0.1: wrote ") &&
                line.find("Config/USERS.DAT") != std::string::npos &&
                line.find("~reset.tmp") != std::string::npos;
    EXPECT_TRUE(logged);
  }
  // The same account with the same name and password, given to the command-line tool on the copy.
  auto result =
      testing_support::RunTovikctl({"user", "add", "j.smith", "--no-history", "--base", copy.path(), "--full-name",
                                    "Jos\xC3\xA9 Smith", "--password", "pw1"},
                                   {}, {"LC_ALL=C.UTF-8"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(Contents(site.path()), Contents(copy.path()));
  // The browser sent é as the two UTF-8 bytes C3 A9; the file holds the single byte E9.
  EXPECT_NE(ReadFile(site.path() + "Config/USERS.DAT").find("Jos\xE9 Smith"), std::string::npos);
}

// Two sessions read the same site, the first saves, and the second then presses OK over a file
// that has changed since it was read. Yes puts the second sheet's accounts in place of the
// first's; No leaves the first's standing.
TEST_F(SheetSession, FileChangedIsAskedInTheBrowserAndAnsweredBothWays) {
  for (const bool replace : {true, false}) {
    SCOPED_TRACE(replace ? "Yes" : "No");
    TempDir site;
    MakeSite(site.path(), 2);
    SheetServer server(site.path());
    std::string page_a, page_b;
    BrowserSession a = OpenAccounts(server, page_a);
    // Opened before the first session saves, so this sheet holds the file without alpha. Opened
    // later, it would have no conflict to ask about.
    BrowserSession b = OpenAccounts(server, page_b);
    AddAccount(server, a, page_a, "alpha", "Alpha", "a");
    PressOk(server, a);
    // The first save must be finished before the second OK, or there may be no change to find.
    ASSERT_FALSE(server.WaitForSheet(a).empty());
    AddAccount(server, b, page_b, "beta", "Beta", "b");
    RawResponse asked = PressOk(server, b);
    ASSERT_NE(asked.body.find("role=\"alertdialog\""), std::string::npos) << asked.body;
    EXPECT_NE(asked.body.find(std::string(">") + tovik::kFileChangedTitle + "</h2>"),
              std::string::npos);
    // Every question that follows gets the same answer, until the sheet is up again.
    RawResponse view = asked;
    // The bound of 20 makes a question that keeps coming back end the loop instead of hanging the
    // test.
    for (int i = 0; i < 20 && view.body.find("role=\"alertdialog\"") != std::string::npos; ++i)
      view = server.Event(
          b, {{"dialog", "box"},
              {"do", "answer"},
              {"value", Id(static_cast<int>(replace ? ui::Answer::Yes : ui::Answer::No))}});
    ASSERT_FALSE(server.WaitForSheet(b).empty());
    const std::string users = ReadFile(site.path() + "Config/USERS.DAT");
    // "=beta\r\n" matches a whole value in exact case, so the full name "Beta" does not count.
    // With Yes, beta is found and alpha is not; with No it is the other way round.
    EXPECT_EQ(users.find("=beta\r\n") != std::string::npos, replace);
    EXPECT_EQ(users.find("=alpha\r\n") != std::string::npos, !replace);
  }
}

TEST_F(SheetSession, APostWithoutTheSessionsTokenChangesNothing) {
  TempDir site;
  MakeSite(site.path(), 2);
  // Taken whole, History/ included, unlike what Contents returns.
  const SiteTree before = SnapshotTree(site.path());
  SheetServer server(site.path());
  std::string page;
  BrowserSession s = OpenAccounts(server, page);
  // Also logged in as ann, so its token is valid but belongs to another session: the same user is
  // not enough.
  BrowserSession other = server.Open();
  const std::string none;
  // The empty string makes Event leave the csrf field out; the other token is sent as it is. The
  // cast gives both pointers the one type the list needs.
  for (const std::string* token : {&none, static_cast<const std::string*>(&other.csrf)}) {
    EXPECT_EQ(
        server
            .Event(
                s,
                {{"dialog", page}, {"do", "type"}, {"id", Id(P::kIdLoginName)}, {"value", "evil"}},
                token)
            .status,
        403);
    EXPECT_EQ(server.Event(s, {{"dialog", "sheet"}, {"do", "ok"}}, token).status, 403);
  }
  // The status alone would not show whether the text had reached the field before the refusal, so
  // the sheet is looked at too.
  EXPECT_EQ(server.Get(s, "/sheet/view").body.find("value=\"evil\""), std::string::npos);
  EXPECT_EQ(SnapshotTree(site.path()), before);
}

// The accounts run from user00000 to user09999. Rows are counted in the HTML as well as read from
// the "Rows a–b of n" line, so the caption and what is really sent are both checked.
TEST_F(SheetSession, ALongListIsSentAWindowAtATimeAndFiltered) {
  TempDir site;
  MakeSite(site.path(), 10000);
  SheetServer server(site.path());
  std::string page;
  BrowserSession s = OpenAccounts(server, page);
  auto list_event = [&](const char* what, const std::string& value) {
    return server
        .Event(s, {{"dialog", page}, {"do", what}, {"id", Id(P::kIdList)}, {"value", value}})
        .body;
  };
  // Counts only table rows that carry an id.
  auto rows = [](const std::string& html) {
    size_t n = 0;
    for (size_t at = html.find("<tr id="); at != std::string::npos;
         at = html.find("<tr id=", at + 1))
      ++n;
    return n;
  };
  std::string view = server.Get(s, "/sheet/view").body;
  // The literal is split because the escape \x93 would otherwise take the digits 50 after it as
  // more hex digits.
  EXPECT_NE(view.find("Rows 1\xE2\x80\x93"
                      "50 of 10000"),
            std::string::npos);
  EXPECT_EQ(rows(view), 50u);

  // The value is the row to start from, counted from 0: 9950 gives rows 9951 to 10000, the last
  // being user09999.
  view = list_event("page", "9950");
  EXPECT_NE(view.find("Rows 9951\xE2\x80\x93"
                      "10000 of 10000"),
            std::string::npos);
  EXPECT_NE(view.find("<td>user09999</td>"), std::string::npos);

  // Case is ignored: USER0123 finds user01230 to user01239, ten rows. The caption then counts the
  // rows found, not the whole list.
  view = list_event("filter", "USER0123");
  EXPECT_NE(view.find("Rows 1\xE2\x80\x93"
                      "10 of 10"),
            std::string::npos);
  EXPECT_EQ(rows(view), 10u);

  // The filter looks at the full name too; only one account has this one.
  view = list_event("filter", "Name 04567");
  EXPECT_EQ(rows(view), 1u);
  // The row found is clicked: its account fills the details.
  view = list_event("row", "4567");
  // The row is named by its place in the whole list: only one row is shown, yet 4567 selects
  // user04567.
  EXPECT_NE(view.find("value=\"user04567\""), std::string::npos);
  EXPECT_NE(view.find("aria-selected=\"true\""), std::string::npos);

  // The euro sign in UTF-8. The filter is refused with a notice instead of just finding no rows.
  view = list_event("filter", "\xE2\x82\xAC");
  EXPECT_NE(view.find(std::string(">") + tovik::web::kTitleCharacterRefused + "</h2>"),
            std::string::npos);
}

// Unlike é, which is stored as one byte, the euro sign has no such form here. The whole text is
// turned down, not only the one character.
TEST_F(SheetSession, TextWithoutASingleByteFormIsRefused) {
  TempDir site;
  MakeSite(site.path(), 1);
  SheetServer server(site.path());
  std::string page;
  BrowserSession s = OpenAccounts(server, page);
  RawResponse typed = server.Event(s, {{"dialog", page},
                                       {"do", "type"},
                                       {"id", Id(P::kIdLoginName)},
                                       {"value", "J\xE2\x82\xACrg"}});
  EXPECT_NE(typed.body.find("role=\"alertdialog\""), std::string::npos);
  // The notice quotes the character, and the quotes arrive escaped as HTML.
  EXPECT_NE(typed.body.find("&quot;\xE2\x82\xAC&quot; is not one"), std::string::npos);
  // Answered, the notice goes; the field kept what it held.
  RawResponse after = server.Event(s, {{"dialog", "notice"}, {"do", "answer"}, {"value", "1"}});
  // This notice is answered under the key "notice"; questions the sheet itself asks are answered
  // under "box".
  EXPECT_EQ(after.body.find("role=\"alertdialog\""), std::string::npos);
  EXPECT_EQ(after.body.find("J\xE2\x82\xAC"), std::string::npos);
}

// Ends a session in two ways, by idling and by logging out, each time with a question open. The
// account added in the first was Set but never confirmed with OK, so the files must stay as they
// were.
TEST_F(SheetSession, ASessionEndedWhileItsSheetWaitsOnAQuestionWritesNothing) {
  TempDir site;
  MakeSite(site.path(), 2);
  const SiteTree before = SnapshotTree(site.path());
  SheetServer server(site.path());
  std::string page;
  BrowserSession s = OpenAccounts(server, page);
  AddAccount(server, s, page, "gamma", "Gamma", "g");
  // Help asks a question the sheet waits on.
  RawResponse help = server.Event(s, {{"dialog", "sheet"}, {"do", "help"}});
  ASSERT_NE(help.body.find("role=\"alertdialog\""), std::string::npos);
  EXPECT_EQ(server.host().size(), 1u);
  server.clock().Advance(16 * 60);  // past the idle time-out
  // The clock is moved by hand, so no real waiting is needed; Sweep then drops the expired sheet,
  // question and all.
  server.host().Sweep();
  EXPECT_EQ(server.host().size(), 0u);
  // The old cookie now gets a redirect in place of the view.
  EXPECT_EQ(server.Get(s, "/sheet/view").status, 303);
  EXPECT_EQ(SnapshotTree(site.path()), before);

  // Logging out ends the sheet as well.
  BrowserSession t = OpenAccounts(server, page);
  EXPECT_EQ(server.host().size(), 1u);
  EXPECT_EQ(server.Event(t, {{"dialog", "sheet"}, {"do", "help"}}).status, 200);
  // Post adds no token, so the body carries it. The sheet must be gone once the logout is
  // answered, without a Sweep.
  EXPECT_EQ(server.Post(t, "/logout", "csrf=" + t.csrf).status, 303);
  EXPECT_EQ(server.host().size(), 0u);
  EXPECT_EQ(SnapshotTree(site.path()), before);
}

TEST_F(SheetSession, AMessageBoxNamesItselfAndItsButtons) {
  TempDir site;
  MakeSite(site.path(), 1);
  SheetServer server(site.path());
  std::string page;
  BrowserSession s = OpenAccounts(server, page);
  const std::string box = server.Event(s, {{"dialog", "sheet"}, {"do", "help"}}).body;
  EXPECT_NE(box.find("role=\"alertdialog\" aria-modal=\"true\" class=\"window\" "
                     "aria-labelledby=\"box-title\" aria-describedby=\"box-text\""),
            std::string::npos);
  EXPECT_NE(box.find("<h2 id=\"box-title\">Help</h2>"), std::string::npos);
  // With a single button, OK is both the default and what Escape presses.
  EXPECT_NE(
      box.find("id=\"box-default\" class=\"default\" data-default=\"1\" data-escape=\"1\">OK"),
      std::string::npos);
  EXPECT_NE(box.find("data-focus=\"box-default\""), std::string::npos);
  // The sheet under it takes no events until it is answered.
  EXPECT_NE(box.find("<section class=\"sheet\" aria-labelledby=\"sheet-title\" inert>"),
            std::string::npos);
  // Sent while the box is open; its own answer is not looked at. Had it been obeyed, the reply to
  // the box below would not show the tabs of an open sheet.
  server.Event(s, {{"dialog", "sheet"}, {"do", "ok"}});
  const std::string answered =
      server.Event(s, {{"dialog", "box"}, {"do", "answer"}, {"value", "1"}}).body;
  EXPECT_EQ(answered.find("role=\"alertdialog\""), std::string::npos);
  EXPECT_NE(answered.find("role=\"tablist\""), std::string::npos)
      << "the OK sent under the box was ignored";
}

}  // namespace
