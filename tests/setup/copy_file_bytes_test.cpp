// The copy loop and the whole-file replacement of installed files.
#include "setup/copy_file_bytes.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "setup/destination_file.h"
#include "setup/source_file.h"
#include "tests/support/temp_dir.h"

namespace tovik {
namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// Starts 7, 38, 69 and goes through all 256 byte values before it repeats, zero bytes and line
// ends included, so a copy that treats the data as text would show up.
std::string Pattern(size_t size) {
  std::string s;
  for (size_t i = 0; i < size; ++i) s += static_cast<char>((i * 31 + 7) & 0xff);
  return s;
}

size_t EntriesIn(const std::string& dir) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

class CopySizes : public testing::TestWithParam<size_t> {};

TEST_P(CopySizes, ByteForByte) {
  TempDir dir;
  std::string bytes = Pattern(GetParam());
  WriteFile(dir / "in", bytes);
  // This text is longer than the inputs of 0 and 1 bytes. If the old file were overwritten in
  // place without being cut, its tail would remain and the comparison would fail.
  WriteFile(dir / "out", "old contents that are longer than some of the new ones");
  SourceFile source;
  DestinationFile destination;
  ASSERT_TRUE(source.Open(dir / "in"));
  ASSERT_TRUE(destination.Open(dir / "out", false));
  // No Commit() follows, yet the new contents are expected under the final name: a successful
  // CopyFileBytes() finishes the replacement itself.
  EXPECT_TRUE(CopyFileBytes(source, destination));
  EXPECT_EQ(ReadFile(dir / "out"), bytes);
  EXPECT_EQ(EntriesIn(dir.path()), 2u);  // no temporary file left behind
}

// The sizes lie on and right beside the block boundary, where a copy loop can lose or repeat a
// byte, and include an empty file and several full blocks with a short rest.
INSTANTIATE_TEST_SUITE_P(Setup, CopySizes,
                         testing::Values(0, 1, kCopyBlockSize - 1, kCopyBlockSize,
                                         kCopyBlockSize + 1, 3 * kCopyBlockSize + 5, 1 << 20));

TEST(DestinationFile, ProgramsGetExecuteBits) {
  TempDir dir;
  for (bool program : {true, false}) {
    std::string path = dir / (program ? "program" : "module");
    DestinationFile destination;
    ASSERT_TRUE(destination.Open(path, program));
    destination.Write("x");
    ASSERT_TRUE(destination.Commit());
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // Both sides are truth values, so a module that gets the execute bit fails as well as a
    // program that lacks it.
    EXPECT_EQ((st.st_mode & S_IXUSR) != 0, program) << path;
  }
}

// A link in the destination is replaced itself; the file it points to stays as it was.
TEST(DestinationFile, ReplacesALinkWithoutWritingThroughIt) {
  TempDir dir;
  WriteFile(dir / "elsewhere", "keep me");
  ASSERT_EQ(::symlink((dir / "elsewhere").c_str(), (dir / "ADMIN.EXE").c_str()), 0);
  DestinationFile destination;
  ASSERT_TRUE(destination.Open(dir / "ADMIN.EXE", true));
  destination.Write("new");
  ASSERT_TRUE(destination.Commit());
  // ReadFile() follows links, so the two checks belong together: had the write gone through the
  // link, both names would now read "new".
  EXPECT_EQ(ReadFile(dir / "elsewhere"), "keep me");
  EXPECT_EQ(ReadFile(dir / "ADMIN.EXE"), "new");
}

TEST(DestinationFile, RefusesWhatCannotBeWritten) {
  TempDir dir;
  std::filesystem::create_directory(dir / "taken");
  DestinationFile destination;
  // In turn: a directory that already has the name, a parent that does not exist, a place in /proc
  // where even root cannot create files, and an empty path.
  EXPECT_FALSE(destination.Open(dir / "taken", false));
  EXPECT_FALSE(destination.Open(dir / "missing/file", false));
  EXPECT_FALSE(destination.Open("/proc/TOVIK.NLM", false));
  EXPECT_FALSE(destination.Open("", false));
}

TEST(SourceFile, OpensOnlyRegularFiles) {
  TempDir dir;
  WriteFile(dir / "file", "x");
  SourceFile source;
  EXPECT_TRUE(source.Open(dir / "file"));
  EXPECT_FALSE(source.Open(dir.path()));
  EXPECT_FALSE(source.Open(dir / "missing"));
  EXPECT_FALSE(source.Open("/dev/zero"));
  // The same object had opened a file successfully at first, so this shows that a refused Open()
  // does not leave the earlier file open.
  EXPECT_FALSE(source.IsOpen());
}

// A disk that fills during the copy: the copy fails, the old file stays whole and no
// temporary file is left. The file size limit stands in for the full disk.
TEST(CopyFileBytes, FullDiskKeepsTheOldFile) {
  TempDir dir;
  WriteFile(dir / "in", Pattern(5 * kCopyBlockSize));
  WriteFile(dir / "out", "the installed version");
  SourceFile source;
  DestinationFile destination;
  ASSERT_TRUE(source.Open(dir / "in"));
  ASSERT_TRUE(destination.Open(dir / "out", true));

  rlimit old_limit;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // By default SIGXFSZ ends the process when a write goes past the limit. With the signal ignored,
  // the write fails with an error that the copy can report.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old_limit;
  // The source has five blocks, so the limit is reached inside the third one, after part of the
  // data has been written.
  small.rlim_cur = 2 * kCopyBlockSize + 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The limit holds for the whole process, so the result is only stored here and checked after
  // limit and handler are restored. A failing ASSERT in between would leave both changed for later
  // tests.
  bool copied = CopyFileBytes(source, destination);
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_FALSE(copied);
  EXPECT_EQ(ReadFile(dir / "out"), "the installed version");
  EXPECT_EQ(EntriesIn(dir.path()), 2u);
}

}  // namespace
}  // namespace tovik
