// tovikctl apply on a small site under the faults of a real machine: every file ends up
// old or new, nothing merged is lost, nothing is left behind, and the exit status says
// whether everything was written.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "tests/faults/fault_site.h"
#include "tests/support/temp_dir.h"

namespace {

using faults::BuildSite;
using faults::NeitherOldNorNew;
using faults::RunResult;
using faults::RunTovikctl;
using faults::Snapshot;
using faults::Tree;
using faults::WithoutTemporaries;
using testing_support::MakeDirs;
using testing_support::PathExists;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

std::string Join(const std::vector<std::string>& v) {
  std::string out;
  for (const auto& s : v) out += s + " ";
  return out;
}

// The site before and after an apply without faults.
class FaultRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildSite(reference_.path());
    old_ = Snapshot(reference_.path());
    RunResult clean = RunTovikctl({"apply", "--base", reference_.path()}, {});
    ASSERT_EQ(clean.exit_code, 0) << clean.err;
    new_ = Snapshot(reference_.path());
    ASSERT_NE(old_, new_);
    // What the site relies on: the merged inputs go, the marker comes.
    ASSERT_FALSE(new_.count("Users/ANN.upd"));
    ASSERT_FALSE(new_.count("Config/Subscrbe.dat"));
    ASSERT_TRUE(new_.count("~reset.tmp"));
  }

  // What must hold after any run, finished or not: every entry old or new (besides
  // temporaries, which only a killed run may leave), and every merged input either
  // still there or merged into a written file.
  void ExpectOldOrNew(const std::string& base, bool temporaries_allowed, const std::string& what) {
    Tree now = Snapshot(base);
    std::vector<std::string> odd = NeitherOldNorNew(now, old_, new_);
    if (temporaries_allowed) odd = WithoutTemporaries(odd);
    EXPECT_TRUE(odd.empty()) << what << ": " << Join(odd);
    auto is_new = [&](const std::string& p) { return now.count(p) && now.at(p) == new_.at(p); };
    EXPECT_TRUE(now.count("Users/ANN.upd") || is_new("Config/users.dat")) << what;
    EXPECT_TRUE(now.count("Config/Subscrbe.dat") || is_new("Config/AUTOCC.DAT")) << what;
  }

  TempDir reference_;
  Tree old_, new_;
};

TEST_F(FaultRuns, FullDiskAtEveryFillLevel) {
  // Bytes the apply may write before the disk is full: none, a few, and on through
  // more than the whole site.
  std::vector<long> levels = {0, 1, 2, 7, 50, 100, 200, 500, 1000};
  for (long l = 2000; l < 80000; l = l * 5 / 4) levels.push_back(l);
  levels.push_back(1L << 30);
  bool some_complete = false, some_failed = false;
  for (long space : levels) {
    TempDir site;
    BuildSite(site.path());
    RunResult r = RunTovikctl({"apply", "--base", site.path()},
                              {"TOVIK_FAULT_SPACE=" + std::to_string(space)});
    std::string what = "space " + std::to_string(space);
    ASSERT_FALSE(r.killed) << what;
    ExpectOldOrNew(site.path(), /*temporaries_allowed=*/false, what);
    bool complete = Snapshot(site.path()) == new_;
    EXPECT_EQ(r.exit_code, complete ? 0 : 1) << what << "\n" << r.err;
    if (!complete) {
      EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << what << "\n" << r.err;
    }
    (complete ? some_complete : some_failed) = true;
  }
  EXPECT_TRUE(some_complete);
  EXPECT_TRUE(some_failed);
}

