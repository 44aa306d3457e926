// The editing commands against the scripted window: the same clicks give the same
// bytes, only the changed pages' files are written, dry runs write nothing and print
// the diff the real run makes, refusals leave every file as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "admin/accounts/accounts_page.h"
#include "admin/accounts/alias_page.h"
#include "admin/core/admin_app.h"
#include "admin/options/general_page.h"
#include "admin/options/logging_page.h"
#include "admin/options/ports_page.h"
#include "admin/sheet/admin_pages.h"
#include "platform/settings_store.h"
#include "tests/support/temp_dir.h"
#include "tests/tovikctl/run_tovikctl.h"
#include "ui/scripted_ui.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::RunTovikctl;
using testing_support::TempDir;
using testing_support::WriteFile;
using Accounts = tovik::CPropPageAccounts;
using Aliases = tovik::CPropPageAlias;

struct Entry {
  bool dir = false;
  std::string bytes;
  std::int64_t mtime_ns = 0;
  bool operator==(const Entry&) const = default;
};
void PrintTo(const Entry& e, std::ostream* os) {
  *os << (e.dir ? "directory" : "file \"" + e.bytes + "\"") << " @" << e.mtime_ns;
}
using Tree = std::map<std::string, Entry>;  // by path relative to the base

Tree Snapshot(const std::string& base) {
  Tree t;
  for (auto it = fs::recursive_directory_iterator(base); it != fs::recursive_directory_iterator();
       ++it) {
    const auto& e = *it;
    // History/ is the record of the change, not the change: tests/history checks it.
    if (it.depth() == 0 && e.path().filename() == "History") {
      it.disable_recursion_pending();
      continue;
    }
    struct stat st;
    ::lstat(e.path().c_str(), &st);
    Entry x;
    x.dir = e.is_directory();
    if (!x.dir) x.bytes = ReadFile(e.path());
    x.mtime_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    t[fs::relative(e.path(), base).string()] = x;
  }
  return t;
}

void CopyTree(const std::string& from, const std::string& to) {
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// A site as the tools leave it, with two accounts (one with an update file waiting),
// an alias and two hosted domains (DOMAIN.DAT's lists turn round on every save, so a
// command that rewrote it would show).
void MakeSite(const std::string& base) {
  ASSERT_EQ(RunTovikctl({"apply", "--base", base, "--create"}).exit_code, 0);
  ASSERT_EQ(RunTovikctl({"user", "add", "alice", "--base", base, "--full-name", "Alice A",
                         "--password", "pa"})
                .exit_code,
            0);
  ASSERT_EQ(RunTovikctl({"user", "add", "bob", "--base", base, "--mail-store", "bobby"}).exit_code,
            0);
  ASSERT_EQ(RunTovikctl({"alias", "add", "postmaster", "alice", "--base", base}).exit_code, 0);
  WriteFile(base + "Config/DOMAIN.DAT",
            "[LocalHosts]\r\nHost1=one.example\r\nHost2=two.example\r\n\r\n[RemoteHosts]\r\n");
  WriteFile(base + "Users/bobby.upd", "ACCOUNT=bob\r\nFULLNAME=Bob From Update\r\n");
}

template <class P>
P& PageOf(ui::PropertySheet& sheet) {
  for (int i = 0; i < sheet.PageCount(); ++i)
    if (auto* p = dynamic_cast<P*>(&sheet.Page(i))) return *p;
  throw std::logic_error("no page");
}

// The window: the sheet opened on `base`, the clicks made, OK pressed.
void RunWindow(const std::string& base, const std::function<void(ui::PropertySheet&)>& clicks) {
  ui::ScriptedUi ui;
  auto store = platform::OpenMemoryStore();
  store->SetString(tovik::kRegistrySection, tovik::kRegistryValue, base);
  tovik::AdminApp app(ui, *store, tovik::CreateAdminPages());
  ui.OnSheet([&](ui::PropertySheet& sheet) {
    clicks(sheet);
    sheet.PressOK();
  });
  ASSERT_TRUE(app.Run());
}

int Row(Accounts& page, const std::string& login) {
  const auto& a = page.accounts();
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].login_name == login) return static_cast<int>(i);
  return -1;
}

struct VerbCase {
  const char* name;
  std::vector<std::string> args;                   // after the command, before --base
  std::function<void(ui::PropertySheet&)> clicks;  // the same edit in the window
  std::vector<std::string> written;                // prefixes of the paths it may write
};

