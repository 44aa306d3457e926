// The history's pages over HTTP in process: a site with changes made through the engine
// (tovikctl's commands, the recorder under an administrator's name), listed newest first
// and filtered, shown as `tovikctl history show` prints them, reverted byte for byte or
// refused over a later change; the request rules (token, holders, identifiers) and the
// escaping of what the entries hold.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "admin/script/site_history.h"
#include "platform/site_lock.h"
#include "tests/support/temp_dir.h"
#include "tests/tovikctl/run_tovikctl.h"
#include "tests/web_holders/holders_fixture.h"
#include "web/render/latin1_text.h"

namespace web_testing {
namespace {

using testing_support::RunTovikctl;
using testing_support::TempDir;

// Markup that would run a script if a page showed it unescaped. It serves as an administrator's
// name in the last test.
const char kHostile[] = "<img src=x onerror=alert(1)>";

// `args` is a copy, so the caller's list stays as it was. --base goes last, and callers write just
// the command and its own arguments.
testing_support::CommandResult Ctl(std::vector<std::string> args, const std::string& base) {
  args.push_back("--base");
  args.push_back(base);
  return RunTovikctl(args);
}

// The identifiers, newest first.
std::vector<std::string> Ids(const std::string& base) {
  // The order is the program's own, as nothing is sorted here. Output that is not JSON makes parse
  // throw, which fails the test.
  auto r = Ctl({"history", "--json"}, base);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  std::vector<std::string> ids;
  for (const auto& e : nlohmann::json::parse(r.out)) ids.push_back(e.at("id"));
  return ids;
}

// The name the entries are expected to carry: that of the effective user, or the bare number where
// the system has no entry for it, as can happen in a container.
std::string User() {
  passwd* pw = getpwuid(geteuid());
  return pw ? pw->pw_name : std::to_string(geteuid());
}

// One change recorded as the web front end records its administrator's.
void RecordChange(const std::string& base, const std::string& admin, const std::string& program,
                  const std::string& rel, const std::string& bytes) {
  // The ASSERTs below leave this function alone, not the test that called it, so a failed
  // recording shows up there as a missing entry too. `base` must end in a slash, because `rel` is
  // simply put after it.
  tovik::script::HistoryOptions recorded;
  recorded.program = program;
  recorded.administrator = admin;
  tovik::script::SiteHistory history(recorded, [base] { return base; });
  // The write goes through the history's own file system so that it is recorded. Bytes written
  // past it count as another program's change, as the test of refused reverts shows.
  ASSERT_TRUE(history.fs().WriteFileAtomically(base + rel, bytes));
  ASSERT_TRUE(history.Finish());
}

// The search moves on by one character after a match, so overlapping matches count: "aa" is found
// twice in "aaa". The row markers counted here can't overlap themselves.
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Each test starts from a site with two recorded changes to the same user, an add and then a set,
// with the files kept as they were before, between and after. A revert can thus be compared with
// the exact state it should restore.
class HistoryPagesTest : public testing::Test {
 protected:
  void SetUp() override {
    // The slash at the end is needed, since tests form paths by putting "Config/..." straight
    // after the base.
    base_ = site_ / "site/";
    MakeHolderSite(base_);
    before_add_ = SiteFiles(base_);
    ASSERT_EQ(Ctl({"user", "add", "bob", "--full-name", "Bob B"}, base_).exit_code, 0);
    after_add_ = SiteFiles(base_);
    ASSERT_EQ(Ctl({"user", "set", "bob", "--full-name", "Bob Brown"}, base_).exit_code, 0);
    after_set_ = SiteFiles(base_);
    std::vector<std::string> ids = Ids(base_);
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on both
    // identifiers being set.
    ASSERT_EQ(ids.size(), 2u);
    set_id_ = ids[0];
    add_id_ = ids[1];
    server_ = std::make_unique<HolderServer>(base_);
    jane_ = server_->LogIn("jane", "jane-admin");
    ASSERT_FALSE(jane_.csrf.empty());
  }
  RawResponse Revert(const std::string& id, bool force = false) {
    std::map<std::string, std::string> fields;
    // The field is left out rather than sent as "0", in the way a browser leaves out a checkbox
    // that is not ticked.
    if (force) fields["force"] = "1";
    return server_->Post(jane_, "/history/" + id + "/revert", fields);
  }

