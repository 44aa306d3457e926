// `tovikctl install` run as a program: exit codes, messages on standard error, the tree.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "setup/install_dialog.h"
#include "tests/support/temp_dir.h"

namespace tovik {
namespace {

using testing_support::MakeDirs;
using testing_support::PathExists;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;
using D = InstallDialog;

// One run of the program and everything expected of it. Paths in the last two lists are relative
// to the test's directory.
struct CliCase {
  const char* name;
  std::string args;    // after "tovikctl install"; "@" is the test's directory
  bool with_flink16;   // among the sources
  std::string prefix;  // shell words run before tovikctl
  int exit_code;
  // An empty entry still counts as a line, so the number of messages is checked even where a text
  // is not. Not compared at all when the expected exit code is 2.
  std::vector<std::string> stderr_lines;  // exactly these lines ("" entries: not checked)
  std::vector<std::string> present;
  std::vector<std::string> absent;
};

std::string Line(const char* title, const char* text) { return std::string(title) + ": " + text; }

// Must stay above kCases: both are built at start-up, in order of definition within this file, and
// the table copies this string.
const std::string kArgs = "--source @/src --system @/sys --tovik @/tv";

// Exit code 0 means installed, 1 a run that was refused or failed in some part, 2 a usage error. A
// missing FLINK16.EXE shows the difference --yes makes: without it the open failure is the only
// line and the code is 1; with it four lines are expected, the middle two unchecked, and the code
// is 0 with Flink32.EXE installed. A setting that cannot be recorded still leaves all the files
// and the completion message, but the code is 1.
const CliCase kCases[] = {
    {"YesCreatesEverything",
     kArgs + " --yes",
     true,
     "",
     0,
     {Line(D::kTitleNewDirectory, D::kMsgSystemMissing),
      Line(D::kTitleNewDirectory, D::kMsgTovikMissing), Line(D::kTitleComplete, D::kMsgComplete)},
     {"sys/TOVIK.NLM", "tv/APPS/ADMIN.EXE", "tv/APPS/Flink32.EXE", "tv/APPS/Flink16.EXE"},
     {}},
    {"WithoutYesNothingIsCreated",
     kArgs,
     true,
     "",
     1,
     {Line(D::kTitleNewDirectory, D::kMsgSystemMissing)},
     {},
     {"sys", "tv"}},
    {"SettingNotRecordedFails",
     kArgs + " --yes",
     true,
     "touch config &&",  // no store can be made below a file
     1,
     {Line(D::kTitleNewDirectory, D::kMsgSystemMissing),
      Line(D::kTitleNewDirectory, D::kMsgTovikMissing),
      Line(D::kTitleSettingFailed, D::kMsgSettingFailed), Line(D::kTitleComplete, D::kMsgComplete)},
     {"sys/TOVIK.NLM", "tv/APPS/ADMIN.EXE", "tv/APPS/Flink32.EXE", "tv/APPS/Flink16.EXE"},
     {}},
    {"MissingFlink16WithoutYes",
     kArgs,
     false,
     "",
     1,
     {Line(D::kTitleOpenFailed, D::kFiles[D::kFlink16].open_failed)},
     {},
     {"sys", "tv"}},
    {"MissingFlink16WithYes",
     kArgs + " --yes",
     false,
     "",
     0,
     {Line(D::kTitleOpenFailed, D::kFiles[D::kFlink16].open_failed), "", "",
      Line(D::kTitleComplete, D::kMsgComplete)},
     {"tv/APPS/Flink32.EXE"},
     {"tv/APPS/Flink16.EXE"}},
    {"EmptySystemDirectory",
     "--source @/src --system '' --tovik @/tv --yes",
     true,
     "",
     1,
     {Line(D::kTitleNewDirectory, D::kMsgSystemMissing),
      Line(D::kTitleCreateFailed, D::kMsgPathFailed)},
     {},
     {"tv"}},
    {"MissingSources",
     "--source @/nowhere --system @/sys --tovik @/tv --yes",
     true,
     "",
     1,
     {Line(D::kTitleOpenFailed, D::kFiles[D::kAdmin].open_failed)},
     {},
     {"sys", "tv"}},
    // The disk fills while the module is copied: reported, and the run stops there.
    {"DiskFillsDuringCopy",
     kArgs + " --yes",
     true,
     "trap '' XFSZ; ulimit -f 16;",
     1,
     {Line(D::kTitleNewDirectory, D::kMsgSystemMissing),
      Line(D::kTitleCopyFailed, D::kFiles[D::kModule].copy_failed)},
     {"sys"},
     {"sys/TOVIK.NLM", "tv"}},
    {"NoArguments", "", true, "", 2, {}, {}, {}},
    {"TovikMissing", "--source @/src --system @/sys", true, "", 2, {}, {}, {}},
    {"UnknownArgument", kArgs + " --force", true, "", 2, {}, {}, {}},
};

// Replaces each "@" with the directory, so "@/src" becomes "/tmp/tovik-test-abc/src" for a
// directory "/tmp/tovik-test-abc/".
std::string Expand(const std::string& text, const TempDir& dir) {
  // TempDir's path ends in a slash; it is dropped because the arguments supply their own after
  // "@".
  std::string root = dir.path().substr(0, dir.path().size() - 1);
  std::string out;
  for (char c : text) out += c == '@' ? root : std::string(1, c);
  return out;
}

// Splits at newlines and keeps blank lines in between, but a final newline adds no extra entry:
// "a\n\nb\n" gives "a", "" and "b". This matters because the caller compares the number of lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a newline runs to the end of the text; start then moves past the end and
    // the loop stops.
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

class TovikctlInstall : public testing::TestWithParam<CliCase> {};

// Lays out the sources, runs the program through the shell with its output sent to files, then
// checks the exit code, the messages, the tree and the recorded setting.
TEST_P(TovikctlInstall, ExitCodeMessagesAndTree) {
  const CliCase& c = GetParam();
  TempDir dir;
  MakeDirs(dir / "src");
  // Each source is 64 KiB so that it exceeds the limit in DiskFillsDuringCopy: "ulimit -f 16"
  // allows 8 or 16 KiB, depending on whether the shell counts in 512-byte or 1024-byte blocks.
  // With the XFSZ signal ignored, the write fails with an error instead of killing the program.
  for (const auto& f : D::kFiles)
    if (c.with_flink16 || std::string(f.source) != "FLINK16.EXE")
      WriteFile(dir / "src/" + f.source, std::string(64 * 1024, 'm'));
  // The prefix follows the cd, so "touch config" puts a plain file exactly where XDG_CONFIG_HOME
  // points. It has to bring its own "&&" or ";" because the variable assignment must stand
  // directly before the program.
  std::string command = "cd " + dir.path() + " && " + c.prefix + " XDG_CONFIG_HOME=" + dir.path() +
                        "config " TOVIKCTL_PATH " install " + Expand(c.args, dir) + " >" +
                        dir.path() + "stdout 2>" + dir.path() + "stderr";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), c.exit_code);
  std::vector<std::string> got = Lines(ReadFile(dir / "stderr"));
  if (c.exit_code == 2) {
    EXPECT_FALSE(got.empty());  // the usage message
  } else {
    // Fatal on purpose: the loop below indexes both lists with the same i.
    ASSERT_EQ(got.size(), c.stderr_lines.size()) << ReadFile(dir / "stderr");
    for (size_t i = 0; i < got.size(); ++i) {
      if (c.stderr_lines[i].empty()) continue;
      EXPECT_EQ(got[i], c.stderr_lines[i]);
    }
  }
  for (const auto& p : c.present) EXPECT_TRUE(PathExists(dir / p)) << p;
  for (const auto& p : c.absent) EXPECT_FALSE(PathExists(dir / p)) << p;
  // ReadFile gives an empty string for a missing file, so the failing cases below check that no
  // setting was recorded.
  std::string setting = ReadFile(dir / "config/Vantre/Tovik/ADMIN.ini");
  if (c.exit_code == 0)
    EXPECT_EQ(setting, "[Config]\nConfigDir=" + dir / "tv" + "\n");
  else
    EXPECT_EQ(setting, "");
}

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Setup, TovikctlInstall, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovik
