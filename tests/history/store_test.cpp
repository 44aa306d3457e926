// The history store alone: entries written and read back, the kept diff undone to the
// very bytes, cut-off entries, damaged and hostile ones, links, pruning.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>

#include "admin/history/entry_format.h"
#include "admin/history/hunks.h"
#include "admin/history/store.h"
#include "admin/script/unified_diff.h"
#include "tests/support/temp_dir.h"

namespace tovik::history {
namespace {

using testing_support::MakeDirs;
using testing_support::PathExists;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// Builds the item for a changed text file: the ids of both whole contents, and as payload the
// hunks that lead from before to after. UndoHunks walks the same hunks backwards.
Item FileChange(const std::string& path, const std::string& before, const std::string& after) {
  Item item;
  item.path = path;
  item.before = IdOf(before);
  item.after = IdOf(after);
  item.form = Item::Form::kDiff;
  item.payload = script::UnifiedDiffHunks(before, after);
  return item;
}

// Writes one entry the way a program does: Begin, Add for each item, then Finish. With finish
// false the writer goes out of scope without its last step, which leaves what a killed program
// would leave. The returned id names the entry's directory under History/.
std::string Record(const Store& store, const std::vector<Item>& items, bool finish = true) {
  EntryWriter writer(store);
  std::string error;
  EXPECT_TRUE(writer.Begin({"ann", "webadmin", "tovikctl test"}, error)) << error;
  for (const Item& item : items) {
    int index = 0;
    EXPECT_TRUE(writer.Add(item, index, error)) << error;
  }
  if (finish) {
    EXPECT_TRUE(writer.Finish(error)) << error;
  }
  return writer.id();
}

// Each case makes hunks from before to after, undoes them on after and expects before again, byte
// for byte. Line ends, a missing last newline and empty texts are where a diff by lines could lose
// something.
TEST(HistoryDelta, UndoingTheKeptDiffGivesBackEveryByte) {
  struct Case {
    const char* name;
    std::string before, after;
  };
  std::string big;
  for (int i = 0; i < 2000; ++i) big += "EMailName" + std::to_string(i) + "=u" + std::to_string(i) + "\r\n";
  std::string big_changed = big;
  // Only the line EMailName1000=u1000 changes. The 7 characters replaced include the CR, so the
  // new text puts it back and the line end stays as it was.
  big_changed.replace(big.find("=u1000\r"), 7, "=renamed\r");
  const Case cases[] = {
      {"one line changed in the middle of many", big, big_changed},
      {"lines added at the end", "a\r\nb\r\n", "a\r\nb\r\nc\r\nd\r\n"},
      {"from nothing", "", "x\ny\n"},
      {"to nothing", "x\ny\n", ""},
      {"no newline at the end, before", "a\nb", "a\nc\n"},
      {"no newline at the end, after", "a\nb\n", "a\nb"},
      {"lines repeated and moved", "x\ny\nx\ny\nz\n", "y\nx\nz\nx\n"},
      {"a lone CR kept in its line", "a\rb\nc\n", "a\rB\nc\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string hunks = script::UnifiedDiffHunks(c.before, c.after);
    // False means no force: the hunks are undone on exactly the text they lead to.
    auto undone = UndoHunks(c.after, hunks, false);
    ASSERT_TRUE(undone.has_value());
    EXPECT_EQ(*undone, c.before);
  }
}

// Force lets a hunk be found away from its recorded line, but the lines it would replace must
// still be there as the change left them.
TEST(HistoryDelta, ForcedUndoFollowsLinesMovedByALaterChangeAndRefusesLinesChangedAgain) {
  // Only the fifth of eight lines differs, e against E, so the hunk has unchanged lines on both
  // sides by which it can be found again.
  const std::string before = "a\nb\nc\nd\ne\nf\ng\nh\n";
  const std::string after = "a\nb\nc\nd\nE\nf\ng\nh\n";
  const std::string hunks = script::UnifiedDiffHunks(before, after);
  // Another change put lines above: the hunk is found further down.
  EXPECT_EQ(UndoHunks("new\nnew\n" + after, hunks, true), "new\nnew\n" + before);
  // The same text without force: being two lines further down is enough to refuse, although all
  // the lines of the hunk are present.
  EXPECT_EQ(UndoHunks("new\nnew\n" + after, hunks, false), std::nullopt);
  // The very line was changed again: nothing to put back.
  EXPECT_EQ(UndoHunks("a\nb\nc\nd\nX\nf\ng\nh\n", hunks, true), std::nullopt);
  // The header reads like a hunk, but the line under it starts with none of the marks of a unified
  // diff. Even with force that gives no result.
  EXPECT_EQ(UndoHunks(after, "@@ -1 +1 @@\nnonsense\n", true), std::nullopt);
}

TEST(HistoryStore, AnEntryReadsBackAsWritten) {
  TempDir site;
  Store store(site.path());
  Item binary;
  binary.path = "Users/x.bin";
  // The length is given because the text starts with a NUL byte; without it the string would end
  // up empty and the binary case would test nothing.
  binary.before = IdOf(std::string("\0old", 4));
  binary.after = IdOf(std::string("\0new", 4));
  binary.form = Item::Form::kWhole;
  // In this form the payload is the old content itself, not hunks.
  binary.payload = std::string("\0old", 4);
  Item mailbox;
  mailbox.kind = Item::Kind::kMailbox;
  // A mailbox carries only its kind and path. Its ids and payload stay at their defaults and have
  // to come back that way.
  mailbox.path = "Users/bob";
  const std::vector<Item> items = {FileChange("Config/USERS.DAT", "a\r\n", "a\r\nb\r\n"), binary,
                                   mailbox};
  const std::string id = Record(store, items);
  ASSERT_TRUE(IsEntryId(id)) << id;

  std::string problem;
  auto entry = store.Read(id, problem);
  ASSERT_TRUE(entry) << problem;
  EXPECT_EQ(entry->author.user, "ann");
  // Who() joins the first two author fields given in Record, "ann" and "webadmin"; the third, the
  // program, is kept apart.
  EXPECT_EQ(entry->Who(), "ann (web: webadmin)");
  EXPECT_EQ(entry->author.program, "tovikctl test");
  EXPECT_TRUE(entry->complete);
  ASSERT_EQ(entry->items.size(), 3u);
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(entry->items[i].path, items[i].path);
    EXPECT_EQ(entry->items[i].kind, items[i].kind);
    EXPECT_EQ(entry->items[i].before, items[i].before);
    EXPECT_EQ(entry->items[i].after, items[i].after);
    EXPECT_EQ(entry->items[i].payload, items[i].payload);
  }
  std::vector<Damage> damage;
  auto listed = store.List(damage);
  EXPECT_TRUE(damage.empty());
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].Paths(), (std::vector<std::string>{"Config/USERS.DAT", "Users/x.bin", "Users/bob"}));
  // History/ is its owner's alone: it holds the stored passwords' old forms.
  struct stat st;
  ASSERT_EQ(::stat((site / "History").c_str(), &st), 0);
  // The mask leaves the nine permission bits. Comparing for equality fails on a bit missing for
  // the owner as well as on one granted to others.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(HistoryStore, AnEntryNotFinishedIsListedAsIncomplete) {
  TempDir site;
  Store store(site.path());
  // Record returns without Finish, so this entry has one whole item and no end.
  const std::string cut = Record(store, {FileChange("Config/A.DAT", "1\n", "2\n")}, /*finish=*/false);
  // Killed while it wrote its second item: that change was not made, the first stands.
  const std::string items = site / ("History/" + cut + "/items");
  // Half of a well-formed item is added by hand, so the items file stops in the middle of a
  // record.
  const std::string second = FormatItem(FileChange("Config/B.DAT", "1\n", "2\n"));
  WriteFile(items, ReadFile(items) + second.substr(0, second.size() / 2));
  // Recording goes on in a new entry; the unfinished one is neither continued nor in the way.
  Record(store, {FileChange("Config/A.DAT", "2\n", "3\n")});
  std::vector<Damage> damage;
  auto listed = store.List(damage);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_FALSE(listed[0].complete);
  EXPECT_EQ(listed[0].Paths(), std::vector<std::string>{"Config/A.DAT"});
  EXPECT_TRUE(listed[1].complete);
  // List gives the oldest entry first, and ids compare as text in that same order, even for
  // entries made moments apart.
  EXPECT_LT(listed[0].id, listed[1].id);
}

