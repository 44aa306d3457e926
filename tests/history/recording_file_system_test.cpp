// The recording file system over a temporary directory: what each kind of write records,
// what it does not, and a history that cannot be written failing the write.
#include <gtest/gtest.h>

#include "admin/history/recording_file_system.h"
#include "admin/history/revert.h"
#include "platform/atomic_file.h"
#include "tests/support/temp_dir.h"

namespace tovik::history {
namespace {

using testing_support::MakeDirs;
using testing_support::PathExists;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// A small site in a temporary directory: one list of users and one account file. The tests join
// paths as base + "Config/USERS.DAT", so they count on dir.path() ending in a slash.
struct Site {
  TempDir dir;
  Site() {
    MakeDirs(dir / "Config");
    MakeDirs(dir / "Users");
    WriteFile(dir / "Config/USERS.DAT", "EMailName1=ann\r\n");
    WriteFile(dir / "Users/ann.upd", "ACCOUNT=ann\r\n");
  }
  // Opens a new Store at each call, so the answer comes from what is on disk at that moment and
  // not from the file system under test. Any damage found fails the calling test.
  std::vector<Entry> Entries() {
    std::vector<Damage> damage;
    auto entries = Store(dir.path()).List(damage);
    EXPECT_TRUE(damage.empty());
    return entries;
  }
};

// One RecordingFileSystem gathers its changes into a single entry until Finish. The same entry is
// then used to take the changes back.
TEST(RecordingFileSystem, RecordsEachChangeAsOneEntryAndNothingForTheSameBytes) {
  Site site;
  const std::string base = site.dir.path();
  RecordingFileSystem fs(platform::RealDisk(), [&] { return base; }, {"ann", "", "test"});
  // These are the very bytes Site wrote, so the write succeeds without counting as a change.
  EXPECT_TRUE(fs.WriteFileAtomically(base + "Config/USERS.DAT", "EMailName1=ann\r\n", nullptr, true));
  EXPECT_TRUE(fs.CreateEmptyFile(base + "~reset.tmp"));
  EXPECT_TRUE(site.Entries().empty());  // nothing changed yet: no entry at all

  // From here the order of the calls matters: Paths() is compared below in the order in which the
  // changes were made.
  EXPECT_TRUE(fs.WriteFileAtomically(base + "Config/USERS.DAT", "EMailName1=bob\r\n"));
  EXPECT_TRUE(fs.WriteFileAtomically(base + "Config/NEW.DAT", "x\r\n"));
  EXPECT_TRUE(fs.RemoveFile(base + "Users/ann.upd"));
  // The new directory is filled under fill_path() and takes its place as Users/bob at Commit, so
  // its mail is written before the directory stands under its own name.
  auto made = fs.CreateNewDirectory(base + "Users/bob");
  ASSERT_TRUE(made);
  EXPECT_TRUE(fs.WriteNewFile(made->fill_path() + "00000000.MSG", "Welcome\r\n"));
  EXPECT_TRUE(made->Commit());
  made.reset();
  auto entries = site.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_FALSE(entries[0].complete);  // until the change ends
  EXPECT_TRUE(fs.Finish());
  entries = site.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_TRUE(entries[0].complete);
  // Four changes, four paths. The message put into the new mailbox has no path of its own here:
  // the mailbox is recorded as one item.
  EXPECT_EQ(entries[0].Paths(), (std::vector<std::string>{"Config/USERS.DAT", "Config/NEW.DAT",
                                                          "Users/ann.upd", "Users/bob"}));
  EXPECT_EQ(entries[0].author.user, "ann");

  // The revert gives back every byte, and leaves the mailbox and its mail.
  Store store(base);
  std::string problem;
  auto entry = store.Read(entries[0].id, problem);
  ASSERT_TRUE(entry) << problem;
  RevertPlan plan = PlanRevert(store, *entry, false);
  EXPECT_TRUE(plan.refusals.empty());
  // A mailbox that was created is not removed by the revert. The plan names it in kept, with a
  // slash at its end that the entry's own path does not have.
  EXPECT_EQ(plan.kept, std::vector<std::string>{"Users/bob/"});
  std::string error;
  ASSERT_TRUE(CarryOutRevert(store, plan, platform::RealDisk(), error)) << error;
  // The three ways back: a rewritten file gets its old text, a file that was new goes away, and a
  // removed file returns.
  EXPECT_EQ(ReadFile(base + "Config/USERS.DAT"), "EMailName1=ann\r\n");
  EXPECT_FALSE(PathExists(base + "Config/NEW.DAT"));
  EXPECT_EQ(ReadFile(base + "Users/ann.upd"), "ACCOUNT=ann\r\n");
  EXPECT_EQ(ReadFile(base + "Users/bob/00000000.MSG"), "Welcome\r\n");
}

TEST(RecordingFileSystem, AHistoryThatCannotBeWrittenFailsTheWriteAndKeepsTheFile) {
  Site site;
  const std::string base = site.dir.path();
  // A plain file stands where the history needs its directory. Unlike a permission bit, this stops
  // the recording for root too.
  WriteFile(base + "History", "not a directory");
  RecordingFileSystem fs(platform::RealDisk(), [&] { return base; }, {"ann", "", "test"});
  std::string error;
  // The write has to fail as a whole: the error names History, and the old content is still in
  // place.
  EXPECT_FALSE(fs.WriteFileAtomically(base + "Config/USERS.DAT", "EMailName1=bob\r\n", &error));
  EXPECT_NE(error.find("History"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(base + "Config/USERS.DAT"), "EMailName1=ann\r\n");
  EXPECT_FALSE(fs.RemoveFile(base + "Users/ann.upd"));
  EXPECT_TRUE(PathExists(base + "Users/ann.upd"));
  // For a directory the failure shows at Commit. CreateNewDirectory still has to return an object
  // here, as the result is used without a check.
  EXPECT_FALSE(fs.CreateNewDirectory(base + "Users/bob")->Commit());
  EXPECT_FALSE(PathExists(base + "Users/bob"));
}

TEST(RecordingFileSystem, AWriteThatIsNotMadeAfterAllLeavesNoRecord) {
  Site site;
  const std::string base = site.dir.path();
  RecordingFileSystem fs(platform::RealDisk(), [&] { return base; }, {"ann", "", "test"});
  // This first write opens the entry, so the refused one that follows has to be taken out of an
  // entry already begun.
  EXPECT_TRUE(fs.WriteFileAtomically(base + "Config/NEW.DAT", "x\r\n"));
  {
    // Another program's file is found at the rename: it is kept, and so is the record's absence.
    platform::ReplaceCondition changed(base + "Config/USERS.DAT", [] { return false; });
    // While the condition lives, its function is asked before USERS.DAT is replaced, and its false
    // refuses the write. The block ends it before the next write.
    EXPECT_FALSE(fs.WriteFileAtomically(base + "Config/USERS.DAT", "EMailName1=bob\r\n"));
  }
  EXPECT_TRUE(fs.WriteFileAtomically(base + "Config/OTHER.DAT", "y\r\n"));
  EXPECT_TRUE(fs.Finish());
  auto entries = site.Entries();
  ASSERT_EQ(entries.size(), 1u);
  // The refused path is missing between its two neighbours, and the later change still joined the
  // same entry.
  EXPECT_EQ(entries[0].Paths(), (std::vector<std::string>{"Config/NEW.DAT", "Config/OTHER.DAT"}));
  EXPECT_EQ(ReadFile(base + "Config/USERS.DAT"), "EMailName1=ann\r\n");
}

TEST(RecordingFileSystem, ALargeRewriteIsKeptAgainstItsNewContentAndRevertedByteForByte) {
  Site site;
  const std::string base = site.dir.path();
  std::string old_text, new_text;
  // The new text keeps each old line and puts an Enabled line after it: 60000 lines become 120000,
  // with an insertion after every old line.
  for (int i = 0; i < 60000; ++i) {
    old_text += "EMailName" + std::to_string(i) + "=user" + std::to_string(i) + "\r\n";
    new_text += "EMailName" + std::to_string(i) + "=user" + std::to_string(i) + "\r\nEnabled" +
                std::to_string(i) + "=Yes\r\n";
  }
  // Written past the recording file system, so this replacement of Site's small file is not part
  // of the history.
  WriteFile(base + "Config/USERS.DAT", old_text);
  RecordingFileSystem fs(platform::RealDisk(), [&] { return base; }, {"ann", "", "test"});
  ASSERT_TRUE(fs.WriteFileAtomically(base + "Config/USERS.DAT", new_text));
  ASSERT_TRUE(fs.Finish());
  Store store(base);
  std::string problem;
  auto entry = store.Read(site.Entries().at(0).id, problem);
  ASSERT_TRUE(entry) << problem;
  ASSERT_EQ(entry->items.size(), 1u);
  EXPECT_EQ(entry->items[0].form, Item::Form::kAgainstAfter);
  // The old text is 1,537,780 bytes long, so the entry has to stay below 153,778. That rules out
  // keeping the old content whole.
  EXPECT_LT(entry->bytes, old_text.size() / 10);
  RevertPlan plan = PlanRevert(store, *entry, false);
  ASSERT_TRUE(plan.refusals.empty());
  std::string error;
  ASSERT_TRUE(CarryOutRevert(store, plan, platform::RealDisk(), error)) << error;
  EXPECT_EQ(ReadFile(base + "Config/USERS.DAT"), old_text);
  // Changed since by another program: even --force cannot take it back.
  WriteFile(base + "Config/USERS.DAT", new_text + "x\r\n");
  // The old content is rebuilt from the exact new content, so one added line is enough for a
  // refusal, even with force set to true.
  EXPECT_EQ(PlanRevert(store, *entry, true).refusals.size(), 1u);
}

TEST(RecordingFileSystem, TheSettingTurnsItOff) {
  Site site;
  const std::string base = site.dir.path();
  MakeDirs(base + "History");
  WriteFile(base + "History/settings", "Record=No\n");
  RecordingFileSystem fs(platform::RealDisk(), [&] { return base; }, {"ann", "", "test"});
  EXPECT_TRUE(fs.WriteFileAtomically(base + "Config/USERS.DAT", "EMailName1=bob\r\n"));
  EXPECT_TRUE(fs.Finish());
  // With recording off the write goes through and Finish still succeeds, though there is no entry
  // to end.
  EXPECT_TRUE(site.Entries().empty());
  EXPECT_EQ(ReadFile(base + "Config/USERS.DAT"), "EMailName1=bob\r\n");
}

}  // namespace
}  // namespace tovik::history
