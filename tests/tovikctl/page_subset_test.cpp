// An editing command sets up only the pages it reads or changes: on a site where every
// file is present (update files and Subscrbe.dat waiting, TOVIK.DAT with settings of
// every page), the edit made through those pages writes the same bytes, prints the same
// dry-run diff and exits the same as the edit made with every page set up.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "admin/script/account_edits.h"
#include "admin/script/alias_edits.h"
#include "admin/script/option_keys.h"
#include "admin/script/site_document.h"
#include "admin/script/site_edit.h"
#include "tests/support/temp_dir.h"
#include "tests/tovikctl/site_tree.h"

namespace {

namespace ts = tovik::script;
using Json = nlohmann::ordered_json;
using testing_support::SnapshotTree;
using testing_support::TempDir;
using testing_support::WriteFile;

// Gives nearly every section at least one entry, so that a page wrongly left out of an edit has
// something to lose. The cases below depend on some of it: accounts al and bob, alias a1, and
// LogLevel and CreateWelcome with values other than those they set.
const char* const kDocument = R"({"format": "tovik-configuration", "version": 1,
  "settings": {"LogLevel": "Limited", "POP_In": "1110", "PrimaryDomain": "site.example",
               "CreateWelcome": "No", "WelcomeFile": "welcome.txt", "DefaultPassword": "dp",
               "WrapLines": "Yes", "NotifyConnections": "7", "TCPPacketSize": "2048"},
  "users": [{"login": "al", "mail_store": "aldir", "password": "pa"},
            {"login": "bob", "full_name": "Bob B", "mail_store": "bobdir", "password": "pb"}],
  "aliases": [{"alias": "a1", "address": "bob"}, {"alias": "a2", "address": "al"}],
  "autocc": [{"address": "list@x", "recipients": ["r1", "r2"], "mailing_list": true,
              "incoming_internet_mail": true, "local_mail": false}],
  "responders": [{"address": "resp@x", "subject": "S", "message_file": "m.txt",
                  "reply_to": "rt", "subscribe_list": "list@x", "unsubscribe_list": "list@x",
                  "attachments": ["a.txt"]}],
  "parsing_rules": {"destination": ["To", "Cc"], "source": ["From"]},
  "connectors": {"pop": [{"host": "pop.x", "enabled": false, "user_name": "u",
                          "password_stored": "ABCDEF", "delete_after_download": false,
                          "use_last": true, "enforce_max": true, "max_message_kb": 42,
                          "directive": "forward", "local_mailbox": "lb", "forward_to": "ft"}],
                 "outbound": {"pre_ping": true, "pre_ping_timeout": "5",
                              "define_pre_ping_host": true, "pre_ping_host": "h",
                              "enforce_max_out": true, "max_out_kb": "77",
                              "requeue_interval": "30", "requeue_frequency": "12",
                              "destination": "routed", "destination_host": "relay"}},
  "domains": {"hosted": [{"name": "one.example", "enabled": true,
                          "unknown_recipients": "discard"},
                         {"name": "two.example", "enabled": true,
                          "unknown_recipients": "discard"}], "remote": []},
  "schedule": {"process_local_every": 5, "inbound_pop": "polled", "process_remote_every": 30,
               "pop_with_smtp_connect": false, "outbound_smtp": "message_age",
               "max_waiting_mail": 10, "max_mail_age": 20,
               "times": [{"day": "Monday", "time": "10:05"}]},
  "replacement_rules": [{"criteria": "*@a", "replacement": "b"}]})";

// Every file of a site, each holding entries, with an update file and a subscription
// request waiting to be merged by the pages that read them.
ts::SiteOptions On(const std::string& base) {
  // Everything but the base keeps its default; callers switch on what they need, such as create or
  // dry_run.
  ts::SiteOptions options;
  options.base = base;
  return options;
}

// The base must end in '/', because file names are appended to it directly. The site is created
// first, then filled through the same import code the tool uses.
void MakeSite(const std::string& base) {
  ts::SiteOptions create = On(base);
  create.create = true;
  ASSERT_EQ(ts::RunSiteApply(create), 0);
  // ordered_json keeps the keys in the order they are written.
  Json doc = Json::parse(kDocument);
  ASSERT_EQ(ts::RunSiteEdit(On(base), [&](ts::SiteEdit& s) { return ts::ImportDocument(s, doc); }),
            0);
  // Both waiting files are written last and by hand, after the import, so that no page has had a
  // chance to merge them yet. The update file is named after bob's mail store, not his login, and
  // carries a full name unlike the one in the document.
  WriteFile(base + "Users/bobdir.upd", "ACCOUNT=bob\r\nFULLNAME=Bob From Update\r\n");
  // list@x is the mailing list from the autocc section, and the member is not yet among its
  // recipients.
  WriteFile(base + "Config/Subscrbe.dat", "[Subscribe]\r\nlist@x=new@member\r\n");
}

using Edit = std::function<bool(ts::SiteEdit&)>;

// One edit, to be run twice on equal sites: once with every page and once with just the pages
// listed here.
struct SubsetCase {
  const char* name;
  Edit edit;
  ts::PagesUsed pages;  // what the command sets up
  bool dry_run = false;
};

// Sets one field and leaves the rest untouched. The index is looked up by the field's name, so
// this does not depend on the order of the fields.
ts::AccountFields FullName(const std::string& name) {
  ts::AccountFields f;
  f.texts[static_cast<size_t>(ts::AccountFieldRow("full_name"))] = name;
  return f;
}

