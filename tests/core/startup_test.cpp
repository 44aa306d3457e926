/*
 * Drives start-up from the stored directory setting, through the questions about missing
 * directories, to the settings sheet, then checks the messages shown, the value stored and the
 * files on disk. Answers and dialog handlers go to the scripted UI before the run, in the order
 * the questions will come, because the run uses them up as it asks. Tests that call MakeTree()
 * start from a complete site; the others leave directories out to bring up the questions. Two
 * tests run the directory dialog on its own, without the application.
 */
#include <gtest/gtest.h>

#include "admin/core/admin_app.h"
#include "admin/core/directory_dialog.h"
#include "tests/support/admin_fixture.h"

namespace {

using testing_support::AdminFixture;
using testing_support::PathExists;
using testing_support::ReadFile;
using testing_support::WriteFile;
using ui::Answer;

constexpr int kDirDialog = tovik::DirectoryDialog::kDialogId;

// Types `text` into the directory dialog and presses OK.
auto TypeDirectory(std::string text) {
  // The text is captured by value because the handler runs later, when this function's parameter
  // is gone.
  return [text](ui::Dialog& d) {
    d.UserTypeText(tovik::DirectoryDialog::kIdDirectory, text);
    d.UserClick(ui::IDOK);
  };
}

// Reading with kNotSet as the default makes an absent value and a stored kNotSet look the same, so
// either counts as not configured.
std::string Stored(AdminFixture& f) {
  return f.store->GetString(tovik::kRegistrySection, tovik::kRegistryValue, tovik::kNotSet);
}

TEST(StartUp, NotConfigured) {
  struct Case {
    const char* name;
    std::vector<Answer> answers;
    bool dialog_ok;
    bool sheet_runs;
  } cases[] = {
      {"No", {Answer::No}, false, false},
      {"Yes then Cancel", {Answer::Yes}, false, false},
      {"Yes then a directory", {Answer::Yes}, true, true},
  };
  for (const auto& c : cases) {
    AdminFixture f;
    f.MakeTree();
    // The tree exists, so only this value makes start-up treat the workstation as not configured.
    f.store->SetString(tovik::kRegistrySection, tovik::kRegistryValue, tovik::kNotSet);
    for (Answer a : c.answers) f.ui.QueueAnswer(a);
    // Without a handler the directory dialog ends as cancelled, which is what the "Yes then
    // Cancel" row relies on.
    if (c.dialog_ok) f.ui.OnModal(kDirDialog, TypeDirectory(f.base()));
    bool ran = f.Run();
    EXPECT_EQ(ran, c.sheet_runs) << c.name;
    ASSERT_FALSE(f.ui.messages().empty());
    EXPECT_EQ(f.ui.messages()[0].request.title, "Local Registry Setup");
    EXPECT_EQ(f.ui.messages()[0].request.text,
              "This workstation has not been configured for Tovik administration.  Do you want "
              "to set up the local registry now?");
    // The typed directory is stored only when the dialog was accepted; otherwise the marker must
    // still be there.
    EXPECT_EQ(Stored(f), c.sheet_runs ? f.base() : std::string(tovik::kNotSet)) << c.name;
    EXPECT_EQ(PathExists(f.dir / "Config/TOVIK.DAT"), c.sheet_runs) << c.name;
  }
}

TEST(StartUp, ValueWithoutSeparatorIsStoredUnchanged) {
  AdminFixture f;
  f.MakeTree();
  // base() ends with a separator, and this drops it. For a base of "/t/s/" the store keeps "/t/s",
  // while the directories derived from it still come out as "/t/s/Config/".
  std::string typed = f.base().substr(0, f.base().size() - 1);
  f.store->SetString(tovik::kRegistrySection, tovik::kRegistryValue, typed);
  ASSERT_TRUE(f.Run());
  EXPECT_EQ(Stored(f), typed);
  EXPECT_TRUE(f.ui.messages().empty());
  EXPECT_TRUE(PathExists(f.dir / "~reset.tmp"));
  EXPECT_EQ(f.app->dirs().config, f.base() + "Config/");
}

TEST(StartUp, SomeDirectoriesMissing) {
  AdminFixture f;
  // Everything but Users is made, so the question must list that one directory alone.
  for (const char* d : {"Config", "Spool", "Outbox", "Safe", "BadMsgs"}) testing_support::MakeDirs(f.dir / d);
  f.ui.QueueAnswer(Answer::Yes);
  // Run() also gives false when the sheet was shown and cancelled. The directory was created
  // before that, so Cancel does not take it back.
  EXPECT_FALSE(f.Run([](ui::PropertySheet& s) { s.PressCancel(); }));
  ASSERT_EQ(f.ui.messages().size(), 1u);
  EXPECT_EQ(f.ui.messages()[0].request.text,
            "The following directories were not found, would you like them created now?\r\n\r\n"
            "Users Directory\r\n");
  EXPECT_EQ(f.ui.messages()[0].request.title, "Directory Setup");
  EXPECT_TRUE(PathExists(f.dir / "Users"));
  // Config existed: never seeded.
  EXPECT_FALSE(PathExists(f.dir / "Config/PARSE.DAT"));
}

TEST(StartUp, NoToTheListEndsWithoutCreating) {
  AdminFixture f;
  f.ui.QueueAnswer(Answer::No);
  EXPECT_FALSE(f.Run());
  EXPECT_FALSE(PathExists(f.dir / "Config"));
}

TEST(StartUp, NewConfigIsSeededWithTheDefaultFiles) {
  AdminFixture f;
  f.ui.QueueAnswer(Answer::Yes);
  // The defaults are in place although the sheet is cancelled: seeding belongs to creating Config,
  // not to OK.
  f.ui.OnSheet([](ui::PropertySheet& s) { s.PressCancel(); });
  EXPECT_FALSE(f.NewApp().Run());
  EXPECT_EQ(ReadFile(f.dir / "Config/PARSE.DAT"), tovik::kDefaultParseDat);
  EXPECT_EQ(ReadFile(f.dir / "Config/SCHEDULE.DAT"), tovik::kDefaultScheduleDat);
  for (const char* d : {"Users", "Spool", "Outbox", "Safe", "BadMsgs"}) EXPECT_TRUE(PathExists(f.dir / d)) << d;
  // Cancel writes nothing.
  EXPECT_FALSE(PathExists(f.dir / "Config/TOVIK.DAT"));
  EXPECT_FALSE(PathExists(f.dir / "~reset.tmp"));
}

TEST(StartUp, BaseMissingAnsweredNoIsListedThenAskedFor) {
  AdminFixture f;
  // Neither a, b nor tovik exists, so creating the base has to make three levels.
  std::string base = f.base() + "a/b/tovik";
  f.store->SetString(tovik::kRegistrySection, tovik::kRegistryValue, base);
  // The order matters: No keeps the setting, Yes accepts the list of missing directories, and Ok
  // agrees to create the path typed into the directory dialog, which opens between the last two
  // questions.
  f.ui.QueueAnswers({Answer::No, Answer::Yes, Answer::Ok});  // change setting? list? create?
  f.ui.OnModal(kDirDialog, TypeDirectory(base + "/"));
  ASSERT_TRUE(f.Run());
  auto texts = f.ui.MessageTexts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "The Tovik base directory '" + base +
                          "' was not found.  Would you like to change the local registry setting "
                          "for the Tovik directory now?");
  // Starting the match at the blank line proves that the base directory heads the list.
  EXPECT_NE(texts[1].find("\r\n\r\nTovik Base Directory\r\nConfiguration Directory\r\n"),
            std::string::npos);
  EXPECT_EQ(texts[2], tovik::DirectoryDialog::kMsgMissing);
  EXPECT_TRUE(PathExists(base + "/Config/TOVIK.DAT"));
  // The stored value is now the one typed in the dialog, with its separator, not the one set at
  // the start.
  EXPECT_EQ(Stored(f), base + "/");
}

