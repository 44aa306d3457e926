// Hostile configuration documents: each is refused whole, with the path (or the line
// and column) of what is wrong, before anything is written; the dry run says the same.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/tovikctl/run_tovikctl.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::RunTovikctl;
using testing_support::TempDir;
using testing_support::WriteFile;

// Every file and directory below the base, bytes and modification time.
std::map<std::string, std::string> Snapshot(const std::string& base) {
  // Keys are paths relative to the base, so a failed comparison names the file. Two snapshots are
  // equal when no entry was added, removed, rewritten or touched between them. The base directory
  // itself is not among the entries.
  std::map<std::string, std::string> tree;
  for (const auto& e : fs::recursive_directory_iterator(base)) {
    // lstat reads the entry itself, so a symbolic link gives its own time and not its target's.
    struct stat st;
    ::lstat(e.path().c_str(), &st);
    // Nanoseconds are kept beside the seconds, so a file rewritten with the same bytes within the
    // same second can still show as changed.
    std::string entry = std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    // A directory is recorded by time alone. Making or deleting a file inside it moves that time,
    // so a temporary file that came and went below the base leaves a trace too.
    if (!e.is_directory()) entry += " " + ReadFile(e.path());
    tree[fs::relative(e.path(), base).string()] = entry;
  }
  return tree;
}

// A site with two accounts (bob's mail store is "bobby") and an alias.
void MakeSite(const std::string& base) {
  // The ASSERT macros return from the function they stand in without a value, which is why this
  // helper returns void.
  ASSERT_EQ(RunTovikctl({"apply", "--base", base, "--create"}).exit_code, 0);
  ASSERT_EQ(RunTovikctl({"user", "add", "alice", "--base", base}).exit_code, 0);
  ASSERT_EQ(RunTovikctl({"user", "add", "bob", "--base", base, "--mail-store", "bobby"}).exit_code,
            0);
  ASSERT_EQ(RunTovikctl({"alias", "add", "postmaster", "alice", "--base", base}).exit_code, 0);
}

// Left open on purpose: it ends after a comma, so a case must add at least one section and the
// closing brace.
const std::string kHead = R"({"format": "tovik-configuration", "version": 1, )";

// A settings object of `count` keys k0, k1, ... and then `repeated` once more.
std::string ManyKeys(int count, const std::string& repeated) {
  // Each key brings its own trailing comma, which is valid only because the repeated key follows.
  // ManyKeys(16, "k15") gives k0 to k15 and then k15 again, 17 members with the two equal ones
  // side by side; ManyKeys(15, "k0") puts them at opposite ends of 16.
  std::string keys;
  for (int i = 0; i < count; ++i) keys += "\"k" + std::to_string(i) + "\": \"\", ";
  return kHead + R"("settings": {)" + keys + "\"" + repeated + "\": \"\"}}";
}

// The numbers are passed as text and pasted in unquoted, so a token such as 1e400, which no double
// can hold, reaches the importer as written.
std::string Schedule(const std::string& local, const std::string& waiting, const std::string& age) {
  return kHead + R"("schedule": {"process_local_every": )" + local +
         R"(, "inbound_pop": "polled", "process_remote_every": 60, "pop_with_smtp_connect": true,
            "outbound_smtp": "scheduled", "max_waiting_mail": )" +
         waiting + R"(, "max_mail_age": )" + age + R"(, "times": []}})";
}

// max_message_kb is pasted as a bare number, while max_out_kb is a text in the document and its
// argument must bring its own quotes, as R"("0")" does.
std::string Connectors(const std::string& max_message_kb, const std::string& max_out_kb) {
  return kHead + R"("connectors": {"pop": [{"host": "h", "enabled": true, "user_name": "",
      "password": "p", "delete_after_download": true, "use_last": false, "enforce_max": false,
      "max_message_kb": )" +
         max_message_kb + R"(, "directive": "forward", "local_mailbox": "", "forward_to": ""}],
      "outbound": {"pre_ping": false, "pre_ping_timeout": "", "define_pre_ping_host": false,
      "pre_ping_host": "", "enforce_max_out": true, "max_out_kb": )" +
         max_out_kb + R"(, "requeue_interval": "60", "requeue_frequency": "24",
      "destination": "direct", "destination_host": ""}}})";
}

struct Hostile {
  // Shown as the trace when a case fails.
  const char* what;
  std::string document;
  std::string message;  // a line of standard error
};

