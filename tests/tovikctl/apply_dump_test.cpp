/*
 * Runs tovikctl and checks its exit code, its output and the files it leaves in a temporary base
 * directory. Tests that need an existing tree first run apply with --create, then overwrite
 * Config/TOVIK.DAT by hand and run the command under test. The file left afterwards shows whether
 * the command rewrote it or kept it byte for byte.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "admin/core/admin_app.h"
#include "tests/support/default_files.h"
#include "tests/support/temp_dir.h"
#include "tests/tovikctl/run_tovikctl.h"

namespace {

using testing_support::PathExists;
using testing_support::ReadFile;
using testing_support::RunTovikctl;
using testing_support::TempDir;
using testing_support::WriteFile;

TEST(TovikctlApply, CreatesTheTreeAndTheDefaultFiles) {
  // The empty tail gives an existing base that ends in a slash; "new/site" gives a nested one that
  // does not exist yet and has no slash.
  for (std::string tail : {"", "new/site"}) {
    TempDir dir;
    std::string base = dir.path() + tail;
    auto r = RunTovikctl({"apply", "--base", base, "--create"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::string b = base.empty() || base.back() == '/' ? base : base + "/";
    for (const char* d : {"Config", "Users", "Spool", "Outbox", "Safe", "BadMsgs"})
      EXPECT_TRUE(PathExists(b + d)) << d;
    EXPECT_EQ(ReadFile(b + "Config/PARSE.DAT"), tovik::kDefaultParseDat);
    // The scheduling page rewrites its seeded file at OK, keeping the seeded timers.
    EXPECT_EQ(ReadFile(b + "Config/SCHEDULE.DAT").rfind(tovik::kDefaultScheduleDat, 0), 0u);
    EXPECT_EQ(ReadFile(b + "Config/TOVIK.DAT"), testing_support::kDefaultTovikDat);
    // Checked separately because ReadFile returns the same empty string for a missing file as for
    // an empty one.
    EXPECT_TRUE(PathExists(b + "~reset.tmp"));
    EXPECT_EQ(ReadFile(b + "~reset.tmp"), "");
  }
}

// Without --create the run must only report what is missing and leave the base as it was.
TEST(TovikctlApply, MissingDirectoriesWithoutCreateAreAnError) {
  TempDir dir;
  auto r = RunTovikctl({"apply", "--base", dir.path()});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("Directory Setup: The following directories were not found"), std::string::npos);
  EXPECT_NE(r.err.find("\nUsers Directory\n"), std::string::npos);
  EXPECT_FALSE(PathExists(dir / "Config"));
}

TEST(TovikctlApply, FailedCheckNamesThePageAndWritesNothing) {
  TempDir dir;
  ASSERT_EQ(RunTovikctl({"apply", "--base", dir.path(), "--create"}).exit_code, 0);
  // The first apply created this file. Removing it lets the last check show that the failed run
  // did not get as far as writing it again.
  std::remove((dir / "~reset.tmp").c_str());
  // 200 lies outside the accepted range of 1 to 100. The key stands without a section header and
  // is still read, as the resulting error shows.
  std::string bad = "MaxPOPWorkers=200\r\n";
  WriteFile(dir / "Config/TOVIK.DAT", bad);
  auto r = RunTovikctl({"apply", "--base", dir.path()});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "TCP Ports / Connections: Please enter an integer between 1 and 100.\n");
  EXPECT_EQ(ReadFile(dir / "Config/TOVIK.DAT"), bad);
  EXPECT_FALSE(PathExists(dir / "~reset.tmp"));
}

// Each input is a file with a single key, and the check looks for that key's line in the rewritten
// file. SafeFileTTL=500 comes back as 90 and POP_In=0 as 110, while the primarydomain case shows
// that key case is ignored and spaces around the value are trimmed. The last input has no line end
// and must still be read.
TEST(TovikctlApply, RewritesVariantsAsTheSheetWould) {
  struct Case {
    std::string in;
    std::string line;
  } cases[] = {
      {"HouseKeeping=30\r\n", "HouseKeeping=-1"},
      {"LogMethod=5\r\n", "LogMethod=-1"},
      {"POP_In=0\r\n", "POP_In=110"},
      {"LogToFile=Yes\r\n", "LogToFile=No"},
      {"primarydomain=  example.org  \r\n", "PrimaryDomain=example.org"},
      {"SafeFileTTL=500", "SafeFileTTL=90"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    ASSERT_EQ(RunTovikctl({"apply", "--base", dir.path(), "--create"}).exit_code, 0);
    WriteFile(dir / "Config/TOVIK.DAT", c.in);
    auto r = RunTovikctl({"apply", "--base", dir.path()});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // The CRLF on both sides forces a whole-line match, so "LogMethod=-1" would not be satisfied
    // by "LogMethod=-10".
    EXPECT_NE(ReadFile(dir / "Config/TOVIK.DAT").find("\r\n" + c.line + "\r\n"), std::string::npos) << c.in;
  }
}

TEST(TovikctlDump, PrintsEveryPage) {
  TempDir dir;
  ASSERT_EQ(RunTovikctl({"apply", "--base", dir.path(), "--create"}).exit_code, 0);
  WriteFile(dir / "Config/TOVIK.DAT", "PrimaryDomain=example.org\r\n");
  auto r = RunTovikctl({"dump", "--base", dir.path()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  auto json = nlohmann::json::parse(r.out);
  ASSERT_TRUE(json["pages"].is_array());
  EXPECT_EQ(json["pages"][0]["caption"], "General");
  // Starts false, so the test fails when the control is absent as well as when its text is wrong.
  bool found = false;
  for (const auto& c : json["pages"][0]["controls"])
    if (c["id"] == 1166) found = c["text"] == "example.org";
  EXPECT_TRUE(found);
  for (const auto& p : json["pages"]) EXPECT_TRUE(p["created"].get<bool>()) << p["caption"];
  // dump writes nothing.
  EXPECT_EQ(ReadFile(dir / "Config/TOVIK.DAT"), "PrimaryDomain=example.org\r\n");
}

// Usage errors exit with 2, which keeps them apart from the 1 of a run that failed; asking for
// help exits with 0 and prints to standard output.
TEST(Tovikctl, UsageAndHelp) {
  EXPECT_EQ(RunTovikctl({}).exit_code, 2);
  EXPECT_EQ(RunTovikctl({"nonsense"}).exit_code, 2);
  EXPECT_EQ(RunTovikctl({"apply"}).exit_code, 2);
  EXPECT_EQ(RunTovikctl({"apply", "--base"}).exit_code, 2);
  EXPECT_EQ(RunTovikctl({"apply", "--bogus"}).exit_code, 2);
  for (const char* cmd : {"apply", "dump"}) {
    auto r = RunTovikctl({cmd, "--help"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.out.find(std::string("usage: tovikctl ") + cmd), std::string::npos);
  }
  auto all = RunTovikctl({"--help"});
  EXPECT_EQ(all.exit_code, 0);
  EXPECT_NE(all.out.find("apply --base DIR [--create]"), std::string::npos);
}

}  // namespace
