// The temporary files of the atomic replace: their names, their permissions and owner
// while they are written, and the removal of those left by runs that were cut off.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/settings_store.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::AtomicFile;
using platform::IsTemporaryFileName;
using platform::RemoveStaleTemporaries;
using testing_support::PathExists;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> out;
  DIR* d = opendir(dir.c_str());
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") out.push_back(n);
  }
  closedir(d);
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> Temporaries(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& n : Names(dir))
    if (IsTemporaryFileName(n)) out.push_back(n);
  return out;
}

// A process id that is certainly not running: a child that has been waited for.
long DeadPid() {
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

mode_t ModeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(TemporaryFiles, NamesAreRecognisedExactly) {
  struct Case {
    const char* name;
    bool temporary;
    long pid;
  };
  const Case cases[] = {
      {".USERS.DAT.~1234.aZ09xY", true, 1234},
      {".a.~1.abcdef", true, 1},
      {".dotted.name.dat.~99.ABCDEF", true, 99},
      {".USERS.DAT.aZ09xY", false, 0},        // another program's pattern (no pid)
      {"USERS.DAT.~1234.aZ09xY", false, 0},   // not hidden
      {"..~1234.aZ09xY", false, 0},           // no target name
      {".USERS.DAT.~.aZ09xY", false, 0},      // no pid
      {".USERS.DAT.~12a4.aZ09xY", false, 0},  // pid with a letter
      {".USERS.DAT.~1234.aZ09x", false, 0},   // five random characters
      {".USERS.DAT.~1234.aZ09x-", false, 0},  // a character mkstemp never gives
      {".USERS.DAT.~1234aZ09xY", false, 0},   // no dot before the random part
      {".USERS.DAT.1234.aZ09xY", false, 0},   // no tilde
      {".USERS.DAT.~12345678901.aZ09xY", false, 0},
      {"~reset.tmp", false, 0},
      {".", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    long pid = 0;
    EXPECT_EQ(IsTemporaryFileName(c.name, &pid), c.temporary) << c.name;
    if (c.temporary) {
      EXPECT_EQ(pid, c.pid) << c.name;
    }
  }
}

TEST(TemporaryFiles, WhileWrittenTheTemporaryHasTheTargetsNameFormAndRights) {
  TempDir dir;
  struct Case {
    mode_t target;  // 0: no target yet
    mode_t expected;
  };
  mode_t mask = umask(022);
  const Case cases[] = {{0600, 0600}, {0640, 0640}, {0604, 0604}, {0, 0644}};
  for (const Case& c : cases) {
    std::string path = dir / "FILE.DAT";
    unlink(path.c_str());
    if (c.target) {
      WriteFile(path, "old");
      chmod(path.c_str(), c.target);
    }
    AtomicFile file;
    ASSERT_TRUE(file.Open(path));
    file.Write("new");
    std::vector<std::string> temps = Temporaries(dir.path());
    ASSERT_EQ(temps.size(), 1u);
    long pid = 0;
    ASSERT_TRUE(IsTemporaryFileName(temps[0], &pid));
    EXPECT_EQ(pid, getpid());
    EXPECT_EQ(temps[0].rfind(".FILE.DAT.~", 0), 0u) << temps[0];
    EXPECT_EQ(ModeOf(dir / temps[0]), c.expected) << std::oct << c.target;
    // Never readable by more people than the target.
    if (c.target) {
      EXPECT_EQ(ModeOf(dir / temps[0]) & ~c.target, 0u);
    }
    // Held by its writer: a cleaner sees it in use.
    EXPECT_EQ(RemoveStaleTemporaries(dir.path()), 0);
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(ModeOf(path), c.expected);
    EXPECT_TRUE(Temporaries(dir.path()).empty());
  }
  umask(mask);
}

TEST(TemporaryFiles, ReplacedFileKeepsItsOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another owner";
  TempDir dir;
  std::string path = dir / "USERS.DAT";
  WriteFile(path, "old");
  ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(platform::WriteFileAtomically(path, "new"));
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFile(path), "new");
}

TEST(TemporaryFiles, OnlyThoseOfGoneWritersAreRemoved) {
  TempDir dir;
  const std::string dead = std::to_string(DeadPid());
  const std::string mine = std::to_string(getpid());
  // Each entry: its name, and whether a cleaner removes it.
  struct Case {
    std::string name;
    bool removed;
  };
  const std::vector<Case> files = {
      {".USERS.DAT.~" + dead + ".AbC123", true},
      {".ALIAS.DAT.~" + dead + ".zzzzzz", true},
      {".USERS.DAT.~" + mine + ".AbC123", false},  // this process: still writing
      {".USERS.DAT.~1.AbC123", false},             // a process that runs
      {".USERS.DAT.AbC123", false},                // not this program's pattern
      {"USERS.DAT", false},
      {".USERS.DAT.~" + dead + ".AbC12", false},
  };
  for (const Case& c : files) WriteFile(dir / c.name, "x");
  // A directory of that form goes with its plain files (a mailbox half made); one that
  // holds anything else, and a symbolic link, are never touched.
  const std::string as_dir = ".ANN.~" + dead + ".qqqqqq";
  testing_support::MakeDirs(dir / as_dir);
  WriteFile(dir / as_dir + "/00000000.MSG", "half");
  const std::string with_subdir = ".BOB.~" + dead + ".rrrrrr";
  testing_support::MakeDirs(dir / with_subdir + "/inner");
  const std::string as_link = ".CONNECT.DAT.~" + dead + ".llllll";
  ASSERT_EQ(symlink((dir / "USERS.DAT").c_str(), (dir / as_link).c_str()), 0);
  // One whose lock is still held (by a writer on another machine, say) stays.
  const std::string locked = ".REPLACE.DAT.~" + dead + ".kkkkkk";
  WriteFile(dir / locked, "x");
  int fd = open((dir / locked).c_str(), O_RDONLY);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);

  EXPECT_EQ(RemoveStaleTemporaries(dir.path()), 3);
  for (const Case& c : files) EXPECT_EQ(PathExists(dir / c.name), !c.removed) << c.name;
  EXPECT_FALSE(PathExists(dir / as_dir));
  EXPECT_TRUE(PathExists(dir / with_subdir + "/inner"));
  EXPECT_TRUE(PathExists(dir / as_link));
  EXPECT_TRUE(PathExists(dir / locked));
  EXPECT_EQ(ReadFile(dir / "USERS.DAT"), "x");
  close(fd);
  EXPECT_EQ(RemoveStaleTemporaries(dir.path()), 1);
  EXPECT_FALSE(PathExists(dir / locked));
  EXPECT_EQ(RemoveStaleTemporaries(dir / "missing/"), 0);

  // Limited to one file's temporaries, the others stay.
  const std::string users = ".USERS.DAT.~" + dead + ".uuuuuu";
  const std::string alias = ".ALIAS.DAT.~" + dead + ".aaaaaa";
  WriteFile(dir / users, "x");
  WriteFile(dir / alias, "x");
  EXPECT_EQ(RemoveStaleTemporaries(dir.path(), "USERS.DAT"), 1);
  EXPECT_FALSE(PathExists(dir / users));
  EXPECT_TRUE(PathExists(dir / alias));
}