// Each broken entry must be reported under its own name with its own problem, while the good
// entries around it are still listed, recorded and pruned.
TEST(HistoryStore, DamagedAndHostileEntriesAreReportedOneByOneAndNeverFollowed) {
  TempDir outside;
  WriteFile(outside / "secret", "TovikHistoryEntry 1\n");
  MakeDirs(outside.path() + "dir");
  const std::string good_item = FormatItem(FileChange("Config/A.DAT", "1\n", "2\n"));
  Item escaping = FileChange("Config/A.DAT", "1\n", "2\n");
  struct Case {
    const char* name;
    std::function<void(const std::string& dir)> make;  // dir: the entry's directory
    const char* problem;                               // part of what is reported
  };
  // Makes a well-formed header for the id, so that in the cases using it the item is what is
  // wrong.
  auto header = [](const std::string& id) {
    Entry e;
    e.id = id;
    e.time = "2026-01-01T00:00:00Z";
    return FormatHeader(e);
  };
  auto with_item = [&](std::string item) {
    return [&header, item](const std::string& dir) {
      // dir ends in a slash, so its last 20 characters are the id and that slash. An id such as
      // 20200101-000000-101 has 19 characters.
      WriteFile(dir + "entry", header(dir.substr(dir.size() - 20, 19)));
      WriteFile(dir + "items", item);
      // With this file present a half item counts as damage. In an entry without its end, as in
      // the test above, the whole items before the cut are still listed.
      WriteFile(dir + "complete", "");
    };
  };
  // Swaps the path inside a formatted item and leaves the rest alone. The 17 characters replaced
  // are "path " (5) and "Config/A.DAT" (12).
  auto naming = [&](const std::string& path) {
    std::string item = good_item;
    item.replace(item.find("path Config/A.DAT"), 17, "path " + path);
    return item;
  };
  // Cases through with_item have a good header, so the reader gets as far as the item. The others
  // write straight into the entry's directory or leave it empty. The drop case names item 7 in an
  // entry that has only one.
  const Case cases[] = {
      {"cut short", with_item(good_item.substr(0, good_item.size() - 5)), "cut short"},
      {"garbage item", with_item("garbage\n"), "not readable"},
      {"garbage header", [](const std::string& dir) { WriteFile(dir + "entry", "\x01\x02"); },
       "not an entry"},
      {"no header", [](const std::string&) {}, "no header"},
      {"an item removed that was never written", with_item(good_item + "TovikHistoryDrop 7\n"),
       "cannot be read"},
      {"a path above the base", with_item(naming("../outside")), "outside the site"},
      {"an absolute path", with_item(naming("/etc/passwd")), "outside the site"},
      {"a path into History/", with_item(naming("History/x")), "outside the site"},
      {"a header that is a link",
       [&](const std::string& dir) { ASSERT_EQ(::symlink((outside / "secret").c_str(), (dir + "entry").c_str()), 0); },
       "symbolic link"},
      {"an unexpected file", [&](const std::string& dir) { WriteFile(dir + "notes", ""); },
       "unexpected"},
  };
  TempDir site;
  Store store(site.path());
  const std::string first = Record(store, {FileChange("Config/A.DAT", "0\n", "1\n")});
  MakeDirs(site / "History");
  int n = 100;
  std::map<std::string, std::string> expected;  // entry name -> problem
  for (const Case& c : cases) {
    // Counting starts at 101, so the number keeps three digits and the id its 19 characters, which
    // with_item relies on. The ten cases get 101 to 110.
    std::string id = "20200101-000000-" + std::to_string(++n);
    MakeDirs(site / ("History/" + id));
    c.make(site / ("History/" + id + "/"));
    expected[id] = c.problem;
  }
  // The name is a well-formed id, so the link is the only thing wrong with it.
  ASSERT_EQ(::symlink(outside.path().c_str(), (site / "History/20200101-000000-900").c_str()), 0);
  expected["20200101-000000-900"] = "symbolic link";
  WriteFile(site / "History/stray", "");
  expected["stray"] = "no entry";

  // A new entry can be recorded with all the damage in place.
  const std::string later = Record(store, {FileChange("Config/A.DAT", "1\n", "2\n")});
  std::vector<Damage> damage;
  auto listed = store.List(damage);
  ASSERT_EQ(listed.size(), 2u);  // the good ones, the new one among them
  EXPECT_EQ(listed[0].id, first);
  EXPECT_EQ(listed[1].id, later);
  std::map<std::string, std::string> reported;
  // Keyed by name, so the order of the reports does not matter. The comparison of sizes then
  // catches a report for a name not expected.
  for (const auto& d : damage) reported[d.name] = d.problem;
  ASSERT_EQ(reported.size(), expected.size());
  for (const auto& [name, problem] : expected) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(reported.count(name));
    EXPECT_NE(reported[name].find(problem), std::string::npos) << reported[name];
  }
  // Pruning removes the link itself, never what it points to.
  StoreSettings keep_one;
  keep_one.keep_entries = 1;
  // The id passed to Prune is the entry just made. It has to survive, as the read below shows.
  store.Prune(keep_one, later);
  EXPECT_EQ(ReadFile(outside / "secret"), "TovikHistoryEntry 1\n");
  EXPECT_TRUE(PathExists(outside.path() + "dir"));
  std::string problem;
  EXPECT_TRUE(store.Read(later, problem).has_value()) << problem;

  // Content damaged in place is found when the entry is read whole (to show or revert).
  std::string item = ReadFile(site / ("History/" + later + "/items"));
  // Four bytes give way to four others, so the length still fits and only a check of the content
  // can notice.
  WriteFile(site / ("History/" + later + "/items"), item.substr(0, item.size() - 4) + "XXXX");
  EXPECT_FALSE(store.Read(later, problem).has_value());
  EXPECT_NE(problem.find("damaged"), std::string::npos) << problem;
}