// One file that cannot be written fails the run, wherever it comes in the apply; the
// others are written all the same.
TEST_F(FaultRuns, EachFileThatCannotBeWrittenFailsTheRun) {
  for (const auto& [path, bytes] : new_) {
    if (path.back() == '/' || bytes.empty() || (old_.count(path) && old_.at(path) == bytes))
      continue;  // directories, the marker, files left as they were
    TempDir site;
    BuildSite(site.path());
    std::string name = path.substr(path.rfind('/') + 1);
    bool config = path.rfind("Config/", 0) == 0;
    // A Config file is written to its temporary file; a welcome message in place.
    std::string full = config ? "/." + name + ".~" : "/" + name;
    RunResult r = RunTovikctl({"apply", "--base", site.path()}, {"TOVIK_FAULT_FULL=" + full});
    EXPECT_EQ(r.exit_code, 1) << path << "\n" << r.err;
    std::string message =
        config ? "Write File Failed: Could not write " + site / path +
                     " (write: No space left on device). The file was left as it was."
               : "Create File Failed: Could not create greeting message file";
    EXPECT_NE(r.err.find(message), std::string::npos) << path << "\n" << r.err;
    Tree now = Snapshot(site.path());
    if (old_.count(path)) {
      EXPECT_EQ(now[path], old_.at(path)) << path;
    } else {
      EXPECT_FALSE(now.count(path)) << path;
    }
    for (const auto& [other, other_bytes] : new_) {
      // Without USERS.DAT written no mailbox is made; Subscrbe.dat goes with AUTOCC.DAT.
      bool merged = (path == "Config/users.dat" && other.rfind("Users/ANN", 0) == 0) ||
                    (path == "Config/AUTOCC.DAT" && other == "Config/Subscrbe.dat");
      if (other != path && !merged) {
        EXPECT_EQ(now[other], other_bytes) << path << ": " << other;
      }
    }
    ExpectOldOrNew(site.path(), /*temporaries_allowed=*/false, path);
  }
  // The welcome message's lock file: the mailbox is made without a message, and no
  // half-made lock file stays in it.
  TempDir site;
  BuildSite(site.path());
  RunResult r = RunTovikctl({"apply", "--base", site.path()}, {"TOVIK_FAULT_FULL=/00000000.LCK"});
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_NE(r.err.find("Create File Failed: Could not create greeting message lock file"),
            std::string::npos)
      << r.err;
  EXPECT_TRUE(PathExists(site / "Users/ANN/"));
  EXPECT_FALSE(PathExists(site / "Users/ANN/00000000.LCK"));
  ExpectOldOrNew(site.path(), /*temporaries_allowed=*/false, "lock file");
}

