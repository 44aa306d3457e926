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
  BeginWritePlan();
  EXPECT_TRUE(WriteFileAtomically(dir / "old.txt", "new", nullptr, true));
  EXPECT_TRUE(CreateEmptyFile(dir / "marker"));
  EXPECT_TRUE(CreateDirectoryLevel(dir / "sub"));
  EXPECT_FALSE(CreateDirectoryLevel(dir / "sub"));  // exists now, as far as anyone sees
  EXPECT_TRUE(WriteFileAtomically(dir / "sub/inner.txt", "inner"));
  EXPECT_TRUE(RemoveFile(dir / "gone.txt"));
  EXPECT_FALSE(RemoveFile(dir / "never.txt"));

  EXPECT_EQ(ReadWholeFile(dir / "old.txt"), "new");
  EXPECT_EQ(FileBytes::Read(dir / "sub/inner.txt")->view(), "inner");
  EXPECT_FALSE(ReadWholeFile(dir / "gone.txt"));
  EXPECT_FALSE(FileExists(dir / "gone.txt"));
  EXPECT_TRUE(FileExists(dir / "marker"));
  EXPECT_TRUE(DirectoryPresent(dir / "sub/"));
  auto plan = EndWritePlan();

  // The disk as it was: no file, no directory, no temporary file.
  EXPECT_EQ(ReadFile(dir / "old.txt"), "old");
  EXPECT_EQ(ReadFile(dir / "gone.txt"), "bye");
  EXPECT_FALSE(PathExists(dir / "marker"));
  EXPECT_FALSE(PathExists(dir / "sub"));
  EXPECT_EQ(plan.size(), 5u);
  EXPECT_EQ(plan[PlanKey(dir / "old.txt")].bytes, "new");
  EXPECT_EQ(plan[PlanKey(dir / "sub")].kind, PlannedEntry::Kind::kDirectory);
  EXPECT_EQ(plan[PlanKey(dir / "gone.txt")].kind, PlannedEntry::Kind::kRemoved);
  // After the plan the functions touch the disk again.
  EXPECT_EQ(ReadWholeFile(dir / "old.txt"), "old");
}

TEST(WritePlan, KeysIgnoreRepeatedAndTrailingSeparators) {
  EXPECT_EQ(PlanKey("/a//b/./c/"), "/a/b/c");
  EXPECT_EQ(PlanKey("rel/x"), "rel/x");
  EXPECT_EQ(PlanKey("/"), "/");
}

}  // namespace
