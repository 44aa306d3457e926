#include "platform/write_plan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/atomic_file.h"
#include "platform/file_bytes.h"
#include "platform/files.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace platform;
using testing_support::PathExists;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// While planning nothing reaches the disk, and the reading functions see the plan.
TEST(WritePlan, RecordsWritesAndReadsThemBack) {
  TempDir dir;
  WriteFile(dir / "old.txt", "old");
  WriteFile(dir / "gone.txt", "bye");
  PlanningFileSystem fs;
  EXPECT_TRUE(fs.WriteFileAtomically(dir / "old.txt", "new", nullptr, true));
  EXPECT_TRUE(fs.CreateEmptyFile(dir / "marker"));
  EXPECT_TRUE(fs.CreateDirectoryLevel(dir / "sub"));
  EXPECT_FALSE(fs.CreateDirectoryLevel(dir / "sub"));  // exists now, as far as anyone sees
  EXPECT_TRUE(fs.WriteFileAtomically(dir / "sub/inner.txt", "inner"));
  EXPECT_TRUE(fs.RemoveFile(dir / "gone.txt"));
  EXPECT_FALSE(fs.RemoveFile(dir / "never.txt"));

  EXPECT_EQ(fs.ReadWholeFile(dir / "old.txt"), "new");
  EXPECT_EQ(fs.ReadFileBytes(dir / "sub/inner.txt")->view(), "inner");
  EXPECT_FALSE(fs.ReadWholeFile(dir / "gone.txt"));
  EXPECT_FALSE(fs.FileExists(dir / "gone.txt"));
  EXPECT_TRUE(fs.FileExists(dir / "marker"));
  EXPECT_TRUE(fs.DirectoryPresent(dir / "sub/"));
  auto plan = fs.TakePlan();

  // The disk as it was: no file, no directory, no temporary file.
  EXPECT_EQ(ReadFile(dir / "old.txt"), "old");
  EXPECT_EQ(ReadFile(dir / "gone.txt"), "bye");
  EXPECT_FALSE(PathExists(dir / "marker"));
  EXPECT_FALSE(PathExists(dir / "sub"));
  EXPECT_EQ(plan.size(), 5u);
  EXPECT_EQ(plan[PlanKey(dir / "old.txt")].bytes, "new");
  EXPECT_EQ(plan[PlanKey(dir / "sub")].kind, PlannedEntry::Kind::kDirectory);
  EXPECT_EQ(plan[PlanKey(dir / "gone.txt")].kind, PlannedEntry::Kind::kRemoved);
  // The plan was handed out: the file system starts afresh, and the disk never saw it.
  EXPECT_EQ(fs.ReadWholeFile(dir / "old.txt"), "old");
  EXPECT_EQ(RealDisk().ReadWholeFile(dir / "old.txt"), "old");
}

TEST(WritePlan, KeysIgnoreRepeatedAndTrailingSeparators) {
  EXPECT_EQ(PlanKey("/a//b/./c/"), "/a/b/c");
  EXPECT_EQ(PlanKey("rel/x"), "rel/x");
  EXPECT_EQ(PlanKey("/"), "/");
}

}  // namespace