// Page sets come from the functions under test, such as AccountPages and DocumentPages, and are
// not spelled out here: if one of them leaves out a page its edit needs, the two runs differ.
std::vector<SubsetCase> Cases() {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  // Bob is given again with the store he has, cy is new, and al is not mentioned.
  const Json users_only = Json::parse(
      R"({"format": "tovik-configuration", "version": 1,
          "users": [{"login": "bob", "mail_store": "bobdir", "password": "pb"},
                    {"login": "cy", "mail_store": "cydir"}]})");
  const Json settings_only = Json::parse(
      R"({"format": "tovik-configuration", "version": 1, "settings": {"LogLevel": "Verbose"}})");
  // The pairs are captured by value, because the returned edit runs long after this call has
  // ended.
  auto set_options = [](Pairs pairs) {
    return [pairs](ts::SiteEdit& s) { return ts::SetOptions(s, pairs, "option"); };
  };
  // The pages of an option edit follow from its keys alone, so the values are dropped.
  auto keys = [](Pairs pairs) {
    std::vector<std::string> out;
    for (const auto& p : pairs) out.push_back(p.first);
    return ts::OptionKeyPages(out);
  };
  const Pairs logging = {{"LogLevel", "Verbose"}, {"HouseKeeping", "3"}};
  // Mixes two kinds of setting, so the page set must cover both keys.
  const Pairs welcome = {{"CreateWelcome", "Yes"}, {"LogToFile", "Yes"}};
  // Includes an edit of an unknown account, where the same refusal is expected both ways, and dry
  // runs, where the printed diff is what counts. The import edits hold copies of their documents,
  // since the local ones are gone when the list is used.
  return {
      {"user set", [](ts::SiteEdit& s) { return ts::SetAccount(s, "BOB", FullName("Robert")); },
       ts::AccountPages()},
      {"user add", [](ts::SiteEdit& s) { return ts::AddAccount(s, "dee", FullName("Dee D")); },
       ts::AccountPages()},
      {"user add, dry run",
       [](ts::SiteEdit& s) { return ts::AddAccount(s, "dee", FullName("Dee D")); },
       ts::AccountPages(), true},
      {"user remove", [](ts::SiteEdit& s) { return ts::RemoveAccounts(s, {"al"}); },
       ts::AccountPages()},
      {"user set refused", [](ts::SiteEdit& s) { return ts::SetAccount(s, "nobody", {}); },
       ts::AccountPages()},
      {"alias add", [](ts::SiteEdit& s) { return ts::AddAlias(s, "a3", "al"); },
       ts::AliasPages()},
      {"alias remove, dry run", [](ts::SiteEdit& s) { return ts::RemoveAliases(s, {"A1"}); },
       ts::AliasPages(), true},
      {"option set, option pages", set_options(logging), keys(logging)},
      {"option set, accounts key", set_options(welcome), keys(welcome)},
      {"import of users",
       [users_only](ts::SiteEdit& s) { return ts::ImportDocument(s, users_only); },
       ts::DocumentPages(users_only)},
      {"import of settings, dry run",
       [settings_only](ts::SiteEdit& s) { return ts::ImportDocument(s, settings_only); },
       ts::DocumentPages(settings_only), true},
  };
}

// All that is compared between the two runs of a case.
struct Outcome {
  int exit_code;
  std::string printed;
  std::map<std::string, std::string> files;  // by path: bytes, "<dir>" for a directory
};

// Times are dropped, since the two copies are edited at different moments. Directories stay in as
// "<dir>", so one made or removed by a single run still shows.
std::map<std::string, std::string> Contents(const std::string& base) {
  std::map<std::string, std::string> files;
  for (const auto& [path, e] : SnapshotTree(base)) files[path] = e.dir ? "<dir>" : e.bytes;
  return files;
}

// The edit runs inside the test process, not through the built tool, so its output is caught by
// giving std::cout another buffer.
Outcome RunEdit(const std::string& base, const SubsetCase& c, bool subset) {
  std::ostringstream out;
  std::streambuf* was = std::cout.rdbuf(out.rdbuf());
  ts::SiteOptions options = On(base);
  options.dry_run = c.dry_run;
  // The history's entries are named by the second they were made in: the two runs of a
  // case would differ by that alone.
  options.history.off = true;
  // A null page set stands for every page.
  int code = ts::RunSiteEdit(options, c.edit, subset ? c.pages : nullptr);
  // Must come before the return: out is destroyed there, and std::cout would be left writing to a
  // dead buffer.
  std::cout.rdbuf(was);
  return {code, out.str(), Contents(base)};
}

TEST(PageSubset, AnEditThroughItsPagesWritesWhatEveryPageSetUpWrites) {
  TempDir site;
  MakeSite(site.path());
  // The site is only copied from after this, so one listing serves all cases.
  const auto before = Contents(site.path());
  for (const auto& c : Cases()) {
    SCOPED_TRACE(c.name);
    // Fresh copies for every case keep its edit from reaching the next one, and both runs start
    // with the update files still waiting.
    TempDir all, some;
    std::filesystem::copy(site.path(), all.path(), std::filesystem::copy_options::recursive);
    std::filesystem::copy(site.path(), some.path(), std::filesystem::copy_options::recursive);
    const Outcome with_all = RunEdit(all.path(), c, false);
    const Outcome with_some = RunEdit(some.path(), c, true);
    EXPECT_EQ(with_some.exit_code, with_all.exit_code);
    // The two copies have different paths, so the texts can be equal only if they do not name the
    // base.
    EXPECT_EQ(with_some.printed, with_all.printed);
    EXPECT_EQ(with_some.files, with_all.files);
    // The edit did something (or refused): the cases are not empty.
    bool refused = with_all.exit_code != 0;
    // A dry run is judged by its diff and a real one by its files. Without this check, an edit
    // that did nothing in both runs would count as agreement.
    bool changed = c.dry_run ? !with_all.printed.empty() : with_all.files != before;
    EXPECT_TRUE(refused || changed);
  }
}

}  // namespace