std::vector<VerbCase> VerbCases() {
  return {
      {"user add",
       {"user", "add", "carol", "--full-name", "Carol King", "--password", "pw", "--forward", "yes",
        "--forward-to", "c@example.org", "--print-queue", "Q1"},
       [](ui::PropertySheet& s) {
         auto& p = PageOf<Accounts>(s);
         s.SetActivePage(&p);
         p.UserTypeText(Accounts::kIdLoginName, "carol");
         p.UserClick(Accounts::kIdAdd);
         p.UserTypeText(Accounts::kIdFullName, "Carol King");
         p.UserTypeText(Accounts::kIdPassword, "pw");
         p.UserClick(Accounts::kIdForwarding);
         p.UserTypeText(Accounts::kIdForwardTo, "c@example.org");
         p.UserTypeText(Accounts::kIdPrintQueue, "Q1");
         p.UserClick(Accounts::kIdSet);
       },
       {"Config/USERS.DAT", "Users/"}},
      {"user set",
       {"user", "set", "ALICE", "--enabled", "no", "--notify", "yes", "--notify-name", "AL",
        "--mail-store", "alice2"},
       [](ui::PropertySheet& s) {
         auto& p = PageOf<Accounts>(s);
         s.SetActivePage(&p);
         p.UserSelectRows(Accounts::kIdList, {Row(p, "alice")});
         p.UserClick(Accounts::kIdEnabled);
         p.UserTypeText(Accounts::kIdMailStore, "alice2");
         p.UserClick(Accounts::kIdNetNotify);
         p.UserTypeText(Accounts::kIdNotifyName, "AL");
         p.UserClick(Accounts::kIdSet);
       },
       {"Config/USERS.DAT", "Users/"}},
      {"user remove",
       {"user", "remove", "bob", "alice"},
       [](ui::PropertySheet& s) {
         auto& p = PageOf<Accounts>(s);
         s.SetActivePage(&p);
         p.UserSelectRows(Accounts::kIdList, {Row(p, "alice"), Row(p, "bob")});
         p.UserClick(Accounts::kIdRemove);
       },
       {"Config/USERS.DAT", "Users/"}},
      {"alias add",
       {"alias", "add", "sales", "bob"},
       [](ui::PropertySheet& s) {
         auto& p = PageOf<Aliases>(s);
         s.SetActivePage(&p);
         p.UserTypeText(Aliases::kIdNewAlias, "sales");
         p.UserClick(Aliases::kIdAdd);
         p.UserTypeText(Aliases::kIdName, "bob");
         p.UserClick(Aliases::kIdSet);
       },
       {"Config/ALIAS.DAT"}},
      {"alias remove",
       {"alias", "remove", "PostMaster"},
       [](ui::PropertySheet& s) {
         auto& p = PageOf<Aliases>(s);
         s.SetActivePage(&p);
         p.UserSelectRows(Aliases::kIdList, {0});
         p.UserClick(Aliases::kIdRemove);
       },
       {"Config/ALIAS.DAT"}},
      {"option set",
       {"option", "set", "pop_in=2525", "LogLevel=Verbose", "PostMasterLocation=Remote",
        "HouseKeeping=4", "CreateWelcome=No"},
       [](ui::PropertySheet& s) {
         auto& ports = PageOf<tovik::CPropPagePorts>(s);
         s.SetActivePage(&ports);
         ports.UserTypeText(tovik::CPropPagePorts::kIdPopIn, "2525");
         auto& logging = PageOf<tovik::CPropPageLogging>(s);
         s.SetActivePage(&logging);
         logging.UserClick(tovik::CPropPageLogging::kIdVerbose);
         auto& general = PageOf<tovik::CPropPageGeneral>(s);
         s.SetActivePage(&general);
         general.UserClick(tovik::CPropPageGeneral::kIdPostMasterRemote);
         general.UserSelectEntry(tovik::CPropPageGeneral::kIdTidyUpHour, 4);
         auto& accounts = PageOf<Accounts>(s);
         s.SetActivePage(&accounts);
         accounts.UserClick(Accounts::kIdCreateWelcome);
       },
       {"Config/TOVIK.DAT"}},
  };
}

bool Written(const std::string& path, const std::vector<std::string>& prefixes) {
  if (path == tovik::kResetMarkerFile) return true;
  for (const auto& p : prefixes)
    if (path.rfind(p, 0) == 0) return true;
  return false;
}

