// Files changed by another program after their page read them: what counts as a
// change, the question, and the sheet asking once per file in tab order.
#include "admin/core/file_guard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "admin/core/write_behind.h"
#include "tests/support/admin_fixture.h"
#include "tests/support/temp_dir.h"
#include "ui/scripted_ui.h"

namespace {

using testing_support::AdminFixture;
using testing_support::PathExists;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;
using tovik::FileGuard;

TEST(FileGuard, EveryKindOfChangeIsAskedAbout) {
  struct Case {
    const char* what;
    bool present_at_read;
    std::function<void(const std::string& path)> change;  // nullptr: left alone
  };
  const Case cases[] = {
      {"left alone", true, nullptr},
      {"left alone, absent", false, nullptr},
      {"rewritten in place", true, [](const std::string& p) { WriteFile(p, "other bytes"); }},
      {"same size, later time", true,
       [](const std::string& p) {
         struct timespec times[2] = {{0, UTIME_OMIT}, {1234567, 0}};
         utimensat(AT_FDCWD, p.c_str(), times, 0);
       }},
      {"rights changed", true, [](const std::string& p) { chmod(p.c_str(), 0600); }},
      {"replaced by rename", true,
       [](const std::string& p) {
         WriteFile(p + ".new", "old");  // the same bytes, another file
         rename((p + ".new").c_str(), p.c_str());
       }},
      {"removed", true, [](const std::string& p) { unlink(p.c_str()); }},
      {"created", false, [](const std::string& p) { WriteFile(p, "new"); }},
  };
  for (const Case& c : cases) {
    for (ui::Answer answer : {ui::Answer::Yes, ui::Answer::No}) {
      TempDir dir;
      std::string path = dir / "ALIAS.DAT";
      if (c.present_at_read) WriteFile(path, "old");
      FileGuard guard;
      guard.Remember(dir.path(), "ALIAS.DAT");
      if (c.change) c.change(path);
      ui::ScriptedUi ui;
      ui.QueueAnswers({answer});
      tovik::WriteBehind writes;
      bool may = guard.MayReplace(ui, &writes);
      if (!c.change) {
        EXPECT_TRUE(may) << c.what;
        EXPECT_TRUE(ui.messages().empty()) << c.what;
        EXPECT_FALSE(writes.AnythingNotWritten()) << c.what;
        continue;
      }
      ASSERT_EQ(ui.messages().size(), 1u) << c.what;
      const ui::MessageRequest& q = ui.messages()[0].request;
      EXPECT_EQ(q.title, "File Changed");
      EXPECT_EQ(q.text, path +
                            " was changed by another program after it was read.  Replace "
                            "it with the changes made here?");
      EXPECT_EQ(q.buttons, ui::Buttons::YesNo);
      EXPECT_EQ(q.default_answer, ui::Answer::No);
      EXPECT_EQ(may, answer == ui::Answer::Yes) << c.what;
      EXPECT_EQ(writes.AnythingNotWritten(), answer == ui::Answer::No) << c.what;
    }
  }
}

TEST(FileGuard, AskedOnceAndSilentAfterTheSheetReplacedIt) {
  TempDir dir;
  std::string path = dir / "USERS.DAT";
  WriteFile(path, "old");
  FileGuard guard;
  guard.Remember(dir.path(), "USERS.DAT");
  WriteFile(path, "theirs");
  ui::ScriptedUi ui;
  ui.QueueAnswers({ui::Answer::No});
  EXPECT_FALSE(guard.MayReplace(ui, nullptr));
  // A second OK (after a page refused the first) keeps the same file without asking.
  EXPECT_FALSE(guard.MayReplace(ui, nullptr));
  EXPECT_EQ(ui.messages().size(), 1u);
  // Changed once more, it is asked about again.
  WriteFile(path, "theirs, longer");
  ui.QueueAnswers({ui::Answer::Yes});
  EXPECT_TRUE(guard.MayReplace(ui, nullptr));
  EXPECT_EQ(ui.messages().size(), 2u);
  // Once the sheet wrote it, its own file is no change; copies share what they hold.
  WriteFile(path, "the sheet's");
  FileGuard copy = guard;
  copy.Replaced();
  EXPECT_TRUE(guard.MayReplace(ui, nullptr));
  EXPECT_EQ(ui.messages().size(), 2u);
  // A guard that read nothing never asks.
  EXPECT_TRUE(FileGuard().MayReplace(ui, nullptr));
}

// A site whose every page file exists; each test changes some of them while the sheet
// is open.
class ChangedOnTheSheet : public ::testing::Test {
 protected:
  // In tab order: the files the pages write, then TOVIK.DAT after the sheet.
  const std::vector<std::string> files_ = {
      "CONNECT.DAT", "DOMAIN.DAT", "SCHEDULE.DAT", "USERS.DAT", "ALIAS.DAT",
      "REPLACE.DAT", "AUTOCC.DAT", "RESPOND.DAT",  "PARSE.DAT", "TOVIK.DAT"};
  void Build(AdminFixture& f) {
    f.MakeTree();
    testing_support::MakeDirs(f.dir / "Users/ANN");
    for (const auto& name : files_) f.WriteConfig(name, "");
    f.WriteConfig("USERS.DAT", "[UserNames]\r\nEMailName1=ann\r\nDirectory1=ANN\r\n");
    WriteFile(f.dir / "Users/ANN.upd", "ACCOUNT=ANN\r\nFORWARD=YES\r\nFORWARDTO=a@b\r\n");
    f.WriteConfig("AUTOCC.DAT", "Originator0=list\r\nMailList0=Yes\r\n");
    f.WriteConfig("Subscrbe.dat", "list=+ann\r\n");
  }
  std::string Theirs(const std::string& name) { return "[" + name + "]\r\ntheirs=1\r\n"; }
};

TEST_F(ChangedOnTheSheet, AskedInTabOrderAndEachAnswerHolds) {
  // What an unchanged run writes.
  AdminFixture plain;
  Build(plain);
  ASSERT_TRUE(plain.Run());
  ASSERT_FALSE(plain.app->AnythingNotWritten());
  ASSERT_TRUE(plain.ui.messages().empty());

  AdminFixture f;
  Build(f);
  // Yes to every other file, beginning with the first.
  for (size_t i = 0; i < files_.size(); ++i)
    f.ui.QueueAnswer(i % 2 == 0 ? ui::Answer::Yes : ui::Answer::No);
  ASSERT_TRUE(f.Run([&](ui::PropertySheet& sheet) {
    for (const auto& name : files_) f.WriteConfig(name, Theirs(name));
    sheet.PressOK();
  }));
  std::vector<std::string> asked;
  for (const auto& shown : f.ui.messages()) {
    EXPECT_EQ(shown.request.title, "File Changed");
    asked.push_back(shown.request.text.substr(0, shown.request.text.find(' ')));
  }
  std::vector<std::string> expected;
  for (const auto& name : files_) expected.push_back(f.base() + "Config/" + name);
  EXPECT_EQ(asked, expected);
  for (size_t i = 0; i < files_.size(); ++i) {
    const std::string& name = files_[i];
    if (i % 2 == 0) {
      EXPECT_EQ(f.ReadConfig(name), plain.ReadConfig(name)) << name;
    } else {
      EXPECT_EQ(f.ReadConfig(name), Theirs(name)) << name;
    }
  }
  // USERS.DAT (kept) keeps its update file; AUTOCC.DAT (replaced) took Subscrbe.dat.
  EXPECT_TRUE(PathExists(f.dir / "Users/ANN.upd"));
  EXPECT_FALSE(PathExists(f.dir / "Config/Subscrbe.dat"));
  EXPECT_TRUE(PathExists(f.dir / "~reset.tmp"));
  EXPECT_TRUE(f.app->AnythingNotWritten());
}

TEST_F(ChangedOnTheSheet, NoKeepsWhatWasMergedIntoTheKeptFile) {
  AdminFixture f;
  Build(f);
  ASSERT_TRUE(f.Run([&](ui::PropertySheet& sheet) {
    f.WriteConfig("AUTOCC.DAT", Theirs("AUTOCC.DAT"));
    sheet.PressOK();
  }));
  ASSERT_EQ(f.ui.messages().size(), 1u);  // No, by the scripted default
  EXPECT_EQ(f.ReadConfig("AUTOCC.DAT"), Theirs("AUTOCC.DAT"));
  EXPECT_EQ(f.ReadConfig("Subscrbe.dat"), "list=+ann\r\n");
  EXPECT_FALSE(PathExists(f.dir / "Users/ANN.upd"));  // USERS.DAT was written
  EXPECT_TRUE(f.app->AnythingNotWritten());
}

// What is not written without any message in the window still counts.
TEST_F(ChangedOnTheSheet, SilentFailuresCountAsNotWritten) {
  AdminFixture f;
  Build(f);
  f.WriteConfig("TOVIK.DAT", "CreateWelcome=No\r\n");
  // A new account whose mailbox cannot be made: a file stands in its place.
  f.WriteConfig("USERS.DAT",
                "[UserNames]\r\nEMailName1=ann\r\nDirectory1=ANN\r\nEMailName2=bob\r\n"
                "Directory2=BOB\r\n");
  WriteFile(f.dir / "Users/BOB", "not a directory");
  ASSERT_TRUE(f.Run());
  EXPECT_TRUE(f.ui.messages().empty());
  EXPECT_TRUE(f.app->AnythingNotWritten());

  // The same site with the mailbox in place: everything written.
  AdminFixture g;
  Build(g);
  g.WriteConfig("TOVIK.DAT", "CreateWelcome=No\r\n");
  ASSERT_TRUE(g.Run());
  EXPECT_FALSE(g.app->AnythingNotWritten());
}

}  // namespace