// The per-user store removes what a cut-off write of its own file left.
TEST(TemporaryFiles, StoreRemovesItsOwnLeftovers) {
  TempDir dir;
  const std::string dead = std::to_string(DeadPid());
  WriteFile(dir / (".ADMIN.ini.~" + dead + ".abcdef"), "half");
  WriteFile(dir / (".other.ini.~" + dead + ".abcdef"), "someone else's");
  auto store = platform::OpenUserStore("ADMIN", dir.path());
  ASSERT_TRUE(store->SetString("Config", "ConfigDir", "/srv/tovik/"));
  EXPECT_EQ(Names(dir.path()),
            (std::vector<std::string>{".other.ini.~" + dead + ".abcdef", "ADMIN.ini"}));
}

// A writer killed while its temporary file is open leaves it; the next cleaner removes
// it, and the target is the old file.
TEST(TemporaryFiles, WriterKilledMidWayLeavesOnlyWhatTheNextRunRemoves) {
  TempDir dir;
  std::string path = dir / "TOVIK.DAT";
  WriteFile(path, "old");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  if (pid == 0) {
    AtomicFile file;
    if (!file.Open(path)) _exit(1);
    file.Write(std::string(100000, 'n'));
    (void)!write(ready[1], "r", 1);
    pause();
    _exit(0);
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  EXPECT_EQ(RemoveStaleTemporaries(dir.path()), 0);  // its writer still runs
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  EXPECT_EQ(Temporaries(dir.path()).size(), 1u);
  EXPECT_EQ(RemoveStaleTemporaries(dir.path()), 1);
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"TOVIK.DAT"});
  EXPECT_EQ(ReadFile(path), "old");
}

}  // namespace