std::vector<std::string> With(std::vector<std::string> args, const std::string& base,
                              bool dry_run = false) {
  args.push_back("--base");
  args.push_back(base);
  if (dry_run) args.push_back("--dry-run");
  return args;
}

// The files a verb writes are the window's bytes; every other file keeps its bytes and
// its modification time.
TEST(TovikctlVerbs, WriteWhatTheWindowWritesForTheirPagesOnly) {
  TempDir site;
  MakeSite(site.path());
  for (const auto& c : VerbCases()) {
    SCOPED_TRACE(c.name);
    TempDir window, command;
    CopyTree(site.path(), window.path());
    CopyTree(site.path(), command.path());
    const Tree before = Snapshot(command.path());
    RunWindow(window.path(), c.clicks);
    auto r = RunTovikctl(With(c.args, command.path()));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    const Tree by_window = Snapshot(window.path());
    const Tree by_command = Snapshot(command.path());
    std::set<std::string> paths;
    for (const Tree* t : {&before, &by_window, &by_command})
      for (const auto& [p, e] : *t) paths.insert(p);
    bool some_change = false;
    for (const auto& p : paths) {
      auto in = [&](const Tree& t) { return t.count(p) ? t.at(p) : Entry{true, "<absent>", -1}; };
      Entry got = in(by_command);
      if (Written(p, c.written)) {
        Entry want = in(by_window);
        EXPECT_EQ(got.dir, want.dir) << p;
        EXPECT_EQ(got.bytes, want.bytes) << p;
        some_change |= !(got == in(before));
      } else if (got.dir) {
        EXPECT_TRUE(in(before).dir) << p;  // a directory's time moves with its files
      } else {
        EXPECT_EQ(got, in(before)) << p;
      }
    }
    EXPECT_TRUE(some_change);
    // The window did rewrite DOMAIN.DAT (its lists turned round): the command did not.
    EXPECT_NE(by_window.at("Config/DOMAIN.DAT").bytes, before.at("Config/DOMAIN.DAT").bytes);
  }
}

// What `diff -u` says between the trees, in the dry run's form.
std::string ExpectedDiff(const std::string& before_dir, const Tree& before,
                         const std::string& after_dir, const Tree& after) {
  std::set<std::string> paths;
  for (const Tree* t : {&before, &after})
    for (const auto& [p, e] : *t) paths.insert(p);
  std::string out;
  for (const auto& p : paths) {
    bool was = before.count(p), is = after.count(p);
    if (is && after.at(p).dir) {
      if (!was) out += "new directory b/" + p + "/\n";
      continue;
    }
    if (was && is && before.at(p).bytes == after.at(p).bytes) continue;
    std::string from = was ? "a/" + p : "/dev/null";
    std::string to = is ? "b/" + p : "/dev/null";
    std::string command = "diff -u --label " + from + " --label " + to + " " +
                          (was ? before_dir + p : "/dev/null") + " " +
                          (is ? after_dir + p : "/dev/null");
    FILE* pipe = ::popen(command.c_str(), "r");
    char buf[4096];
    size_t n;
    std::string d;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) d.append(buf, n);
    ::pclose(pipe);
    if (d.empty()) d = "--- " + from + "\n+++ " + to + "\n";  // an empty new file
    out += d;
  }
  return out;
}

