// Several writers on one site: our own commands take their turns (every edit kept),
// another program's change made at any moment of a write is never replaced unseen, and
// a link planted at any name the system writes is replaced, never written through.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/faults/fault_site.h"
#include "tests/support/temp_dir.h"

namespace {

using faults::BuildSite;
using faults::RunResult;
using faults::RunTovikctl;
using faults::Snapshot;
using faults::Tree;
using faults::With;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Two editing commands started side by side, round after round: both exit 0 and both
// edits are in the files.
TEST(ConcurrentWriters, TwoCommandsAtOnceKeepBothEdits) {
  struct Kind {
    const char* name;
    std::vector<std::string> (*command)(int round, int side);
    std::string (*file)(const std::string& base);
    std::string (*mark)(int round, int side);  // what the edit leaves in the file
  };
  const Kind kinds[] = {
      {"alias add",
       [](int r, int s) {
         return std::vector<std::string>{"alias", "add", "a" + std::to_string(r * 2 + s), "ann"};
       },
       [](const std::string& b) { return ReadFile(b + "Config/ALIAS.DAT"); },
       [](int r, int s) { return "=a" + std::to_string(r * 2 + s) + "\r\n"; }},
      {"user add",
       [](int r, int s) {
         return std::vector<std::string>{"user", "add", "u" + std::to_string(r * 2 + s)};
       },
       [](const std::string& b) { return ReadFile(b + "Config/users.dat"); },
       [](int r, int s) { return "=u" + std::to_string(r * 2 + s) + "\r\n"; }},
      {"option set",
       [](int r, int s) {
         return std::vector<std::string>{
             "option", "set", (s == 0 ? "POP_In=" : "SMTP_In=") + std::to_string(1000 + r)};
       },
       [](const std::string& b) { return ReadFile(b + "Config/TOVIK.DAT"); },
       [](int r, int s) {
         return (s == 0 ? "POP_In=" : "SMTP_In=") + std::to_string(1000 + r) + "\r\n";
       }},
  };
  for (const Kind& kind : kinds) {
    TempDir site;
    BuildSite(site.path());
    for (int round = 0; round < 8; ++round) {
      RunResult results[2];
      std::thread other(
          [&] { results[1] = RunTovikctl(With(kind.command(round, 1), site.path()), {}); });
      results[0] = RunTovikctl(With(kind.command(round, 0), site.path()), {});
      other.join();
      std::string file = kind.file(site.path());
      for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(results[side].exit_code, 0) << kind.name << " " << round << results[side].err;
        EXPECT_TRUE(Holds(file, kind.mark(round, side))) << kind.name << " round " << round;
      }
      if (kind.name == std::string("user add")) {
        for (int side = 0; side < 2; ++side) {
          std::string box = site / ("Users/u" + std::to_string(round * 2 + side));
          struct stat st;
          EXPECT_EQ(stat(box.c_str(), &st), 0) << box;
        }
      }
    }
  }
}