TEST(StartUp, BaseMissingAnsweredYesAndCancelledEnds) {
  AdminFixture f;
  f.store->SetString(tovik::kRegistrySection, tovik::kRegistryValue, f.base() + "missing");
  f.ui.QueueAnswer(Answer::Yes);
  EXPECT_FALSE(f.Run());
  EXPECT_FALSE(PathExists(f.dir / "missing"));
}

TEST(StartUp, DirectoryThatCannotBeCreated) {
  AdminFixture f;
  testing_support::MakeDirs(f.dir / "Config");
  // A plain file holding the name makes creating the directory fail, whatever rights the test runs
  // with.
  WriteFile(f.dir / "Users", "a file where the directory should be");
  f.ui.QueueAnswer(Answer::Yes);
  EXPECT_FALSE(f.Run());
  auto& m = f.ui.messages();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[1].request.text, "An error occured while creating the Tovik users directory");
  EXPECT_EQ(m[1].request.icon, ui::Icon::Error);
  EXPECT_FALSE(PathExists(f.dir / "Spool"));  // later directories are not tried
}

TEST(DirectoryDialog, CreatesNestedPaths) {
  // Several missing levels, a trailing separator and a doubled one: each takes a single
  // confirmation, and the dialog keeps the text exactly as typed.
  for (std::string tail : {"x/y/z", "x/y/z/", "x//y"}) {
    testing_support::TempDir dir;
    ui::ScriptedUi ui;
    ui.QueueAnswer(Answer::Ok);
    ui.OnModal(kDirDialog, TypeDirectory(dir.path() + tail));
    tovik::DirectoryDialog d;
    EXPECT_EQ(ui.RunModal(d), ui::IDOK) << tail;
    EXPECT_EQ(d.text, dir.path() + tail);
    EXPECT_TRUE(PathExists(dir.path() + tail)) << tail;
  }
}

TEST(DirectoryDialog, FailedCreationKeepsTheDialogOpen) {
  testing_support::TempDir dir;
  // A plain file as the parent makes "file/sub" impossible to create.
  WriteFile(dir / "file", "");
  ui::ScriptedUi ui;
  // The first Ok agrees to create, the second closes the failure message, and Cancel declines when
  // the second click asks again; hence three messages, with the failure at index 1.
  ui.QueueAnswers({Answer::Ok, Answer::Ok, Answer::Cancel});
  bool still_open = false;
  ui.OnModal(kDirDialog, [&](ui::Dialog& d) {
    d.UserTypeText(tovik::DirectoryDialog::kIdDirectory, dir / "file/sub");
    d.UserClick(ui::IDOK);  // create? OK -> fails
    still_open = !d.Ended();
    d.UserClick(ui::IDOK);  // create? Cancel -> stays open
    // Combined with the first result, so that a dialog ended by either click fails the test.
    still_open = still_open && !d.Ended();
  });
  tovik::DirectoryDialog d;
  EXPECT_EQ(ui.RunModal(d), ui::IDCANCEL);
  EXPECT_TRUE(still_open);
  auto texts = ui.MessageTexts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[1], "The directory path could not be created");
  EXPECT_EQ(ui.messages()[1].request.title, "Create Failed");
}

TEST(StartUp, SettingsFileThatCannotBeOpenedOffersRetry) {
  AdminFixture f;
  f.MakeTree();
  // A directory where TOVIK.DAT should be makes every open fail.
  testing_support::MakeDirs(f.dir / "Config/TOVIK.DAT");
  // Each Retry tries the open again and brings the same question back, so two retries and a Cancel
  // make three messages.
  f.ui.QueueAnswers({Answer::Retry, Answer::Retry, Answer::Cancel});
  EXPECT_FALSE(f.Run());
  ASSERT_EQ(f.ui.messages().size(), 3u);
  for (const auto& m : f.ui.messages()) {
    EXPECT_EQ(m.request.title, "File Open Failed");
    EXPECT_EQ(m.request.text, "Could not open " + f.base() +
                                  "Config/TOVIK.DAT.  What should I do with this problem?");
    EXPECT_EQ(m.request.buttons, ui::Buttons::RetryCancel);
  }
  EXPECT_FALSE(PathExists(f.dir / "~reset.tmp"));
}

TEST(StartUp, OverlongSettingsLineKeepsTheFile) {
  AdminFixture f;
  f.MakeTree();
  // The overlong line stands between two ordinary ones. The run succeeds, yet the file must stay
  // byte for byte as it was, with one warning to say so.
  std::string bytes = "PrimaryDomain=x\r\nJunk=" + std::string(5000, 'j') + "\r\nPOP_In=9\r\n";
  f.WriteConfig("TOVIK.DAT", bytes);
  EXPECT_TRUE(f.Run());
  EXPECT_EQ(f.ReadConfig("TOVIK.DAT"), bytes);
  ASSERT_EQ(f.ui.messages().size(), 1u);
  EXPECT_EQ(f.ui.messages()[0].request.icon, ui::Icon::Warning);
}

TEST(StartUp, ExistingFileUnderAnotherCaseIsRewrittenUnderItsName) {
  AdminFixture f;
  f.MakeTree();
  // Both the file name and the key are in lower case. The file keeps its name, while the key is
  // written back as PrimaryDomain. The check that no TOVIK.DAT appeared needs a file system that
  // tells case apart.
  f.WriteConfig("tovik.dat", "primarydomain=example.org\r\n");
  EXPECT_TRUE(f.Run());
  EXPECT_FALSE(PathExists(f.dir / "Config/TOVIK.DAT"));
  EXPECT_NE(f.ReadConfig("tovik.dat").find("PrimaryDomain=example.org\r\n"), std::string::npos);
}

TEST(StartUp, HelpButton) {
  AdminFixture f;
  f.MakeTree();
  f.Run([](ui::PropertySheet& s) {
    // Help only shows its message and leaves the sheet open, so the sheet is still there to be
    // cancelled.
    s.PressHelp();
    s.PressCancel();
  });
  ASSERT_EQ(f.ui.messages().size(), 1u);
  EXPECT_EQ(f.ui.messages()[0].request.title, "Help");
  EXPECT_EQ(f.ui.messages()[0].request.text,
            "Help is available on the accompanying Tovik documentation.  To access the "
            "documentation, load INDEX,HTM into your browser");
}

}  // namespace