// A dry run leaves the whole tree as it was, modification times included, and prints
// the diff of what the real run then changes.
TEST(TovikctlDryRun, WritesNothingAndPrintsTheRealRunsDiff) {
  if (std::system("diff --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no diff program";
  TempDir site;
  MakeSite(site.path());
  TempDir exported;
  {
    TempDir other;
    ASSERT_EQ(RunTovikctl({"apply", "--base", other.path(), "--create"}).exit_code, 0);
    ASSERT_EQ(RunTovikctl({"user", "add", "zed", "--base", other.path()}).exit_code, 0);
    ASSERT_EQ(RunTovikctl({"alias", "add", "x", "zed", "--base", other.path()}).exit_code, 0);
    ASSERT_EQ(RunTovikctl({"export", "--base", other.path(), "--output", exported / "doc.json"})
                  .exit_code,
              0);
  }
  std::vector<std::vector<std::string>> commands;
  for (const auto& c : VerbCases()) commands.push_back(c.args);
  commands.push_back({"import", exported / "doc.json"});
  commands.push_back({"apply"});
  for (const auto& args : commands) {
    SCOPED_TRACE(args[0] + " " + (args.size() > 1 ? args[1] : ""));
    TempDir dry, real;
    CopyTree(site.path(), dry.path());
    CopyTree(site.path(), real.path());
    const Tree before = Snapshot(dry.path());
    auto d = RunTovikctl(With(args, dry.path(), true));
    EXPECT_EQ(d.exit_code, 0) << d.err;
    EXPECT_EQ(Snapshot(dry.path()), before);
    ASSERT_EQ(RunTovikctl(With(args, real.path())).exit_code, 0);
    EXPECT_EQ(d.out, ExpectedDiff(dry.path(), before, real.path(), Snapshot(real.path())));
    EXPECT_NE(d.out, "");
  }
  // A new site: every directory and file that apply --create would make.
  TempDir parent;
  std::string fresh = parent / "new", made = parent / "made";
  auto d = RunTovikctl({"apply", "--base", fresh, "--create", "--dry-run"});
  EXPECT_EQ(d.exit_code, 0);
  EXPECT_FALSE(fs::exists(fresh));
  ASSERT_EQ(RunTovikctl({"apply", "--base", made, "--create"}).exit_code, 0);
  std::string expected =
      "new directory b/\n" + ExpectedDiff(fresh + "/", {}, made + "/", Snapshot(made));
  EXPECT_EQ(d.out, expected);
}

struct Refusal {
  std::vector<std::string> args;
  int exit_code;
  std::string message;  // a line of standard error
  std::string input = {};
};

// Refused commands name the reason and leave every file, and its time, as it was.
TEST(TovikctlRefusals, ExitWithTheMessageAndWriteNothing) {
  TempDir site;
  MakeSite(site.path());
  const std::string doc = R"({"format": "tovik-configuration", "version": 1, )";
  const Refusal cases[] = {
      {{"user", "add", "ALICE"}, 1, "User Accounts: An account named ALICE already exists.\n"},
      {{"user", "add", "dave", "--mail-store", "../up"},
       1,
       "Mailbox Directory Refused: The mailbox directory \"../up\" of account dave is not a plain"},
      {{"user", "add", "da\rve"},
       1,
       "User Accounts: The login name must not hold CR, LF or NUL.\n"},
      {{"user", "add", "dave", "--full-name", "x\ny"},
       1,
       "User Accounts: The full name must not hold"},
      {{"user", "set", "nobody"}, 1, "User Accounts: There is no account named nobody.\n"},
      {{"user", "remove", "bob", "nobody"},
       1,
       "User Accounts: There is no account named nobody.\n"},
      {{"alias", "add", "POSTMASTER", "bob"},
       1,
       "Aliasing: The alias POSTMASTER already exists.\n"},
      {{"alias", "remove", "nothing"}, 1, "Aliasing: There is no alias nothing.\n"},
      {{"option", "set", "POP_In=70000"},
       1,
       "TCP Ports / Connections: Please enter an integer between 0 and 65535.\n"},
      {{"option", "set", "MaxPOPWorkers=0", "POP_In=10"},
       1,
       "TCP Ports / Connections: Please enter an integer between 1 and 100.\n"},
      {{"option", "set", "NoSuchKey=1"}, 1, "option: unknown option key 'NoSuchKey'\n"},
      {{"option", "set", "LogLevel=Loud"},
       1,
       "Logging: LogLevel takes one of None, Limited, Information, Verbose, Diagnostic.\n"},
      {{"option", "set", "LogTime=maybe"}, 1, "Logging: LogTime takes Yes or No.\n"},
      {{"import", "-"}, 1, "parse error at line 2, column 1", "{\"format\": \n}"},
      {{"import", "-"},
       1,
       "users[0]: unknown key 'shoe'\n",
       doc + R"("users": [{"login": "x", "shoe": 1}]})"},
      {{"import", "-"}, 1, "document: unknown key 'domainz'\n", doc + R"("domainz": []})"},
      {{"import", "-"},
       1,
       "settings.Nope: unknown key 'Nope'\n",
       doc + R"("settings": {"Nope": "1"}})"},
      {{"import", "-"},
       1,
       "users[1].mail_store: Mailbox Directory Refused: ",
       doc + R"("users": [{"login": "x"}, {"login": "y", "mail_store": "a/b"}]})"},
      {{"import", "-"},
       1,
       "users[1].login: an account named X is given twice\n",
       doc + R"("users": [{"login": "x"}, {"login": "X"}]})"},
      {{"import", "-"},
       1,
       "import: refused at settings.SMTP_In\n",
       doc + R"("settings": {"SMTP_In": "-5"}})"},
      {{"import", "-"}, 1, "format: expected \"tovik-configuration\"\n", R"({"version": 1})"},
      {{"import", "-"},
       1,
       "Illegal Criteria: Two asterisk characters together is not a valid rule possibility\n"
       "import: refused at replacement_rules[1].criteria\n",
       doc + R"("replacement_rules": [{"criteria": "a*", "replacement": "b"},
                                     {"criteria": "x**y", "replacement": "z"}]})"},
      {{"import", "-"},
       1,
       "domains.hosted[1].name: A.example is given twice\n",
       doc +
           R"("domains": {"hosted": [{"name": "a.example", "enabled": true, "unknown_recipients": "discard"},
                                       {"name": "A.example", "enabled": true, "unknown_recipients": "discard"}],
                            "remote": []}})"},
      {{"import", "-"},
       1,
       "domains.remote[0].unknown_recipients: expected \"forward\" or \"discard\"\n",
       doc +
           R"("domains": {"hosted": [], "remote": [{"name": "r", "enabled": true, "destination": "",
                            "local_lookup": false, "unknown_recipients": "bounce", "forward_to": ""}]}})"},
      {{"import", "-"},
       1,
       "schedule.times[0].time: expected HH:MM, a minute that ends in 0 or 5\n",
       doc +
           R"("schedule": {"process_local_every": 1, "inbound_pop": "polled", "process_remote_every": 1,
                             "pop_with_smtp_connect": true, "outbound_smtp": "scheduled",
                             "max_waiting_mail": 1, "max_mail_age": 1,
                             "times": [{"day": "Monday", "time": "08:07"}]}})"},
      {{"import", "-"},
       1,
       "autocc[0].recipients[1]: A@x is given twice\n",
       doc + R"("autocc": [{"address": "l@x", "recipients": ["a@x", "A@x"], "mailing_list": false,
                           "incoming_internet_mail": false, "local_mail": false}]})"},
      {{"import", "-"},
       1,
       "Input Error: Your subject line may be up to 255 characters in length\n"
       "import: refused at responders[0]\n",
       doc + R"("responders": [{"address": "r@x", "subject": ")" + std::string(256, 's') +
           R"(", "message_file": "", "reply_to": "", "subscribe_list": "", "unsubscribe_list": "",
              "attachments": []}]})"},
      {{"import", "-"},
       1,
       "connectors.pop[0]: give either 'password' or 'password_stored'\n",
       doc +
           R"("connectors": {"pop": [{"host": "h", "enabled": true, "user_name": "", "delete_after_download": true,
                "use_last": false, "enforce_max": false, "max_message_kb": 0, "directive": "forward",
                "local_mailbox": "", "forward_to": ""}], "outbound": {}}})"},
      {{"import", "-"},
       1,
       "parsing_rules: missing key 'source'\n",
       doc + R"("parsing_rules": {"destination": []}})"},
      {{"user", "add"}, 2, "tovikctl user: add needs exactly one LOGIN\n"},
      {{"user", "add", "x", "--enabled", "maybe"}, 2, "tovikctl user: --enabled takes yes or no\n"},
      {{"user", "add", "x", "--bogus"}, 2, "tovikctl user: unknown argument '--bogus'\n"},
      {{"alias", "add", "x"}, 2, "tovikctl alias: add needs ALIAS and ADDRESS\n"},
      {{"option", "set", "novalue"}, 2, "tovikctl option: expected KEY=VALUE, got 'novalue'\n"},
      {{"export", "--output"}, 2, "tovikctl export: --output needs a value\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : "") + " " +
                 (c.args.size() > 2 ? c.args[2] : ""));
    const Tree before = Snapshot(site.path());
    auto r = RunTovikctl(With(c.args, site.path()), c.input);
    EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Snapshot(site.path()), before);
    // The dry run of a refused command says the same and prints no diff.
    if (c.exit_code == 1) {
      auto d = RunTovikctl(With(c.args, site.path(), true), c.input);
      EXPECT_EQ(d.exit_code, 1);
      EXPECT_EQ(d.out, "");
    }
  }
}

