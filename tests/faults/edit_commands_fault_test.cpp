// The editing commands under the faults of a real machine: a dry run makes no writing
// step at all, a file that cannot be written or that another program changed makes the
// command exit 1, and the files of the pages the command did not change are untouched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/faults/fault_site.h"
#include "tests/support/temp_dir.h"

namespace {

using faults::BuildSite;
using faults::RunResult;
using faults::With;
using faults::RunTovikctl;
using faults::Snapshot;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// Not one file created, opened for writing, renamed or removed, not one directory made.
TEST(EditCommandFaults, DryRunsMakeNoWritingStep) {
  TempDir doc;
  WriteFile(doc / "site.json",
            R"({"format": "tovik-configuration", "version": 1,
                "users": [{"login": "carol", "password": "pw"}],
                "aliases": [{"alias": "info", "address": "carol"}],
                "settings": {"POP_In": "1110"}})");
  const std::vector<std::vector<std::string>> commands = {
      {"apply", "--dry-run"},
      {"user", "add", "carol", "--full-name", "Carol", "--dry-run"},
      {"user", "set", "ann", "--password", "new", "--dry-run"},
      {"user", "remove", "bob", "--dry-run"},
      {"alias", "add", "info", "ann", "--dry-run"},
      {"alias", "remove", "sales", "--dry-run"},
      {"option", "set", "LogLevel=Verbose", "--dry-run"},
      {"import", doc / "site.json", "--dry-run"},
  };
  {  // the log does see the writing steps of a real run
    TempDir site, io;
    BuildSite(site.path());
    RunTovikctl(With({"alias", "add", "info", "ann"}, site.path()),
                {"TOVIK_FAULT_LOG=" + (io / "log")});
    EXPECT_NE(ReadFile(io / "log").find("ALIAS.DAT"), std::string::npos);
  }
  for (const auto& args : commands) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    TempDir site, io;
    BuildSite(site.path());
    const auto before = Snapshot(site.path());
    RunResult r = RunTovikctl(With(args, site.path()), {"TOVIK_FAULT_LOG=" + (io / "log")});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(ReadFile(io / "log"), "");
    EXPECT_EQ(Snapshot(site.path()), before);
  }
}

TEST(EditCommandFaults, AFileThatCannotBeWrittenFailsTheCommand) {
  TempDir site;
  BuildSite(site.path());
  RunResult r = RunTovikctl(With({"alias", "add", "info", "ann"}, site.path()),
                            {"TOVIK_FAULT_READONLY=" + site.path() + "Config"});
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_EQ(ReadFile(site / "Config/ALIAS.DAT"), "Alias3=ann\r\nAliasMap3=sales\r\n");
}

// Another program's change to a file between set-up and OK is kept ("File Changed"
// answered No), the command says so with its exit status, and the other files it had
// to write are written. The change comes with the first file written at OK (USERS.DAT).
TEST(EditCommandFaults, AFileChangedMeanwhileIsKept) {
  TempDir site, doc;
  BuildSite(site.path());
  WriteFile(doc / "site.json",
            R"({"format": "tovik-configuration", "version": 1,
                "users": [{"login": "ann"}, {"login": "carol"}],
                "aliases": [{"alias": "info", "address": "carol"}]})");
  const std::string theirs = "Alias1=x\r\nAliasMap1=y\r\n";
  RunResult r = RunTovikctl(With({"import", doc / "site.json"}, site.path()),
                            {"TOVIK_FAULT_CHANGE=" + site.path() + "Config/ALIAS.DAT",
                             "TOVIK_FAULT_CHANGE_TO=" + theirs});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("File Changed: " + site.path() + "Config/ALIAS.DAT was changed by another"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(ReadFile(site / "Config/ALIAS.DAT"), theirs);
  EXPECT_NE(ReadFile(site / "Config/users.dat").find("=carol\r\n"), std::string::npos);
}

}  // namespace