// Mounts a small tmpfs at `dir`; false when this machine does not allow it.
bool MountTmpfs(const std::string& dir, long bytes) {
  if (geteuid() != 0) return false;
  std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  return mount("tovik-faults", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

TEST_F(FaultRuns, FullTmpfsAtManyFillLevels) {
  TempDir probe;
  if (!MountTmpfs(probe.path(), 1 << 20)) GTEST_SKIP() << "no tmpfs can be mounted here";
  umount(probe.path().c_str());
  bool some_failed = false;
  // The site takes a few pages; a filler leaves from none to all of the rest free.
  for (long free_kb = 0; free_kb <= 160; free_kb += 8) {
    TempDir mount_point;
    ASSERT_TRUE(MountTmpfs(mount_point.path(), 512 * 1024));
    std::string site = mount_point / "site/";
    BuildSite(site);
    std::string filler = mount_point / "filler";
    {
      FILE* f = fopen(filler.c_str(), "w");
      std::string block(4096, 'f');
      while (fwrite(block.data(), 1, block.size(), f) == block.size()) {
      }
      fclose(f);
    }
    // Give back `free_kb` of the filler.
    long size = static_cast<long>(ReadFile(filler).size());
    ASSERT_EQ(truncate(filler.c_str(), std::max(0L, size - free_kb * 1024)), 0);
    RunResult r = RunTovikctl({"apply", "--base", site}, {});
    std::string what = "free " + std::to_string(free_kb) + " KiB";
    ExpectOldOrNew(site, /*temporaries_allowed=*/false, what);
    bool complete = Snapshot(site) == new_;
    EXPECT_EQ(r.exit_code, complete ? 0 : 1) << what << "\n" << r.err;
    if (!complete) some_failed = true;
    ASSERT_EQ(umount(mount_point.path().c_str()), 0);
  }
  EXPECT_TRUE(some_failed);
}

TEST_F(FaultRuns, ReadOnlyConfigKeepsEveryFileAndFails) {
  TempDir site;
  BuildSite(site.path());
  RunResult r =
      RunTovikctl({"apply", "--base", site.path()}, {"TOVIK_FAULT_READONLY=" + site / "Config/"});
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_NE(r.err.find("Write File Failed: Could not write " + site.path() + "Config/"),
            std::string::npos)
      << r.err;
  Tree now = Snapshot(site.path());
  for (const auto& [path, bytes] : old_)
    if (path.rfind("Config/", 0) == 0) {
      EXPECT_EQ(now[path], bytes) << path;
    }
  EXPECT_TRUE(now.count("Users/ANN.upd"));  // USERS.DAT was not written: kept to merge
  ExpectOldOrNew(site.path(), false, "read-only Config");
}

TEST_F(FaultRuns, ReadOnlyMountedConfig) {
  TempDir site;
  BuildSite(site.path());
  TempDir stash;
  std::string config = site / "Config";
  if (!MountTmpfs(config, 1 << 20)) GTEST_SKIP() << "no tmpfs can be mounted here";
  // The Config files go onto the read-only file system.
  for (const auto& [path, bytes] : old_)
    if (path.rfind("Config/", 0) == 0 && path.back() != '/') WriteFile(site / path, bytes);
  ASSERT_EQ(mount(nullptr, config.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
  RunResult r = RunTovikctl({"apply", "--base", site.path()}, {});
  Tree now = Snapshot(site.path());
  umount(config.c_str());
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_NE(r.err.find("Read-only file system"), std::string::npos) << r.err;
  for (const auto& [path, bytes] : old_)
    if (path.rfind("Config/", 0) == 0) {
      EXPECT_EQ(now[path], bytes) << path;
    }
  EXPECT_TRUE(now.count("Users/ANN.upd"));
}

TEST_F(FaultRuns, FileReplacedBetweenReadAndOkIsKept) {
  struct Case {
    std::string file;   // below Config/
    std::string other;  // what another program put there
  };
  const Case cases[] = {
      {"ALIAS.DAT", "[Aliasing]\r\nAlias1=other\r\nAliasMap1=x\r\n"},
      {"users.dat", "[UserNames]\r\nEMailName1=zed\r\nDirectory1=ZED\r\n"},
      {"TOVIK.DAT", "PrimaryDomain=other.example\r\n"},
      {"AUTOCC.DAT", "[CCList]\r\nOriginator0=other\r\n"},
  };
  for (const Case& c : cases) {
    TempDir site;
    BuildSite(site.path());
    std::string path = site / ("Config/" + c.file);
    RunResult r = RunTovikctl({"apply", "--base", site.path()},
                              {"TOVIK_FAULT_CHANGE=" + path, "TOVIK_FAULT_CHANGE_TO=" + c.other});
    EXPECT_EQ(r.exit_code, 1) << c.file << "\n" << r.err;
    EXPECT_NE(r.err.find("File Changed: " + path +
                         " was changed by another program after it was read.  Replace it "
                         "with the changes made here?\n"),
              std::string::npos)
        << r.err;
    Tree now = Snapshot(site.path());
    EXPECT_EQ(now["Config/" + c.file], c.other);
    // Every other file is written as without the change.
    for (const auto& [p, bytes] : new_) {
      if (p == "Config/" + c.file) continue;
      bool merged_into_kept = (c.file == "users.dat" && p.rfind("Users/", 0) == 0) ||
                              (c.file == "AUTOCC.DAT" && p == "Config/Subscrbe.dat");
      if (!merged_into_kept) {
        EXPECT_EQ(now[p], bytes) << c.file << ": " << p;
      }
    }
    // What was merged into a kept file stays to be merged next time.
    if (c.file == "users.dat") {
      EXPECT_EQ(now["Users/ANN.upd"], old_.at("Users/ANN.upd"));
    }
    if (c.file == "AUTOCC.DAT") {
      EXPECT_EQ(now["Config/Subscrbe.dat"], old_.at("Config/Subscrbe.dat"));
    }
    EXPECT_TRUE(now.count("~reset.tmp"));
  }
}

TEST_F(FaultRuns, KilledAtEveryWriteStepTheNextRunFinishesTheJob) {
  int steps = faults::CountSteps([&] {
    static TempDir count;
    BuildSite(count.path());
    return count.path();
  }());
  ASSERT_GT(steps, 10);
  int killed = 0;
  for (int k = 1; k <= steps + 2; ++k) {
    TempDir site;
    BuildSite(site.path());
    std::string what = "killed at step " + std::to_string(k);
    RunResult r =
        RunTovikctl({"apply", "--base", site.path()}, {"TOVIK_FAULT_KILL_AT=" + std::to_string(k)});
    if (r.killed) ++killed;
    ExpectOldOrNew(site.path(), /*temporaries_allowed=*/true, what);
    RunResult again = RunTovikctl({"apply", "--base", site.path()}, {});
    EXPECT_EQ(again.exit_code, 0) << what << "\n" << again.err;
    std::vector<std::string> differ = NeitherOldNorNew(Snapshot(site.path()), new_, new_);
    EXPECT_TRUE(differ.empty()) << what << ": " << Join(differ);
  }
  EXPECT_GE(killed, steps - 2);
}

// Longer: a larger site killed at random moments, as often as TOVIK_FAULT_RANDOM_RUNS
// says (100 by default). Run it with
//   build/tests/faults/tovik_fault_tests --gtest_also_run_disabled_tests
//     --gtest_filter='*KilledAtRandomMoments*'
TEST(FaultRunsLonger, DISABLED_KilledAtRandomMomentsTheNextRunFinishesTheJob) {
  const char* runs_text = std::getenv("TOVIK_FAULT_RANDOM_RUNS");
  const int runs = runs_text ? std::atoi(runs_text) : 100;
  const int accounts = 3000;
  TempDir reference;
  faults::BuildLargerSite(reference.path(), accounts);
  Tree old_tree = Snapshot(reference.path());
  auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(RunTovikctl({"apply", "--base", reference.path()}, {}).exit_code, 0);
  long took_us = static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                       std::chrono::steady_clock::now() - start)
                                       .count());
  Tree new_tree = Snapshot(reference.path());
  std::mt19937 random(static_cast<unsigned>(time(nullptr)));
  int killed = 0;
  for (int i = 0; i < runs; ++i) {
    TempDir site;
    faults::BuildLargerSite(site.path(), accounts);
    long delay = std::uniform_int_distribution<long>(0, took_us)(random);
    std::string what = "killed after " + std::to_string(delay) + " us";
    RunResult r = faults::RunAndKillAfter({"apply", "--base", site.path()}, delay);
    if (r.killed) ++killed;
    std::vector<std::string> odd =
        WithoutTemporaries(NeitherOldNorNew(Snapshot(site.path()), old_tree, new_tree));
    EXPECT_TRUE(odd.empty()) << what << ": " << Join(odd);
    RunResult again = RunTovikctl({"apply", "--base", site.path()}, {});
    EXPECT_EQ(again.exit_code, 0) << what << "\n" << again.err;
    std::vector<std::string> differ = NeitherOldNorNew(Snapshot(site.path()), new_tree, new_tree);
    EXPECT_TRUE(differ.empty()) << what << ": " << Join(differ);
  }
  std::printf("%d of %d runs killed before they ended (a clean run takes %ld us)\n", killed, runs,
              took_us);
}

}  // namespace