TEST(HistoryStore, SettingsTurnRecordingOffAndBoundTheEntries) {
  TempDir site;
  Store store(site.path());
  EXPECT_TRUE(store.ReadSettings().record);
  std::vector<std::string> ids;
  for (int i = 0; i < 4; ++i) ids.push_back(Record(store, {FileChange("Config/A.DAT", "a\n", "b\n")}));
  // The file can only be written now, as History/ comes into being with the first entry. It also
  // tries a comment line, CRLF line ends and a lower-case "no".
  WriteFile(site / "History/settings", "# kept short\r\nRecord=no\r\nKeepEntries=2\r\n");
  StoreSettings settings = store.ReadSettings();
  EXPECT_FALSE(settings.record);
  EXPECT_EQ(settings.keep_entries, 2u);
  // Prune returns how many entries it removed: four less the two kept. The oldest two go.
  EXPECT_EQ(store.Prune(settings, ids.back()), 2);
  std::vector<Damage> damage;
  auto listed = store.List(damage);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].id, ids[2]);
  EXPECT_EQ(listed[1].id, ids[3]);

  WriteFile(site / "History/settings", "KeepEntries=lots\n");
  std::string problem;
  // A value that is not a number leaves the default in force, and the line is handed back through
  // the optional pointer.
  EXPECT_EQ(store.ReadSettings(&problem).keep_entries, StoreSettings().keep_entries);
  EXPECT_NE(problem.find("KeepEntries=lots"), std::string::npos);
}