// A list file whose reading was cut short by an over-long line is kept at OK: a command
// that would change it is refused instead of reporting a change that is not saved.
TEST(TovikctlRefusals, ListsReadOnlyInPartAreNotChanged) {
  TempDir site;
  MakeSite(site.path());
  const std::string long_line = std::string(1100, 'x') + "\r\n";
  WriteFile(site / "Config/USERS.DAT", ReadFile(site / "Config/USERS.DAT") + long_line);
  WriteFile(site / "Config/ALIAS.DAT", ReadFile(site / "Config/ALIAS.DAT") + long_line);
  const Tree before = Snapshot(site.path());
  for (const std::vector<std::string>& args : {std::vector<std::string>{"user", "add", "carl"},
                                               {"user", "remove", "bob"},
                                               {"alias", "add", "a", "b"},
                                               {"alias", "remove", "postmaster"}}) {
    auto r = RunTovikctl(With(args, site.path()));
    EXPECT_EQ(r.exit_code, 1) << args[0] << " " << args[1];
    EXPECT_NE(r.err.find("was not read whole"), std::string::npos) << r.err;
    EXPECT_EQ(Snapshot(site.path()), before);
  }
}

// Commands that change nothing write nothing, not even ~reset.tmp.
TEST(TovikctlVerbs, NoChangeWritesNothing) {
  TempDir site;
  MakeSite(site.path());
  ASSERT_EQ(RunTovikctl({"apply", "--base", site.path()}).exit_code, 0);  // update file merged
  const Tree before = Snapshot(site.path());
  const std::vector<std::vector<std::string>> cases = {
      {"user", "set", "alice", "--full-name", "Alice A"},
      {"option", "set", "POP_In=110", "loglevel=information"},
      {"user", "list"},
      {"alias", "list", "--json"},
      {"option", "list"},
      {"export"},
  };
  for (const auto& args : cases) {
    auto r = RunTovikctl(With(args, site.path()));
    EXPECT_EQ(r.exit_code, 0) << args[0] << r.err;
    EXPECT_EQ(Snapshot(site.path()), before) << args[0] << " " << args[1];
  }
}

