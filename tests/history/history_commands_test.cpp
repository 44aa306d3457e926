// The history end to end through the built tovikctl: each writing command listed with
// its files and who, `history show` equal to the dry run's diff, revert giving back
// every byte and refusing over later changes, --force, --no-history, a full disk and a
// run killed while it records.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "tests/support/temp_dir.h"
#include "tests/tovikctl/run_tovikctl.h"

namespace {

namespace fs = std::filesystem;
using testing_support::CommandResult;
using testing_support::ReadFile;
using testing_support::RunTovikctl;
using testing_support::TempDir;
using testing_support::WriteFile;
using Tree = std::map<std::string, std::string>;

// Every file and directory below `base` but History/ and the marker.
Tree Files(const std::string& base) {
  Tree t;
  // The loop is written out with its iterator because disable_recursion_pending is called on the
  // iterator itself; a range-based for would hide it.
  for (auto it = fs::recursive_directory_iterator(base); it != fs::recursive_directory_iterator();
       ++it) {
    std::string rel = fs::relative(it->path(), base).string();
    if (rel == "History") {
      it.disable_recursion_pending();
      continue;
    }
    // Paths are compared whole and relative to the base, so these two names are skipped at the top
    // level alone; the same name in a subdirectory would be kept.
    if (rel == "~reset.tmp" || rel == "~tovik.lck") continue;
    // A directory gets a fixed text as its value, so an empty directory that appears or vanishes
    // still makes two trees unequal. Keys have no trailing slash, as in "Users/carol".
    t[rel] = it->is_directory() ? "<dir>" : ReadFile(it->path());
  }
  return t;
}

CommandResult Ctl(std::vector<std::string> args, const std::string& base,
                  const std::vector<std::string>& env = {}) {
  args.push_back("--base");
  args.push_back(base);
  return RunTovikctl(args, {}, env);
}

// A nonzero exit is recorded without stopping here; if the output is then no valid JSON, parse
// throws and the calling test fails.
nlohmann::json List(const std::string& base) {
  CommandResult r = Ctl({"history", "--json"}, base);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return nlohmann::json::parse(r.out);
}

// Entries come newest first, so this names the command just run only if called before another
// command records. An empty list makes at(0) throw.
std::string Newest(const std::string& base) { return List(base).at(0).at("id"); }

// The effective user's name, or the bare number where the user database has no entry for it, as
// can happen in a container.
std::string User() {
  passwd* pw = getpwuid(geteuid());
  return pw ? pw->pw_name : std::to_string(geteuid());
}

class HistoryCommands : public ::testing::Test {
 protected:
  // Each test gets a new fixture object and so starts with two entries: the apply and alice's
  // account. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    base_ = site_.path();
    ASSERT_EQ(Ctl({"apply", "--create"}, base_).exit_code, 0);
    ASSERT_EQ(Ctl({"user", "add", "alice", "--full-name", "Alice A"}, base_).exit_code, 0);
  }
  TempDir site_;
  std::string base_;
};

TEST_F(HistoryCommands, EachCommandIsListedWithItsFilesAndWho) {
  // The mailbox name differs from the account name, so the listed "Users/bobby/" shows that the
  // directory made is recorded, not the account's name.
  ASSERT_EQ(Ctl({"user", "add", "bob", "--mail-store", "bobby"}, base_).exit_code, 0);
  ASSERT_EQ(Ctl({"user", "set", "bob", "--full-name", "Bob B"}, base_).exit_code, 0);
  ASSERT_EQ(Ctl({"alias", "add", "postmaster", "bob"}, base_).exit_code, 0);
  nlohmann::json list = List(base_);
  struct Expected {
    const char* program;
    std::vector<std::string> files;
  };
  // In reverse order of running, since the list is newest first; the last row is the account added
  // in SetUp.
  const Expected expected[] = {
      {"tovikctl alias add", {"Config/ALIAS.DAT"}},
      {"tovikctl user set", {"Config/USERS.DAT"}},
      {"tovikctl user add", {"Config/USERS.DAT", "Users/bobby/"}},
      {"tovikctl user add", {"Config/USERS.DAT", "Users/alice/"}},
  };
  // Must stop the test when too short, because the loop below indexes the list without a check:
  // four expected rows and one more make five.
  ASSERT_GE(list.size(), 5u);  // and the apply that made the site
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list[i]["program"], expected[i].program);
    EXPECT_EQ(list[i]["files"], expected[i].files);
    EXPECT_EQ(list[i]["who"], User());
    EXPECT_EQ(list[i]["complete"], true);
    EXPECT_EQ(std::string(list[i]["time"]).size(), 20u);  // YYYY-MM-DDTHH:MM:SSZ
    if (i > 0) {
      // Ids compare as strings, so this holds them to sorting in the order the entries were made,
      // including entries made within one second.
      EXPECT_GT(list[i - 1]["id"], list[i]["id"]);
    }
  }
  CommandResult limited = Ctl({"history", "--limit", "1"}, base_);
  // The whole output is compared, which also proves that one line was printed and that a complete
  // entry carries no extra field.
  EXPECT_EQ(limited.out, std::string(list[0]["id"]) + "\t" + std::string(list[0]["time"]) + "\t" +
                             User() + "\ttovikctl alias add\tConfig/ALIAS.DAT\n");
  EXPECT_EQ(Ctl({"history", "--limit", "0"}, base_).exit_code, 2);
}

