// The installer's window driven as a user would: scripted answers, every message recorded.
#include "setup/install_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/settings_store.h"
#include "tests/support/temp_dir.h"
#include "ui/scripted_ui.h"

namespace tovik {
namespace {

using testing_support::MakeDirs;
using testing_support::PathExists;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;
using D = InstallDialog;

// Source file bits.
enum : unsigned { kAdmin = 1, kModule = 2, kFlink32 = 4, kFlink16 = 8, kAll = 15 };

// One message box as the test expects it. Titles and texts are compared as separate lists, so no
// comparison operator is needed.
struct Message {
  std::string title;
  std::string text;
};

// One run of the installer: what lies on disk, what the user types and answers, and what must be
// seen and found afterwards. The members with defaults may be left out of a row, but since rows
// are filled by position, a row with prepare has to spell out the two field texts before it.
struct Case {
  const char* name;
  // Bit i stands for D::kFiles[i]. kAdmin here is such a bit, while D::kAdmin is an index into
  // that table, so the two must not be mixed up.
  unsigned sources;
  std::string system;  // field texts; "@" stands for the test's own directory
  std::string tovik;
  // Answers to the questions, in order. A closing notice with just an OK button has no entry and
  // is left to the fallback set in the test.
  std::vector<ui::Answer> answers;
  std::vector<Message> messages;
  bool completed;
  std::vector<std::string> present = {};  // paths below "@" after the run
  std::vector<std::string> absent = {};
  // Filled in where the dialog changes the field: "@/tv//" loses one separator and reads "@/tv/".
  // As empty means unchanged, a field that was emptied by the run cannot be described.
  std::string system_after = {};  // field texts after the run (empty: as typed)
  std::string tovik_after = {};
  std::function<void(const TempDir&)> prepare = {};
};

std::string Expand(const std::string& text, const TempDir& dir) {
  // The directory's path ends in a separator, which is cut off so that "@/sys" does not get two of
  // them: "/tmp/t/" turns it into "/tmp/t/sys". Texts without "@", such as "/proc", pass
  // unchanged.
  std::string root = dir.path().substr(0, dir.path().size() - 1);
  std::string out;
  for (char c : text) out += c == '@' ? root : std::string(1, c);
  return out;
}

// kCases copies these messages when the program starts. Objects in one file are set up from top to
// bottom, so they have to stay above the table.
const Message kSystemMissing{D::kTitleNewDirectory, D::kMsgSystemMissing};
const Message kTovikMissing{D::kTitleNewDirectory, D::kMsgTovikMissing};
const Message kPathFailed{D::kTitleCreateFailed, D::kMsgPathFailed};
const Message kAppsFailed{D::kTitleCreateFailed, D::kMsgAppsFailed};
const Message kComplete{D::kTitleComplete, D::kMsgComplete};
Message OpenFailed(int file) { return {D::kTitleOpenFailed, D::kFiles[file].open_failed}; }
Message CreateFileFailed(int file) {
  return {D::kTitleCreateFileFailed, D::kFiles[file].create_failed};
}

const ui::Answer kOk = ui::Answer::Ok, kYes = ui::Answer::Yes, kNo = ui::Answer::No,
                 kCancel = ui::Answer::Cancel;

// Where the four files end up when the user types "@/sys" and "@/tv": the module goes to the
// system directory, the programs to APPS below the other one.
const std::vector<std::string> kInstalled = {"sys/TOVIK.NLM", "tv/APPS/ADMIN.EXE",
                                             "tv/APPS/Flink32.EXE", "tv/APPS/Flink16.EXE"};

// Together the rows fix the order of a run. All sources are checked before anything is created, so
// a missing required file leaves neither directory behind. Then the system directory is made and
// the module copied, and only after that come the Tovik directory, APPS and the programs. A run
// stopped late therefore keeps what was already done: TovikQuestionCancelled still finds
// sys/TOVIK.NLM, and Flink16DestinationIsADirectory still finds Flink32.EXE.
const Case kCases[] = {
    {"BothDirectoriesMissing",
     kAll,
     "@/sys",
     "@/tv",
     {kOk, kOk},
     {kSystemMissing, kTovikMissing, kComplete},
     true,
     kInstalled,
     {}},
    {"NestedDirectoriesMissing",
     kAll,
     "@/a/b/SYSTEM",
     "@/c/d/tv",
     {kOk, kOk},
     {kSystemMissing, kTovikMissing, kComplete},
     true,
     {"a/b/SYSTEM/TOVIK.NLM", "c/d/tv/APPS/ADMIN.EXE"},
     {}},
    {"AdminMissing",
     kAll & ~kAdmin,
     "@/sys",
     "@/tv",
     {},
     {OpenFailed(D::kAdmin)},
     false,
     {},
     {"sys", "tv"}},
    {"ModuleMissing",
     kAll & ~kModule,
     "@/sys",
     "@/tv",
     {},
     {OpenFailed(D::kModule)},
     false,
     {},
     {"sys", "tv"}},
    {"Flink32MissingAnsweredNo",
     kAll & ~kFlink32,
     "@/sys",
     "@/tv",
     {kNo},
     {OpenFailed(D::kFlink32)},
     false,
     {},
     {"sys", "tv"}},
    {"Flink16MissingAnsweredYes",
     kAll & ~kFlink16,
     "@/sys",
     "@/tv",
     {kYes, kOk, kOk},
     {OpenFailed(D::kFlink16), kSystemMissing, kTovikMissing, kComplete},
     true,
     {"sys/TOVIK.NLM", "tv/APPS/ADMIN.EXE", "tv/APPS/Flink32.EXE"},
     {"tv/APPS/Flink16.EXE"}},
    {"OnlyRequiredSources",
     kAdmin | kModule,
     "@/sys",
     "@/tv",
     {kYes, kYes, kOk, kOk},
     {OpenFailed(D::kFlink32), OpenFailed(D::kFlink16), kSystemMissing, kTovikMissing, kComplete},
     true,
     {"sys/TOVIK.NLM", "tv/APPS/ADMIN.EXE"},
     {"tv/APPS/Flink32.EXE", "tv/APPS/Flink16.EXE"}},
    {"TrailingSeparatorsLoseOne",
     kAll,
     "@/sys/",
     "@/tv//",
     {kOk, kOk},
     {kSystemMissing, kTovikMissing, kComplete},
     true,
     kInstalled,
     {},
     "@/sys",
     "@/tv/"},
    {"EmptySystemField", kAll, "", "@/tv", {kOk}, {kSystemMissing, kPathFailed}, false, {}, {"tv"}},
    {"EmptyTovikField",
     kAll,
     "@/sys",
     "",
     {kOk, kOk},
     {kSystemMissing, kTovikMissing, kPathFailed},
     false,
     {"sys/TOVIK.NLM"},
     {}},
    {"ServerVolumePath",
     kAll,
     "//tovik-no-such-server/SYS/SYSTEM",
     "@/tv",
     {kOk},
     {kSystemMissing, kPathFailed},
     false,
     {},
     {"tv"}},
    {"SystemQuestionCancelled",
     kAll,
     "@/sys",
     "@/tv",
     {kCancel},
     {kSystemMissing},
     false,
     {},
     {"sys", "tv"}},
    {"TovikQuestionCancelled",
     kAll,
     "@/sys",
     "@/tv",
     {kOk, kCancel},
     {kSystemMissing, kTovikMissing},
     false,
     {"sys/TOVIK.NLM"},
     {"tv"}},
    {"TovikPresentWithoutApps",
     kAll,
     "@/sys",
     "@/tv",
     {},
     {kComplete},
     true,
     kInstalled,
     {},
     "",
     "",
     [](const TempDir& d) { MakeDirs(d / "sys"), MakeDirs(d / "tv"); }},
    {"TovikAndAppsPresent",
     kAll,
     "@/sys",
     "@/tv",
     {},
     {kComplete},
     true,
     kInstalled,
     {},
     "",
     "",
     [](const TempDir& d) { MakeDirs(d / "sys"), MakeDirs(d / "tv/APPS"); }},
    {"AppsIsAFile",
     kAll,
     "@/sys",
     "@/tv",
     {},
     {kAppsFailed},
     false,
     {"sys/TOVIK.NLM"},
     {},
     "",
     "",
     [](const TempDir& d) {
       // The comma runs these from left to right, and tv must exist before a file can be put in
       // it. The file takes the name of the APPS directory, so the run stops there, after the
       // module has been copied.
       MakeDirs(d / "sys"), MakeDirs(d / "tv"), WriteFile(d / "tv/APPS", "");
     }},
    {"SystemIsAFile",
     kAll,
     "@/sys",
     "@/tv",
     {kOk},
     {kSystemMissing, kPathFailed},
     false,
     {},
     {"tv"},
     "",
     "",
     [](const TempDir& d) { WriteFile(d / "sys", "x"); }},
    {"ModuleDestinationIsADirectory",
     kAll,
     "@/sys",
     "@/tv",
     {},
     {CreateFileFailed(D::kModule)},
     false,
     {},
     {"tv"},
     "",
     "",
     [](const TempDir& d) { MakeDirs(d / "sys/TOVIK.NLM"); }},
    {"AdminDestinationIsADirectory",
     kAll,
     "@/sys",
     "@/tv",
     {},
     {CreateFileFailed(D::kAdmin)},
     false,
     {"sys/TOVIK.NLM"},
     {"tv/APPS/Flink32.EXE"},
     "",
     "",
     [](const TempDir& d) { MakeDirs(d / "sys"), MakeDirs(d / "tv/APPS/ADMIN.EXE"); }},
    {"Flink16DestinationIsADirectory",
     kAll,
     "@/sys",
     "@/tv",
     {},
     {CreateFileFailed(D::kFlink16)},
     false,
     {"tv/APPS/Flink32.EXE"},
     {},
     "",
     "",
     [](const TempDir& d) { MakeDirs(d / "sys"), MakeDirs(d / "tv/APPS/Flink16.EXE"); }},
    // Directories no one may write into, root included.
    {"SystemDirectoryReadOnly",
     kAll,
     "/proc",
     "@/tv",
     {},
     {CreateFileFailed(D::kModule)},
     false,
     {},
     {"tv"}},
    {"SystemBelowReadOnly",
     kAll,
     "/proc/tovik-system",
     "@/tv",
     {kOk},
     {kSystemMissing, kPathFailed},
     false,
     {},
     {"tv"}},
    {"SourceIsADirectory",
     kAll & ~kAdmin,
     "@/sys",
     "@/tv",
     {},
     {OpenFailed(D::kAdmin)},
     false,
     {},
     {"sys"},
     "",
     "",
     [](const TempDir& d) { MakeDirs(d / "src/ADMIN.EXE"); }},
};

class InstallDialogCase : public testing::TestWithParam<Case> {};

TEST_P(InstallDialogCase, RunsAsTheUserClicks) {
  const Case& c = GetParam();
  TempDir dir;
  MakeDirs(dir / "src");
  // Each source file holds its own name as contents. The "/" binds tighter than the "+", so the
  // name is appended to the finished path of src.
  for (int i = 0; i < D::kFileCount; ++i)
    if (c.sources & (1u << i)) WriteFile(dir / "src/" + D::kFiles[i].source, D::kFiles[i].source);
  // Comes after the sources are written, so a case can put something in the place of one it left
  // out, as SourceIsADirectory does with ADMIN.EXE.
  if (c.prepare) c.prepare(dir);

  // Without candidates no system directory is proposed, and with the store inside the test
  // directory the user's real settings are not touched.
  InstallEnvironment env{dir / "src/", {}, dir / "store"};
  InstallDialog dialog(env);
  ui::ScriptedUi ui;
  // Notices are acknowledged, but a question the case did not foresee fails the test and is
  // cancelled, so the run stops instead of going on with a made-up answer.
  ui.SetFallback([](const ui::MessageRequest& r) {
    if (r.buttons == ui::Buttons::Ok) return ui::Answer::Ok;
    ADD_FAILURE() << "unexpected question: " << r.text;
    return ui::Answer::Cancel;
  });
  for (ui::Answer a : c.answers) ui.QueueAnswer(a);
  std::string system_after, tovik_after;
  // Registered before RunModal(), which calls it in place of a user. The click on OK carries out
  // the whole installation before it returns, so the fields read afterwards show their final
  // texts.
  ui.OnModal(D::kDialogId, [&](ui::Dialog& d) {
    d.UserTypeText(D::kIdSystemDirectory, Expand(c.system, dir));
    d.UserTypeText(D::kIdTovikDirectory, Expand(c.tovik, dir));
    d.UserClick(ui::IDOK);
    system_after = d.GetDlgItemText(D::kIdSystemDirectory);
    tovik_after = d.GetDlgItemText(D::kIdTovikDirectory);
  });
  int result = ui.RunModal(dialog);

  // The comparison covers number and order too: one message too many, or two exchanged, fails the
  // case.
  std::vector<std::string> titles, texts, want_titles, want_texts;
  for (const auto& s : ui.messages())
    titles.push_back(s.request.title), texts.push_back(s.request.text);
  for (const auto& m : c.messages) want_titles.push_back(m.title), want_texts.push_back(m.text);
  EXPECT_EQ(texts, want_texts);
  EXPECT_EQ(titles, want_titles);
  // A stopped run does not end the dialog with OK, so RunModal() is expected to return IDCANCEL
  // for it.
  EXPECT_EQ(result, c.completed ? ui::IDOK : ui::IDCANCEL);
  for (const auto& p : c.present) EXPECT_TRUE(PathExists(dir / p)) << p;
  for (const auto& p : c.absent) EXPECT_FALSE(PathExists(dir / p)) << p;
  EXPECT_EQ(system_after, Expand(c.system_after.empty() ? c.system : c.system_after, dir));
  EXPECT_EQ(tovik_after, Expand(c.tovik_after.empty() ? c.tovik : c.tovik_after, dir));
  // The setting is written only by a completed run, from the Tovik field as it then reads.
  auto store = platform::OpenUserStore(D::kStoreProgram, env.store_root);
  // "-" is the default for a missing value, so an unwritten setting can be told from one written
  // as empty.
  EXPECT_EQ(store->GetString(D::kStoreSection, D::kStoreValue, "-"),
            c.completed ? tovik_after : "-");
  // On Linux a leading "//" means the same as "/", so with root rights a careless creation of this
  // path would leave a directory at the top of the file system.
  EXPECT_FALSE(PathExists("//tovik-no-such-server"));
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Setup, InstallDialogCase, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every file arrives byte for byte; the programs get their execute bits, the module not.
TEST(InstallDialog, CopiesEachFileToItsPlace) {
  TempDir dir;
  MakeDirs(dir / "src");
  std::string contents[D::kFileCount];
  for (int i = 0; i < D::kFileCount; ++i) {
    // The files are 4097, 8194, 12291 and 16388 bytes long and each starts with a different byte,
    // so two files that changed places would be noticed.
    for (size_t n = 0; n < 4097u * (i + 1); ++n) contents[i] += static_cast<char>(n * 7 + i);
    WriteFile(dir / "src/" + D::kFiles[i].source, contents[i]);
  }
  // Both target directories exist before the run, so no question comes up and no answers are
  // queued. ADMIN.EXE is there already and has to be replaced.
  MakeDirs(dir / "tv/APPS");
  WriteFile(dir / "tv/APPS/ADMIN.EXE", "an older version, longer than nothing at all");
  MakeDirs(dir / "sys");
  InstallDialog dialog({dir / "src/", {}, dir / "store"});
  ui::ScriptedUi ui;
  ui.OnModal(D::kDialogId, [&](ui::Dialog& d) {
    d.UserTypeText(D::kIdSystemDirectory, dir / "sys");
    d.UserTypeText(D::kIdTovikDirectory, dir / "tv");
    d.UserClick(ui::IDOK);
  });
  ASSERT_EQ(ui.RunModal(dialog), ui::IDOK);
  // In the order of D::kFiles, because the loop below uses one index for both arrays.
  const std::string places[D::kFileCount] = {"tv/APPS/ADMIN.EXE", "sys/TOVIK.NLM",
                                             "tv/APPS/Flink32.EXE", "tv/APPS/Flink16.EXE"};
  for (int i = 0; i < D::kFileCount; ++i) {
    EXPECT_EQ(ReadFile(dir / places[i]), contents[i]) << places[i];
    struct stat st;
    ASSERT_EQ(::stat((dir / places[i]).c_str(), &st), 0);
    EXPECT_EQ((st.st_mode & S_IXUSR) != 0, D::kFiles[i].program) << places[i];
  }
}

// A stopped run leaves the window open; the user mends a field and OK starts over.
TEST(InstallDialog, StoppedRunCanBeRetried) {
  TempDir dir;
  MakeDirs(dir / "src");
  for (const auto& f : D::kFiles) WriteFile(dir / "src/" + f.source, "x");
  MakeDirs(dir / "sys");
  // A plain file with the name of the wanted directory: the dialog finds no directory, asks, and
  // then fails to create it.
  WriteFile(dir / "tv", "a file in the way");
  InstallDialog dialog({dir / "src/", {}, dir / "store"});
  ui::ScriptedUi ui;
  ui.QueueAnswers({kOk, kOk, kOk});
  bool open_after_stop = false;
  ui.OnModal(D::kDialogId, [&](ui::Dialog& d) {
    d.UserTypeText(D::kIdSystemDirectory, dir / "sys");
    d.UserTypeText(D::kIdTovikDirectory, dir / "tv");
    d.UserClick(ui::IDOK);
    // Read between the two clicks on OK; after the second one the dialog has ended and the answer
    // would be lost.
    open_after_stop = !d.Ended();
    d.UserTypeText(D::kIdTovikDirectory, dir / "tovik");
    d.UserClick(ui::IDOK);
  });
  EXPECT_EQ(ui.RunModal(dialog), ui::IDOK);
  EXPECT_TRUE(open_after_stop);
  // The system directory exists, so it raises no question in either round. The Tovik question
  // comes twice because the second click goes through all the steps again with the new path.
  EXPECT_EQ(ui.MessageTexts(), (std::vector<std::string>{D::kMsgTovikMissing, D::kMsgPathFailed,
                                                         D::kMsgTovikMissing, D::kMsgComplete}));
  EXPECT_EQ(ReadFile(dir / "tovik/APPS/ADMIN.EXE"), "x");
}

// The source directory does not even exist here, so the empty message list also shows that nothing
// is checked before OK is clicked.
TEST(InstallDialog, CancelChangesNothing) {
  TempDir dir;
  InstallDialog dialog({dir / "src/", {}, dir / "store"});
  ui::ScriptedUi ui;
  ui.OnModal(D::kDialogId, [&](ui::Dialog& d) {
    d.UserTypeText(D::kIdTovikDirectory, dir / "tv");
    d.UserClick(ui::IDCANCEL);
  });
  EXPECT_EQ(ui.RunModal(dialog), ui::IDCANCEL);
  EXPECT_TRUE(ui.messages().empty());
  // Opening the window looks up the stored setting; this makes sure that reading it does not
  // create the store.
  EXPECT_FALSE(PathExists(dir / "store"));
}

// What the window proposes when it opens, given the directories on disk and the stored setting.
struct StartCase {
  const char* name;
  std::vector<std::string> candidates;  // below the test directory
  std::vector<std::string> present;     // directories made before start
  // An empty text is stored as an empty setting, which is a different case from "-", where the
  // store is not touched.
  std::string stored;                   // "-": no setting at all
  std::string want_system;              // below the test directory; "" for none
  std::string want_tovik;
};

// In FirstPresentCandidate z is missing while y and x exist, so y wins by its place in the list.
// With "z/SYSTEM" wanted and "z/system" on disk, the field shows the spelling found on disk. A
// stored "(not set)" counts as no directory and leaves the field empty.
const StartCase kStartCases[] = {
    {"NothingFound", {"z/SYSTEM", "y/SYSTEM"}, {}, "-", "", ""},
    {"FirstPresentCandidate",
     {"z/SYSTEM", "y/SYSTEM", "x/SYSTEM"},
     {"y/SYSTEM", "x/SYSTEM"},
     "/srv/tovik",
     "y/SYSTEM",
     "/srv/tovik"},
    {"CandidateFoundWithoutCase", {"z/SYSTEM"}, {"z/system"}, "", "z/system", ""},
    {"NotSetIsNotConfigured", {}, {}, "(not set)", "", ""},
};

class InstallDialogStart : public testing::TestWithParam<StartCase> {};

TEST_P(InstallDialogStart, ProposesTheDirectories) {
  const StartCase& c = GetParam();
  TempDir dir;
  InstallEnvironment env{dir / "src/", {}, dir / "store"};
  for (const auto& p : c.candidates) env.system_candidates.push_back(dir / p);
  for (const auto& p : c.present) MakeDirs(dir / p);
  // Written before the dialog is made, so that the dialog finds the setting when it fills its
  // fields.
  if (c.stored != "-")
    platform::OpenUserStore(D::kStoreProgram, env.store_root)
        ->SetString(D::kStoreSection, D::kStoreValue, c.stored);
  InstallDialog dialog(env);
  ui::ScriptedUi ui;
  // Attach() and Create() bring up the fields without a modal run, which is enough because no user
  // action is needed.
  dialog.Attach(ui);
  ASSERT_TRUE(dialog.Create());
  // The empty case is treated apart, because joining an empty name to dir would give the test
  // directory itself instead of an empty field.
  EXPECT_EQ(dialog.GetDlgItemText(D::kIdSystemDirectory),
            c.want_system.empty() ? "" : dir / c.want_system);
  EXPECT_EQ(dialog.GetDlgItemText(D::kIdTovikDirectory), c.want_tovik);
}

INSTANTIATE_TEST_SUITE_P(Setup, InstallDialogStart, testing::ValuesIn(kStartCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The letters z down to c make 26 - 2 = 24 entries. Their order matters, since the first directory
// found is the one proposed.
TEST(InstallEnvironment, DrivesZDownToC) {
  auto list = SystemDirectoryCandidates();
  ASSERT_EQ(list.size(), 24u);
  EXPECT_EQ(list.front(), "/mnt/z/SYSTEM");
  EXPECT_EQ(list.back(), "/mnt/c/SYSTEM");
}

}  // namespace
}  // namespace tovik