TEST(TovikctlLists, PrintEveryFieldButPasswords) {
  TempDir site;
  MakeSite(site.path());
  auto r = RunTovikctl({"user", "list", "--base", site.path()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The update file is merged as the page merges it when it is set up.
  EXPECT_EQ(r.out,
            "alice\tAlice A\talice\tyes\tno\tno\t\tno\t\tno\t\n"
            "bob\tBob From Update\tbobby\tyes\tno\tno\t\tno\t\tno\t\n");
  auto j =
      nlohmann::json::parse(RunTovikctl({"user", "list", "--base", site.path(), "--json"}).out);
  ASSERT_EQ(j.size(), 2u);
  EXPECT_EQ(j[1]["mail_store"], "bobby");
  EXPECT_EQ(j[0]["enabled"], true);
  EXPECT_FALSE(j[0].contains("password"));
  EXPECT_FALSE(j[0].contains("password_stored"));
  EXPECT_EQ(RunTovikctl({"alias", "list", "--base", site.path()}).out, "postmaster\talice\n");
  auto o =
      nlohmann::json::parse(RunTovikctl({"option", "list", "--base", site.path(), "--json"}).out);
  EXPECT_EQ(o["POP_In"], "110");
  EXPECT_EQ(o["LogLevel"], "Information");
  EXPECT_FALSE(o.contains("DefaultPassword"));
}

TEST(TovikctlPassword, FromStandardInputAsOnTheCommandLine) {
  TempDir a, b;
  for (const auto* d : {&a, &b})
    ASSERT_EQ(RunTovikctl({"apply", "--base", d->path(), "--create"}).exit_code, 0);
  ASSERT_EQ(
      RunTovikctl({"user", "add", "eve", "--base", a.path(), "--password", "s3cret"}).exit_code, 0);
  ASSERT_EQ(RunTovikctl({"user", "add", "eve", "--base", b.path(), "--password", "-"}, "s3cret\n")
                .exit_code,
            0);
  EXPECT_EQ(ReadFile(a / "Config/USERS.DAT"), ReadFile(b / "Config/USERS.DAT"));
  EXPECT_EQ(ReadFile(a / "Config/USERS.DAT").find("s3cret"), std::string::npos);
}

// Export, import into a new site: the Config files are those the first site gets from
// its next apply; the import of a site's own export changes nothing.
TEST(TovikctlRoundTrip, ExportImportGivesTheSameConfigFiles) {
  TempDir first, second, out;
  MakeSite(first.path());
  ASSERT_EQ(RunTovikctl({"user", "add", "Zoe.Q", "--base", first.path(), "--keep-copy", "yes",
                         "--user-update", "yes", "--full-name", "Zo\xe9"})
                .exit_code,
            0);
  ASSERT_EQ(RunTovikctl({"alias", "add", "abuse", "Zoe.Q", "--base", first.path()}).exit_code, 0);
  auto parts = RunTovikctl({"import", "-", "--base", first.path()}, R"({
      "format": "tovik-configuration", "version": 1,
      "parsing_rules": {"destination": ["TO:", "CC:"], "source": ["FROM:"]},
      "replacement_rules": [{"criteria": "*@old.example", "replacement": "%1@new.example"},
                            {"criteria": "a@b", "replacement": "c@d"}],
      "domains": {"hosted": [{"name": "one.example", "enabled": true, "unknown_recipients": "discard"},
                             {"name": "two.example", "enabled": false, "unknown_recipients": "postmaster"}],
                  "remote": [{"name": "far.example", "enabled": true, "destination": "mx.far.example",
                              "local_lookup": true, "unknown_recipients": "forward",
                              "forward_to": "pm@far.example"}]},
      "schedule": {"process_local_every": 2, "inbound_pop": "scheduled", "process_remote_every": 30,
                   "pop_with_smtp_connect": false, "outbound_smtp": "messages_waiting",
                   "max_waiting_mail": 5, "max_mail_age": 20,
                   "times": [{"day": "Monday", "time": "08:05"}, {"day": "Friday", "time": "17:30"}]},
      "autocc": [{"address": "all@example.org", "recipients": ["a@example.org", "b@example.org"],
                  "mailing_list": true, "incoming_internet_mail": true, "local_mail": false}],
      "connectors": {"pop": [{"host": "pop.example.org", "enabled": true, "user_name": "joe",
                              "password": "secret", "delete_after_download": false, "use_last": true,
                              "enforce_max": true, "max_message_kb": 500, "directive": "mailbox",
                              "local_mailbox": "joe", "forward_to": ""}],
                     "outbound": {"pre_ping": true, "pre_ping_timeout": "5", "define_pre_ping_host": false,
                                  "pre_ping_host": "", "enforce_max_out": false, "max_out_kb": "0",
                                  "requeue_interval": "30", "requeue_frequency": "12",
                                  "destination": "routed", "destination_host": "relay.example.org"}},
      "responders": [{"address": "info@example.org", "subject": "Thanks", "message_file": "VOL:INFO.TXT",
                      "reply_to": "noreply@example.org", "subscribe_list": "all@example.org",
                      "unsubscribe_list": "", "attachments": ["VOL:A.PDF", "VOL:B.PDF"]}]})");
  ASSERT_EQ(parts.exit_code, 0) << parts.err;
  EXPECT_NE(ReadFile(first / "Config/SCHEDULE.DAT").find("ProcessAt=Mo 08:05\r\n"),
            std::string::npos);
  EXPECT_NE(ReadFile(first / "Config/AUTOCC.DAT").find("Recipient0=b@example.org\r\n"),
            std::string::npos);
  // The POP password is stored in its encoded form, never in the clear.
  EXPECT_EQ(ReadFile(first / "Config/CONNECT.DAT").find("secret"), std::string::npos);
  EXPECT_NE(ReadFile(first / "Config/RESPOND.DAT").find("AttachFile0=VOL:B.PDF\r\n"),
            std::string::npos);
  EXPECT_EQ(ReadFile(first / "Config/REPLACE.DAT"),
            "[Replace]\r\n*@old.example=%1@new.example\r\na@b=c@d\r\n");
  ASSERT_EQ(RunTovikctl({"option", "set", "PrimaryDomain=example.org", "DefaultPassword=dflt",
                         "LogLevel=Diagnostic", "IP_Binding=Manual", "IP_Address=10.0.0.1",
                         "--base", first.path()})
                .exit_code,
            0);
  auto e = RunTovikctl({"export", "--base", first.path(), "--output", out / "site.json"});
  ASSERT_EQ(e.exit_code, 0) << e.err;
  struct stat st;
  ASSERT_EQ(::stat((out / "site.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  auto doc = nlohmann::json::parse(ReadFile(out / "site.json"));
  EXPECT_EQ(doc["format"], "tovik-configuration");
  EXPECT_EQ(doc["users"][2]["full_name"], "Zo\xc3\xa9");
  EXPECT_EQ(doc["users"][2]["password_stored"].get<std::string>().size(), 16u);

  // The documented schema names every key the export writes, and only those.
  auto schema = nlohmann::json::parse(
      ReadFile(std::string(TOVIK_TEST_SOURCE_DIR) + "/docs/configuration-document.schema.json"));
  EXPECT_EQ(schema["properties"]["settings"]["properties"].size(), doc["settings"].size());
  for (const auto& [key, value] : doc["settings"].items())
    EXPECT_TRUE(schema["properties"]["settings"]["properties"].contains(key)) << key;
  for (const auto& [key, value] : doc["users"][0].items())
    EXPECT_TRUE(schema["$defs"]["account"]["properties"].contains(key)) << key;
  for (const auto& [key, value] : doc["domains"]["remote"][0].items())
    EXPECT_TRUE(schema["$defs"]["remote_domain"]["properties"].contains(key)) << key;
  for (const auto& [key, value] : doc["schedule"].items())
    EXPECT_TRUE(schema["properties"]["schedule"]["properties"].contains(key)) << key;
  for (const auto& [key, value] : doc["autocc"][0].items())
    EXPECT_TRUE(schema["properties"]["autocc"]["items"]["properties"].contains(key)) << key;
  for (const auto& [key, value] : doc["connectors"]["pop"][0].items())
    EXPECT_TRUE(schema["$defs"]["pop_connector"]["properties"].contains(key)) << key;
  for (const auto& [key, value] : doc["connectors"]["outbound"].items())
    EXPECT_TRUE(
        schema["properties"]["connectors"]["properties"]["outbound"]["properties"].contains(key))
        << key;
  for (const auto& [key, value] : doc["responders"][0].items())
    EXPECT_TRUE(schema["properties"]["responders"]["items"]["properties"].contains(key)) << key;
  EXPECT_EQ(doc["connectors"]["pop"][0]["password_stored"].get<std::string>().size(), 16u);
  for (const auto& [key, value] : doc["domains"]["hosted"][0].items())
    EXPECT_TRUE(schema["$defs"]["hosted_domain"]["properties"].contains(key)) << key;
  for (const auto& [key, value] : doc.items())
    EXPECT_TRUE(schema["properties"].contains(key)) << key;

  // Its own export: nothing to change.
  const Tree before = Snapshot(first.path());
  auto same = RunTovikctl({"import", out / "site.json", "--base", first.path(), "--dry-run"});
  EXPECT_EQ(same.exit_code, 0) << same.err;
  EXPECT_EQ(same.out, "");
  EXPECT_EQ(Snapshot(first.path()), before);

  ASSERT_EQ(RunTovikctl({"apply", "--base", second.path(), "--create"}).exit_code, 0);
  auto i = RunTovikctl({"import", "-", "--base", second.path()}, ReadFile(out / "site.json"));
  ASSERT_EQ(i.exit_code, 0) << i.err;
  ASSERT_EQ(RunTovikctl({"apply", "--base", first.path()}).exit_code, 0);
  for (const auto& f : fs::directory_iterator(first / "Config")) {
    std::string name = f.path().filename().string();
    EXPECT_EQ(ReadFile(f.path()), ReadFile(second / ("Config/" + name))) << name;
  }
  // A plain password in the document is encoded as the page encodes it.
  auto plain = RunTovikctl({"import", "-", "--base", second.path()},
                           R"({"format": "tovik-configuration", "version": 1,
                               "users": [{"login": "alice", "password": "pa"}]})");
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  EXPECT_EQ(
      nlohmann::json::parse(
          RunTovikctl({"export", "--base", second.path()}).out)["users"][0]["password_stored"],
      doc["users"][0]["password_stored"]);
  EXPECT_EQ(
      nlohmann::json::parse(RunTovikctl({"user", "list", "--base", second.path(), "--json"}).out)
          .size(),
      1u);
}

TEST(TovikctlVerbs, HelpForEveryForm) {
  for (const char* cmd : {"user", "alias", "option", "export", "import"}) {
    auto r = RunTovikctl({cmd, "--help"});
    EXPECT_EQ(r.exit_code, 0) << cmd;
    EXPECT_NE(r.out.find(std::string("usage: tovikctl ") + cmd), std::string::npos);
  }
  auto r = RunTovikctl({"apply", "--help"});
  EXPECT_NE(r.out.find("--dry-run"), std::string::npos);
}

}  // namespace