// One site serves every case, since a refused import must leave it as it was.
TEST(TovikctlImportHostile, RefusedWholeWithThePathAndNothingWritten) {
  TempDir site;
  // Bob's store differs from his login for the sake of one case: the document names bob without a
  // store and gives alice BOBBY, which clashes only if the importer looks up the store bob already
  // has and ignores case.
  MakeSite(site.path());
  // The message expected for this number holds just its leading digits and "...", so the error
  // must not repeat all 100,000.
  const std::string huge(100000, '9');
  const Hostile cases[] = {
      {"a number beyond a double", Schedule("1e400", "0", "15"),
       "schedule.process_local_every: the number 1e400 is out of range\n"},
      {"an integer of 100,000 digits", Connectors(huge, R"("0")"),
       "connectors.pop[0].max_message_kb: the number 99999999999999999999... is out of range\n"},
      {"an integer beyond 64 bits", Schedule("1", "123456789012345678901234567890", "15"),
       "schedule.max_waiting_mail: expected a whole number from 0 to 100\n"},
      {"an integer that wraps to -1", Connectors("18446744073709551615", R"("0")"),
       "connectors.pop[0].max_message_kb: expected a whole number from -2147483648 to "
       "2147483647\n"},
      {"a fraction", Schedule("1.5", "0", "15"),
       "schedule.process_local_every: expected a whole number\n"},
      {"a whole number with an exponent", Schedule("1e2", "0", "15"),
       "schedule.process_local_every: expected a whole number, without a decimal point or "
       "exponent\n"},
      {"a timer the file would correct", Schedule("100000", "0", "15"),
       "schedule.process_local_every: expected a whole number from 0 to 1439\n"},
      {"a negative age", Schedule("1", "0", "-7"),
       "schedule.max_mail_age: expected a whole number from 0 to 239\n"},
      {"a size that is no number", Connectors("0", R"("zz")"),
       "connectors.outbound.max_out_kb: expected a whole number from -2147483648 to 2147483647 "
       "in decimal digits, or an empty text\n"},
      {"a part given twice", kHead + R"("users": [{"login": "x"}], "users": []})",
       "users: the key 'users' is given twice\n"},
      {"a key given twice inside a list", kHead + R"("users": [{"login": "x", "login": "y"}]})",
       "users[0].login: the key 'login' is given twice\n"},
      {"a key given twice in an object of many keys", ManyKeys(40, "k3"),
       "settings.k3: the key 'k3' is given twice\n"},
      {"the last of many keys given twice", ManyKeys(16, "k15"),
       "settings.k15: the key 'k15' is given twice\n"},
      {"a key given twice in an object of a few", ManyKeys(15, "k0"),
       "settings.k0: the key 'k0' is given twice\n"},
      {"a setting given twice in another case",
       kHead + R"("settings": {"LogLevel": "None", "loglevel": "Verbose"}})",
       "settings.loglevel: LogLevel is given twice\n"},
      {"a number against the pattern", kHead + R"("settings": {"POP_In": " 111"}})",
       "settings.POP_In: expected a decimal number (digits, a '-' before them for a negative "
       "one)\n"},
      {"a position with a leading zero", kHead + R"("settings": {"HouseKeeping": "05"}})",
       "settings.HouseKeeping: expected a whole number from -1 to 23\n"},
      {"a value the page refuses", kHead + R"("settings": {"POP_In": "70000"}})",
       "import: refused at settings.POP_In\n"},
      {"a NUL byte", kHead + "\n  \"aliases\": []}" + std::string(1, '\0') + R"(, "users": []})",
       "parse error at line 2, column 17: a NUL byte is not allowed\n"},
      {"the same replacement rule twice",
       kHead + R"("replacement_rules": [{"criteria": "*@old", "replacement": "%1@new"},
                                        {"criteria": "*@OLD", "replacement": "%1@new"}]})",
       "replacement_rules[1].criteria: *@OLD is given twice\n"},
      {"a parsing rule twice",
       kHead + R"("parsing_rules": {"destination": ["TO:", "to:"], "source": []}})",
       "parsing_rules.destination[1]: to: is given twice\n"},
      {"two accounts with one mail store",
       kHead + R"("users": [{"login": "a", "mail_store": "box"}, {"login": "b", "mail_store": "BOX"}]})",
       "users[1].mail_store: the mail store BOX is given twice\n"},
      {"a mail store that another account keeps",
       kHead + R"("users": [{"login": "bob"}, {"login": "alice", "mail_store": "BOBBY"}]})",
       "users[1].mail_store: the mail store BOBBY is given twice\n"},
      {"a TAB in a text", kHead + R"("users": [{"login": "alice", "full_name": "A\tB"}]})",
       "users[0].full_name: must not hold TAB, CR, LF or NUL\n"},
      {"a TAB in a setting", kHead + R"("settings": {"PrimaryDomain": "a\tb"}})",
       "settings.PrimaryDomain: must not hold TAB, CR, LF or NUL\n"},
      {"a text longer than the page keeps",
       kHead + R"("users": [{"login": "alice", "full_name": ")" + std::string(255, 'n') + R"("}]})",
       "users[0].full_name: may be up to 254 characters in length\n"},
  };
  // Taken once for all cases, so a write by one case also fails those after it.
  const auto before = Snapshot(site.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool dry : {false, true}) {
      // The "-" makes the import read the document from standard input, where RunTovikctl puts it.
      std::vector<std::string> args = {"import", "-", "--base", site.path()};
      if (dry) args.push_back("--dry-run");
      auto r = RunTovikctl(args, c.document);
      // Exactly 1: a crash would give -1 and a tool that could not be started 127, so neither
      // passes for a refusal.
      EXPECT_EQ(r.exit_code, 1) << r.err;
      // Searched for anywhere in the text, because other lines or a prefix may stand before it.
      EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
      EXPECT_EQ(r.out, "");
      // Holds for the real run as well as the dry one, times included.
      EXPECT_EQ(Snapshot(site.path()), before);
    }
  }
}