// A command that finds the site locked waits its time, then says why and exits 1,
// having written nothing.
TEST(ConcurrentWriters, ALockHeldTooLongEndsTheCommandClearly) {
  TempDir site;
  BuildSite(site.path());
  std::string lock = site / "~tovik.lck";
  int fd = open(lock.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  Tree before = Snapshot(site.path());
  RunResult r = RunTovikctl(With({"alias", "add", "x", "ann", "--wait", "0.2"}, site.path()), {});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(Holds(r.err,
                    "is being changed by another program of this system; gave up after "
                    "0.2 seconds"))
      << r.err;
  EXPECT_EQ(Snapshot(site.path()), before);
  // A dry run waits for the writer too (it reads what is being written).
  r = RunTovikctl(With({"alias", "add", "x", "ann", "--dry-run", "--wait", "0"}, site.path()), {});
  EXPECT_EQ(r.exit_code, 1) << r.err;
  close(fd);
  r = RunTovikctl(With({"alias", "add", "x", "ann", "--wait", "0"}, site.path()), {});
  EXPECT_EQ(r.exit_code, 0) << r.err;
}

// Another program's change at each moment of the write: when the temporary file is
// made, while it is written, and once it is complete just before the rename. Each time
// the other program's file stays, and the command says so and exits 1.
TEST(ConcurrentWriters, AChangeAtAnyMomentOfTheWriteIsKept) {
  struct Case {
    std::vector<std::string> command;
    const char* file;
  };
  const Case cases[] = {
      {{"alias", "add", "x", "ann"}, "Config/ALIAS.DAT"},
      {{"user", "add", "carol"}, "Config/users.dat"},
      {{"option", "set", "POP_In=1110"}, "Config/TOVIK.DAT"},
  };
  const std::string theirs = "[Theirs]\r\nKept=Yes\r\n";
  for (const Case& c : cases) {
    for (const char* when : {"start", "write", "sync"}) {
      TempDir site;
      BuildSite(site.path());
      std::string path = site / c.file;
      RunResult r = RunTovikctl(With(c.command, site.path()),
                                {"TOVIK_FAULT_CHANGE=" + path, "TOVIK_FAULT_CHANGE_TO=" + theirs,
                                 std::string("TOVIK_FAULT_CHANGE_WHEN=") + when});
      EXPECT_EQ(r.exit_code, 1) << c.file << " at " << when << "\n" << r.err;
      EXPECT_EQ(ReadFile(path), theirs) << c.file << " at " << when;
      EXPECT_TRUE(Holds(r.err, "Write File Failed: Could not write " + path +
                                   " (it was changed by another program while the new file "
                                   "was being written). The file was left as it was."))
          << c.file << " at " << when << "\n"
          << r.err;
      // No temporary file is left behind.
      for (const auto& [p, bytes] : Snapshot(site.path())) EXPECT_FALSE(Holds(p, ".~")) << p;
    }
  }
}

// A symbolic link at every name the system writes points outside the base: the run
// replaces the link with its own file and the file outside keeps its bytes.
TEST(ConcurrentWriters, LinksAtWrittenNamesAreReplacedNotFollowed) {
  const char* names[] = {"~reset.tmp",         "Config/TOVIK.DAT",   "Config/ALIAS.DAT",
                         "Config/AUTOCC.DAT",  "Config/PARSE.DAT",   "Config/SCHEDULE.DAT",
                         "Config/DOMAIN.DAT",  "Config/CONNECT.DAT", "Config/REPLACE.DAT",
                         "Config/RESPOND.DAT", "Config/users.dat"};
  for (const char* name : names) {
    TempDir site, outside;
    BuildSite(site.path());
    std::string victim = outside / "victim";
    WriteFile(victim, "precious\n");
    std::string path = site / name;
    unlink(path.c_str());
    ASSERT_EQ(symlink(victim.c_str(), path.c_str()), 0);
    // USERS.DAT is rewritten only when an account changed.
    std::vector<std::string> command = {"apply"};
    if (std::string(name) == "Config/users.dat") command = {"user", "add", "carol"};
    RunResult r = RunTovikctl(With(command, site.path()), {});
    EXPECT_EQ(ReadFile(victim), "precious\n") << name << "\n" << r.err;
    struct stat st;
    ASSERT_EQ(lstat(path.c_str(), &st), 0) << name;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
  }
  // A link, a FIFO or a second name of another file at the marker: the same.
  TempDir site, outside;
  BuildSite(site.path());
  std::string victim = outside / "victim";
  WriteFile(victim, "precious\n");
  std::string marker = site / "~reset.tmp";
  ASSERT_EQ(link(victim.c_str(), marker.c_str()), 0);
  EXPECT_EQ(RunTovikctl(With({"apply"}, site.path()), {}).exit_code, 0);
  EXPECT_EQ(ReadFile(victim), "precious\n");
  unlink(marker.c_str());
  ASSERT_EQ(mkfifo(marker.c_str(), 0644), 0);
  EXPECT_EQ(RunTovikctl(With({"alias", "add", "y", "ann"}, site.path()), {}).exit_code, 0);
  struct stat st;
  ASSERT_EQ(lstat(marker.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

// The lock file itself: a link planted there is refused, never followed or created
// through.
TEST(ConcurrentWriters, ALinkAtTheLockFileIsRefused) {
  TempDir site, outside;
  BuildSite(site.path());
  std::string target = outside / "made-through-link";
  std::string lock = site / "~tovik.lck";
  ASSERT_EQ(symlink(target.c_str(), lock.c_str()), 0);
  Tree before = Snapshot(site.path());
  RunResult r = RunTovikctl(With({"alias", "add", "x", "ann"}, site.path()), {});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(Holds(r.err, lock + ": is a symbolic link")) << r.err;
  struct stat st;
  EXPECT_NE(lstat(target.c_str(), &st), 0);
  EXPECT_EQ(Snapshot(site.path()), before);
}

}  // namespace