TEST_F(HistoryCommands, ShowPrintsTheDiffTheDryRunPrinted) {
  const std::vector<std::vector<std::string>> commands = {
      {"user", "set", "alice", "--full-name", "Alice Changed", "--forward", "yes",
       "--forward-to", "a@example.org"},
      {"alias", "add", "sales", "alice"},
      {"option", "set", "LogToConsole=Yes"},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command[0] + " " + command[1]);
    std::vector<std::string> dry = command;
    dry.push_back("--dry-run");
    // The dry run has to come before the real command, while the change is still to be made. Each
    // command starts from the tree the previous one left.
    CommandResult planned = Ctl(dry, base_);
    ASSERT_EQ(planned.exit_code, 0) << planned.err;
    // Without this, two empty outputs would pass the comparison below.
    ASSERT_FALSE(planned.out.empty()) << planned.err;
    ASSERT_EQ(Ctl(command, base_).exit_code, 0);
    CommandResult shown = Ctl({"history", "show", Newest(base_)}, base_);
    EXPECT_EQ(shown.exit_code, 0) << shown.err;
    EXPECT_EQ(shown.out, planned.out);
  }
  CommandResult stat = Ctl({"history", "show", Newest(base_), "--stat"}, base_);
  EXPECT_NE(stat.out.find("program tovikctl option set\n"), std::string::npos) << stat.out;
  // A well-formed id with no entry is a failure (1); a missing id is a usage error (2).
  EXPECT_EQ(Ctl({"history", "show", "20000101-000000-001"}, base_).exit_code, 1);
  EXPECT_EQ(Ctl({"history", "show"}, base_).exit_code, 2);
}

TEST_F(HistoryCommands, RevertGivesBackEveryByteAndIsRecordedItself) {
  // Files leaves out History/, so the entries added by the account and its revert don't disturb
  // the comparison at the end.
  const Tree before = Files(base_);
  ASSERT_EQ(Ctl({"user", "add", "carol", "--full-name", "Carol"}, base_).exit_code, 0);
  const std::string id = Newest(base_);
  CommandResult r = Ctl({"revert", id}, base_);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("left in place: Users/carol/"), std::string::npos) << r.out;
  Tree after = Files(base_);
  // Every file as before; only the mailbox (and its welcome message) stays.
  after.erase("Users/carol");
  // "Users" itself is in both trees through alice's mailbox, so these two keys are all that
  // carol's account adds to the tree.
  after.erase("Users/carol/00000000.MSG");
  EXPECT_EQ(after, before);
  nlohmann::json list = List(base_);
  EXPECT_EQ(list[0]["program"], "tovikctl revert " + id);
  // The mailbox was left in place, so the revert's own entry names just the file it rewrote.
  EXPECT_EQ(list[0]["files"], nlohmann::json::array({"Config/USERS.DAT"}));
  // Reverting the revert brings the change back.
  ASSERT_EQ(Ctl({"revert", list[0]["id"]}, base_).exit_code, 0);
  EXPECT_NE(ReadFile(base_ + "Config/USERS.DAT").find("carol"), std::string::npos);
}

TEST_F(HistoryCommands, RevertIsRefusedOverALaterChangeAndAnotherProgramsUnlessForced) {
  ASSERT_EQ(Ctl({"alias", "add", "a1", "alice"}, base_).exit_code, 0);
  const std::string first = Newest(base_);
  ASSERT_EQ(Ctl({"alias", "add", "a2", "alice"}, base_).exit_code, 0);
  const std::string second = Newest(base_);
  const std::string both = ReadFile(base_ + "Config/ALIAS.DAT");

  // Both aliases live in one file, so the older entry has a later one on top of it and the refusal
  // must name that one.
  CommandResult r = Ctl({"revert", first}, base_);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("Config/ALIAS.DAT was changed since by entry " + second),
            std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(base_ + "Config/ALIAS.DAT"), both);

  // Another program's change, at the end of the file.
  WriteFile(base_ + "Config/ALIAS.DAT", both + "; theirs\r\n");
  // No later entry touches the file now, but its bytes are no longer those this entry left, which
  // gives the other refusal.
  r = Ctl({"revert", second}, base_);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("Config/ALIAS.DAT was changed by another program since"),
            std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(base_ + "Config/ALIAS.DAT"), both + "; theirs\r\n");

  // --force puts the lines back and keeps theirs.
  r = Ctl({"revert", second, "--force"}, base_);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string forced = ReadFile(base_ + "Config/ALIAS.DAT");
  // Three sources of lines are told apart: the reverted a2 goes, the earlier entry's a1 and the
  // other program's line stay.
  EXPECT_EQ(forced.find("a2"), std::string::npos) << forced;
  EXPECT_NE(forced.find("a1"), std::string::npos) << forced;
  EXPECT_NE(forced.find("; theirs\r\n"), std::string::npos) << forced;
}