  // Members are destroyed in reverse order, so the server is gone before the directory it works in
  // is removed. Keep `site_` declared first.
  TempDir site_;
  std::string base_, add_id_, set_id_;
  std::map<std::string, std::string> before_add_, after_add_, after_set_;
  std::unique_ptr<HolderServer> server_;
  BrowserSession jane_;
};

TEST_F(HistoryPagesTest, ListsTheEntriesNewestFirstWithWhoProgramAndFiles) {
  RawResponse list = server_->Get(jane_, "/history");
  ASSERT_EQ(list.status, 200);
  EXPECT_EQ(list.Header("Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(list.Header("Cache-Control"), "no-store");
  // Looking for the identifier as a link's text, with its closing tag, passes over other places
  // where it may stand, such as the link's address. The two offsets then give the order of the
  // rows.
  const size_t newer = list.body.find(">" + set_id_ + "</a>"), older = list.body.find(">" + add_id_ + "</a>");
  ASSERT_NE(newer, std::string::npos);
  ASSERT_NE(older, std::string::npos);
  EXPECT_LT(newer, older);
  EXPECT_NE(list.body.find("<a href=\"/history/" + add_id_ + "\">"), std::string::npos);
  EXPECT_NE(list.body.find("<td>tovikctl user add</td>"), std::string::npos);
  EXPECT_NE(list.body.find("<td>tovikctl user set</td>"), std::string::npos);
  // The name is escaped in the same way as the page's text, so a user name with special characters
  // still matches.
  EXPECT_NE(list.body.find("<td>" + tovik::web::HtmlText(User()) + "</td>"), std::string::npos);
  EXPECT_NE(list.body.find("Config/USERS.DAT"), std::string::npos);
  EXPECT_NE(list.body.find("2 changes"), std::string::npos);
  // The sheet links to it.
  EXPECT_NE(server_->Get(jane_, "/").body.find("<a href=\"/history\">History</a>"),
            std::string::npos);
}

TEST_F(HistoryPagesTest, FiltersByFileAndByWhoWithoutRegardToCase) {
  // This makes three entries: two by the plain user on USERS.DAT and one on NOTE.TXT. The third is
  // recorded as the user's name followed by "(web: Marta)", so a search for the user finds all
  // three and one for marta finds just one.
  RecordChange(base_, "Marta", "tovik-web", "Config/NOTE.TXT", "note\n");
  std::string upper_user = User();
  // The cast to unsigned char matters, because toupper is undefined for the negative values a
  // plain char may hold.
  for (char& c : upper_user) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Both filters must hold at once: marta's entry touches no file like "users", so the two
  // together list nothing, though either alone finds something.
  struct Case {
    std::string query;
    size_t listed;
  } cases[] = {
      {"", 3},
      {"?file=users.dat", 2},
      {"?file=NOTE", 1},
      {"?file=nothing-like-it", 0},
      {"?who=mARTA", 1},
      {"?who=" + upper_user, 3},
      {"?who=marta&file=users", 0},
      {"?file=%43onfig%2F", 3},  // %-escaped "Config/"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    RawResponse list = server_->Get(jane_, "/history" + c.query);
    ASSERT_EQ(list.status, 200);
    EXPECT_EQ(Count(list.body, "<tr><td><a href=\"/history/"), c.listed);
    // The comma after the word keeps singular and plural apart: one entry must read "1 change,"
    // and none "0 changes,".
    EXPECT_NE(list.body.find(std::to_string(c.listed) + (c.listed == 1 ? " change," : " changes,")),
              std::string::npos);
  }
  // The filter is shown again in its fields.
  EXPECT_NE(server_->Get(jane_, "/history?who=%22marta%22").body.find("value=\"&quot;marta&quot;\""),
            std::string::npos);
}

TEST_F(HistoryPagesTest, PagesHoldFiftyEntriesEach) {
  // The text differs each time, so each write is a real change. With the two entries from SetUp
  // there are 52, which makes a page of 50 and a page of 2.
  for (int i = 0; i < 50; ++i)
    RecordChange(base_, "pat", "tovik-web", "Config/NOTE.TXT", "note " + std::to_string(i) + "\n");
  RawResponse first = server_->Get(jane_, "/history");
  EXPECT_EQ(Count(first.body, "<tr><td>"), 50u);
  EXPECT_NE(first.body.find("Page 1 of 2"), std::string::npos);
  EXPECT_NE(first.body.find(">Next page</a>"), std::string::npos);
  EXPECT_EQ(first.body.find(add_id_), std::string::npos);  // the oldest are on page 2
  // Empty `file` and `who` are what the filter form sends when nothing is typed in, and they must
  // not filter anything out.
  RawResponse second = server_->Get(jane_, "/history?file=&who=&page=2");
  EXPECT_EQ(Count(second.body, "<tr><td>"), 2u);
  EXPECT_NE(second.body.find(add_id_), std::string::npos);
  EXPECT_NE(second.body.find(">Previous page</a>"), std::string::npos);
  EXPECT_EQ(second.body.find("Next page"), std::string::npos);
  // Pages past the end show the last; the filter keeps to the pages' links.
  EXPECT_NE(server_->Get(jane_, "/history?page=99").body.find("Page 2 of 2"), std::string::npos);
  // "config" matches the Config/ path in all 52 entries, so there is still a second page to link
  // to. In the attribute the ampersands have to be written as &amp;.
  EXPECT_NE(server_->Get(jane_, "/history?file=config").body.find(
                "href=\"/history?file=config&amp;who=&amp;page=2\""),
            std::string::npos);
}

TEST_F(HistoryPagesTest, ShowsTheDiffAsTovikctlPrintsItWithTheRevertForm) {
  for (const std::string& id : {add_id_, set_id_}) {
    SCOPED_TRACE(id);
    auto shown = Ctl({"history", "show", id}, base_);
    ASSERT_EQ(shown.exit_code, 0) << shown.err;
    RawResponse page = server_->Get(jane_, "/history/" + id);
    ASSERT_EQ(page.status, 200);
    // The expected text is the command's own output, escaped, so the page and the command can't
    // drift apart unnoticed. The tags on both sides show that nothing is added or cut off.
    EXPECT_NE(page.body.find("<pre aria-label=\"Diff\">" + tovik::web::HtmlText(shown.out) +
                             "</pre>"),
              std::string::npos);
    EXPECT_NE(page.body.find("<form method=\"post\" action=\"/history/" + id + "/revert\">"),
              std::string::npos);
    // The form has to carry the session's own token, or the revert it posts would be answered with
    // 403.
    EXPECT_EQ(FormValue(page.body, "csrf"), jane_.csrf);
    EXPECT_NE(page.body.find("<label for=\"force\">Force</label>"), std::string::npos);
    EXPECT_NE(page.body.find("<button type=\"submit\">Revert</button>"), std::string::npos);
    EXPECT_NE(page.body.find("<a href=\"/history\">Back to the history</a>"), std::string::npos);
  }
}

TEST_F(HistoryPagesTest, RevertGivesBackEveryByteAndIsRecordedUnderTheAdministrator) {
  // The later change goes first. Taken the other way round, the add would be refused because the
  // set came after it.
  RawResponse reverted = Revert(set_id_);
  ASSERT_EQ(reverted.status, 200) << reverted.body;
  EXPECT_NE(reverted.body.find("<h1>Reverted " + set_id_ + "</h1>"), std::string::npos);
  EXPECT_NE(reverted.body.find("<li>Config/USERS.DAT</li>"), std::string::npos);
  EXPECT_EQ(SiteFiles(base_), after_add_);

  reverted = Revert(add_id_);
  ASSERT_EQ(reverted.status, 200) << reverted.body;
  // The mailbox the change made stays, and is named.
  EXPECT_NE(reverted.body.find("Left in place"), std::string::npos);
  // Every file as before the change, but the mailboxes (and their welcome messages) it
  // made, which a revert leaves.
  std::map<std::string, std::string> expected = before_add_;
  // emplace leaves a path alone that is already there, so mailboxes older than the change keep
  // their former bytes and just the new ones are added.
  for (const auto& [path, bytes] : after_add_)
    if (path.starts_with("Users/")) expected.emplace(path, bytes);
  // Assigned rather than emplaced: the file must be there and empty, whatever the earlier snapshot
  // held.
  expected["~reset.tmp"] = "";
  EXPECT_EQ(SiteFiles(base_), expected);

  auto listed = Ctl({"history", "--json"}, base_);
  auto entries = nlohmann::json::parse(listed.out);
  // A revert is itself recorded: two changes and two reverts make four, newest first, so entry 0
  // undid the add and entry 1 the set.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].at("who"), User() + " (web: jane)");
  EXPECT_EQ(entries[0].at("program"), "tovik-web revert " + add_id_);
  EXPECT_EQ(entries[1].at("program"), "tovik-web revert " + set_id_);
  std::vector<std::string> log = server_->log();
  // The log also holds lines about other requests, so one exact match anywhere in it is enough.
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& line) {
    return line == "revert: jane from 127.0.0.1: " + set_id_ + ": wrote Config/USERS.DAT";
  })) << testing::PrintToString(log);
}

TEST_F(HistoryPagesTest, RevertOverALaterChangeIsRefusedNamingIt) {
  // The same revert is tried without and with force. Both leave the site untouched, so the second
  // starts from the same state as the first.
  for (bool force : {false, true}) {
    SCOPED_TRACE(force);
    RawResponse refused = Revert(add_id_, force);
    EXPECT_EQ(refused.status, 409);
    EXPECT_NE(refused.body.find("<h1>Revert refused</h1>"), std::string::npos);
    // Forced, the lines both changes touched stay refused.
    if (!force) {
      EXPECT_NE(refused.body.find(set_id_), std::string::npos);
    }
    EXPECT_NE(refused.body.find("Nothing was written"), std::string::npos);
    EXPECT_EQ(SiteFiles(base_), after_set_);
  }
  // Another program's change is named as such.
  testing_support::WriteFile(base_ + "Config/USERS.DAT",
                             testing_support::ReadFile(base_ + "Config/USERS.DAT") + "\r\n");
  RawResponse refused = Revert(set_id_);
  EXPECT_EQ(refused.status, 409);
  EXPECT_NE(refused.body.find("changed by another program"), std::string::npos);
  // Neither the refusals nor the bytes written past the recorder have made an entry, so the two
  // from SetUp are still all there is.
  EXPECT_EQ(Ids(base_).size(), 2u);
}

TEST_F(HistoryPagesTest, WhileAnotherWriterHoldsTheLockTheRevertSaysSoAndWritesNothing) {
  platform::SiteLock held;
  // The test itself plays the other writer: it holds the site's lock from here until Release.
  ASSERT_TRUE(held.Acquire(base_, platform::SiteLock::Mode::kExclusive, 0));
  const auto started = std::chrono::steady_clock::now();
  RawResponse busy = Revert(set_id_);
  // The request may wait a little for the lock, but the browser must have its answer in under four
  // seconds.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
  EXPECT_EQ(busy.status, 503);
  EXPECT_EQ(busy.Header("Retry-After"), "2");
  EXPECT_NE(busy.body.find("Another program is changing the site"), std::string::npos);
  EXPECT_EQ(SiteFiles(base_), after_set_);
  held.Release();
  // The same request succeeds once the lock is free, so the lock alone was the reason for the 503.
  EXPECT_EQ(Revert(set_id_).status, 200);
}

TEST_F(HistoryPagesTest, RequestRules) {
  BrowserSession carl = server_->LogIn("carl", "carl-pw");
  ASSERT_FALSE(carl.cookie.empty());
  const std::string revert = "/history/" + set_id_ + "/revert";
  // Both sessions carry a valid administrator's cookie, so a refusal can come from the token
  // alone: missing in one, taken from another session in the other.
  BrowserSession no_token{jane_.cookie, ""};
  BrowserSession other_token{jane_.cookie, carl.csrf};
  // `as` points at sessions that live as long as the test. The cases fall into four groups: a bad
  // token or the wrong kind of user gives 403, a wrong method 405, and an identifier or path that
  // leads to no entry 404.
  struct Case {
    const char* what;
    std::string method, path;
    const BrowserSession* as;
    int status;
  } cases[] = {
      {"revert without the token", "POST", revert, &no_token, 403},
      {"revert with another session's token", "POST", revert, &other_token, 403},
      {"revert by an account holder", "POST", revert, &carl, 403},
      {"list by an account holder", "GET", "/history", &carl, 403},
      {"show by an account holder", "GET", "/history/" + set_id_, &carl, 403},
      {"revert by GET", "GET", revert, &jane_, 405},
      {"list by POST", "POST", "/history", &jane_, 405},
      {"malformed identifier", "GET", "/history/2026", &jane_, 404},
      {"unknown identifier", "GET", "/history/20000101-000000-000", &jane_, 404},
      {"unknown revert", "POST", "/history/20000101-000000-000/revert", &jane_, 404},
      {"a path out", "GET", "/history/../../etc/passwd", &jane_, 404},
      {"markup", "GET", "/history/%3Cscript%3Ealert(1)%3C%2Fscript%3E", &jane_, 404},
      {"a path below an entry", "GET", "/history/" + set_id_ + "/items", &jane_, 404},
      {"a look-alike path", "GET", "/historyx", &jane_, 404},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RawResponse r = c.method == "GET" ? server_->Get(*c.as, c.path) : server_->Post(*c.as, c.path, {});
    EXPECT_EQ(r.status, c.status);
    // The page for an unknown path must not give the path back as markup, which the encoded
    // <script> case would bring out.
    EXPECT_EQ(r.body.find("<script>"), std::string::npos);
    EXPECT_EQ(SiteFiles(base_), after_set_);
  }
  // Without a session the answer is a redirect to the login page rather than the 403 a logged-in
  // holder gets.
  RawResponse anonymous = server_->Get(BrowserSession{}, "/history");
  EXPECT_EQ(anonymous.status, 303);
  EXPECT_EQ(anonymous.Header("Location"), "/login");
  EXPECT_EQ(Ids(base_).size(), 2u);
}

TEST_F(HistoryPagesTest, WhatTheEntriesHoldIsShownAsText) {
  // Markup goes in at three places at once: the administrator's name, the program's name and the
  // bytes of the file, which reach the page through the diff.
  RecordChange(base_, kHostile, "<script>alert(2)</script>", "Config/NOTE.TXT",
               "<i>x</i> & \"y\"\n");
  RawResponse list = server_->Get(jane_, "/history");
  ASSERT_EQ(list.status, 200);
  const std::string id = Ids(base_).at(0);
  RawResponse shown = server_->Get(jane_, "/history/" + id);
  ASSERT_EQ(shown.status, 200);
  // The list and the entry's own page both show who and program, so both are checked. The file's
  // bytes are looked for in the entry's page alone.
  for (const RawResponse* page : {&list, &shown}) {
    EXPECT_EQ(page->body.find("<img"), std::string::npos);
    EXPECT_EQ(page->body.find("<script>"), std::string::npos);
    EXPECT_NE(page->body.find("(web: &lt;img src=x onerror=alert(1)&gt;)"), std::string::npos);
    EXPECT_NE(page->body.find("&lt;script&gt;alert(2)&lt;/script&gt;"), std::string::npos);
  }
  // The "+" is the diff's mark for an added line. It stands directly before the escaped text, so
  // the line is shown whole.
  EXPECT_NE(shown.body.find("+&lt;i&gt;x&lt;/i&gt; &amp; &quot;y&quot;"), std::string::npos);
  EXPECT_EQ(shown.body.find("<i>"), std::string::npos);
  // The filter finds it by the name as typed.
  EXPECT_EQ(Count(server_->Get(jane_, "/history?who=%3CIMG").body, "<tr><td>"), 1u);
}

}  // namespace
}  // namespace web_testing