// A document that does not end, or is too large, is refused before it fills memory.
TEST(TovikctlImportHostile, DocumentsBeyond256MbAreRefused) {
  TempDir site;
  MakeSite(site.path());
  // A directory of its own keeps the large file out of the site's snapshots.
  TempDir files;
  const std::string sparse = files / "huge.json";
  // truncate needs an existing file, so an empty one is made first.
  WriteFile(sparse, "");
  // 256 << 20 is 268435456 bytes, and one more is the smallest size over the limit. Extending the
  // file this way writes no data.
  ASSERT_EQ(::truncate(sparse.c_str(), (off_t{256} << 20) + 1), 0);
  const auto before = Snapshot(site.path());
  // /dev/zero never ends and has no size to look up, so the limit must be noticed while reading;
  // the sparse file has an ordinary size just past it.
  for (const std::string& file : {std::string("/dev/zero"), sparse}) {
    SCOPED_TRACE(file);
    auto r = RunTovikctl({"import", file, "--base", site.path()});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "tovikctl import: " + file + ": larger than 256 MB, the most a document may hold\n");
    EXPECT_EQ(Snapshot(site.path()), before);
  }
}

}  // namespace

namespace {

// A new account whose mailbox cannot be made (a file stands where it goes) is refused
// before anything is written, for the real run and the dry run alike.
TEST(ImportHostileDocuments, AMailboxThatCannotBeMadeIsRefusedFirst) {
  TempDir site;
  MakeSite(site.path());
  // A plain file stands at the path where carol's mailbox directory would be made.
  WriteFile(site / "Users/carol", "a file, not a mailbox");
  // Alice and bob exist already with these stores, so carol, at index 2, is the one account that
  // needs a new mailbox.
  const std::string doc = kHead + R"("users": [{"login": "alice"}, {"login": "bob",
      "mail_store": "bobby"}, {"login": "carol"}]})";
  TempDir io;
  // The document lies outside the site, so it does not count as a change there.
  WriteFile(io / "doc.json", doc);
  for (bool dry : {false, true}) {
    auto before = Snapshot(site.path());
    std::vector<std::string> args = {"import", io / "doc.json", "--base", site.path()};
    if (dry) args.push_back("--dry-run");
    auto r = RunTovikctl(args);
    EXPECT_EQ(r.exit_code, 1) << dry;
    // "File exists" is the system's own error text, in English because RunTovikctl sets the C
    // locale.
    EXPECT_NE(r.err.find("of account carol could not be created: File exists."), std::string::npos)
        << r.err;
    // The path ends in mail_store although carol's entry has no such key.
    EXPECT_NE(r.err.find("import: refused at users[2].mail_store"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Snapshot(site.path()), before);
  }
}

}  // namespace