TEST(HistoryStore, ALongHistoryIsPrunedFromRecordedSizesCheckedBeforeTheyRemoveAnything) {
  TempDir site;
  Store store(site.path());
  std::vector<std::string> ids;
  for (int i = 0; i < 70; ++i)
    ids.push_back(
        Record(store, {FileChange("Config/A.DAT", "a\n", "b" + std::to_string(i) + "\n")}));
  StoreSettings settings;
  // The default bounds leave all 70 entries alone. What matters here is the sizes file, read next,
  // with one line for each entry.
  EXPECT_EQ(store.Prune(settings, ids.back()), 0);
  const std::string sizes = ReadFile(site / "History/sizes");
  EXPECT_EQ(std::count(sizes.begin(), sizes.end(), '\n'), 70);
  std::vector<Damage> damage;
  auto listed = store.List(damage);
  EXPECT_EQ(listed.size(), 70u);
  EXPECT_TRUE(damage.empty());  // the record is no entry, and no damage either
  std::uint64_t total = 0;
  for (const Entry& e : listed) total += e.bytes;

  // A record that says more than the bound is looked at again before anything goes.
  WriteFile(site / "History/sizes", ids[0] + " 999999999999\n" + sizes.substr(sizes.find('\n') + 1));
  // The bound equals the true total, so nothing is over it. Only the false size just written for
  // ids[0] says otherwise, and a result of 0 shows it was not believed.
  settings.keep_bytes = total;
  EXPECT_EQ(store.Prune(settings, ids.back()), 0);
  // The bound on bytes removes the oldest first.
  settings.keep_bytes = total - 1;
  // One byte less than the total, so a single entry has to go, and that is ids[0].
  EXPECT_EQ(store.Prune(settings, ids.back()), 1);
  // A record that cannot be read is left aside.
  WriteFile(site / "History/sizes", "garbage\n");
  // listed was read before the removals, so listed[0] is the entry already gone. What remains adds
  // up to total less its bytes; one byte below that removes ids[1] and leaves 68 entries starting
  // at ids[2].
  settings.keep_bytes = total - listed[0].bytes - 1;
  EXPECT_EQ(store.Prune(settings, ids.back()), 1);
  listed = store.List(damage);
  ASSERT_EQ(listed.size(), 68u);
  EXPECT_EQ(listed.front().id, ids[2]);
  EXPECT_TRUE(damage.empty());
}

}  // namespace
}  // namespace tovik::history
