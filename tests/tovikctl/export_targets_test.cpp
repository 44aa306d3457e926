// Where `export --output` may put the document: a new or regular file (made private);
// anything else is refused before the site is read, and no name at all is a wrong
// command line rather than the document on standard output.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/tovikctl/run_tovikctl.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunTovikctl;
using testing_support::TempDir;
using testing_support::WriteFile;

struct Target {
  const char* name;
  std::string path;  // "OUT" stands for the scratch directory
  int exit_code;
  std::string message;  // all of standard error
};

std::string Placed(const std::string& text, const std::string& out) {
  std::string s = text;
  for (size_t at = s.find("OUT"); at != std::string::npos; at = s.find("OUT", at + out.size()))
    s.replace(at, 3, out);
  return s;
}

TEST(ExportTargets, OnlyRegularFilesTakeTheDocument) {
  TempDir site, out;
  ASSERT_EQ(RunTovikctl({"apply", "--base", site.path(), "--create"}).exit_code, 0);
  ASSERT_EQ(::mkfifo((out / "fifo").c_str(), 0600), 0);
  WriteFile(out / "kept", "someone else's file");
  ASSERT_EQ(::symlink((out / "kept").c_str(), (out / "link").c_str()), 0);
  const Target targets[] = {
      {"a FIFO (would block)", "OUTfifo", 1, "tovikctl export: OUTfifo: not a regular file\n"},
      {"a device", "/dev/null", 1, "tovikctl export: /dev/null: not a regular file\n"},
      {"a directory", "OUT", 1, "tovikctl export: OUT: not a regular file\n"},
      {"no name", "", 2,
       "tovikctl export: --output needs a file name\nusage: tovikctl export --base DIR [--output "
       "FILE]\n"},
      {"a symbolic link", "OUTlink", 1,
       "tovikctl export: OUTlink: Too many levels of symbolic links\n"},
  };
  for (const auto& t : targets) {
    SCOPED_TRACE(t.name);
    auto r = RunTovikctl({"export", "--base", site.path(), "--output", Placed(t.path, out.path())});
    EXPECT_EQ(r.exit_code, t.exit_code);
    EXPECT_EQ(r.err, Placed(t.message, out.path()));
    EXPECT_EQ(r.out, "");  // the document (with its password forms) is not printed instead
  }
  struct stat st;
  ASSERT_EQ(::lstat((out / "fifo").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(ReadFile(out / "kept"), "someone else's file");
}

TEST(ExportTargets, ANewOrRegularFileGetsThePrivateDocument) {
  TempDir site, out;
  ASSERT_EQ(RunTovikctl({"apply", "--base", site.path(), "--create"}).exit_code, 0);
  const std::string document = RunTovikctl({"export", "--base", site.path()}).out;
  WriteFile(out / "old.json", std::string(100000, 'x'));  // longer than the document
  ::chmod((out / "old.json").c_str(), 0644);
  for (const char* name : {"new.json", "old.json"}) {
    SCOPED_TRACE(name);
    auto r = RunTovikctl({"export", "--base", site.path(), "--output", out / name});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(ReadFile(out / name), document);
    struct stat st;
    ASSERT_EQ(::stat((out / name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  EXPECT_EQ(nlohmann::json::parse(document)["format"], "tovik-configuration");
}

}  // namespace