TEST_F(HistoryCommands, NoHistoryAndTheSettingRecordNothing) {
  const size_t entries = List(base_).size();
  ASSERT_EQ(Ctl({"alias", "add", "a1", "alice", "--no-history"}, base_).exit_code, 0);
  EXPECT_EQ(List(base_).size(), entries);
  // This setting stays in force for later runs, so the option had to be tested first; afterwards
  // its check would pass through the setting alone.
  WriteFile(base_ + "History/settings", "Record=No\n");
  ASSERT_EQ(Ctl({"alias", "add", "a2", "alice"}, base_).exit_code, 0);
  EXPECT_EQ(List(base_).size(), entries);
  // The option is a usage error on a command that just reads the history.
  EXPECT_EQ(Ctl({"history", "--no-history"}, base_).exit_code, 2);
}

TEST_F(HistoryCommands, AFullDiskForTheHistoryFailsTheCommandAndReplacesNothing) {
  const Tree before = Files(base_);
  const size_t entries = List(base_).size();
  CommandResult r = Ctl({"alias", "add", "a1", "alice"}, base_,
                        {"LD_PRELOAD=" FAULT_SHIM_PATH, "TOVIK_FAULT_FULL=/History/"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
  EXPECT_EQ(Files(base_), before);
  // Files skips History/, so the count is what shows that no entry was left there. List runs
  // without the fault variables.
  EXPECT_EQ(List(base_).size(), entries);
}

TEST_F(HistoryCommands, ARunKilledWhileRecordingLeavesAnIncompleteEntry) {
  TempDir io;
  const std::string reference = io / "ref";
  // The trial run works on a copy with its own History/, so it adds no entry to the site under
  // test.
  fs::copy(base_, reference, fs::copy_options::recursive);
  Ctl({"alias", "add", "a1", "alice"}, reference, {"LD_PRELOAD=" FAULT_SHIM_PATH,
                                                    "TOVIK_FAULT_LOG=" + (io / "log")});
  std::string log = ReadFile(io / "log");
  // Killed just before ALIAS.DAT's rename: its change is recorded, the file is not replaced.
  size_t at = log.find(" rename " + reference + "/Config/ALIAS.DAT\n");
  // Proves that this command does reach such a rename; otherwise the kill below would have nothing
  // to act on.
  ASSERT_NE(at, std::string::npos) << log;
  // Killed by the rename's target, not by its step's number: the number of steps before
  // it changes with the clock (an entry named for a second that already has one tries
  // the next name).
  const std::string old_alias = ReadFile(base_ + "Config/ALIAS.DAT");
  CommandResult r = Ctl({"alias", "add", "a1", "alice"}, base_,
                        {"LD_PRELOAD=" FAULT_SHIM_PATH,
                         "TOVIK_FAULT_KILL_BEFORE_RENAME_TO=/Config/ALIAS.DAT"});
  EXPECT_NE(r.exit_code, 0);
  EXPECT_EQ(ReadFile(base_ + "Config/ALIAS.DAT"), old_alias);
  nlohmann::json list = List(base_);
  EXPECT_EQ(list[0]["program"], "tovikctl alias add");
  // The entry is already listed although the file was not replaced, so recording comes before the
  // rename.
  EXPECT_EQ(list[0]["complete"], false);
  CommandResult text = Ctl({"history", "--limit", "1"}, base_);
  EXPECT_NE(text.out.find("\t(incomplete)\n"), std::string::npos) << text.out;
  // Its revert finds the file as it was before: nothing to write.
  CommandResult revert = Ctl({"revert", std::string(list[0]["id"])}, base_);
  EXPECT_EQ(revert.exit_code, 0) << revert.err;
  EXPECT_EQ(ReadFile(base_ + "Config/ALIAS.DAT"), old_alias);
  // And the next run records as ever.
  ASSERT_EQ(Ctl({"alias", "add", "a1", "alice"}, base_).exit_code, 0);
  // The same alias can be added again because the killed run left the file unchanged.
  EXPECT_EQ(List(base_)[0]["complete"], true);
}

}  // namespace
