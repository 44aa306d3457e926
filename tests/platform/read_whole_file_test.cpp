#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;
using testing_support::WriteFile;

// Every byte of files around the sizes the reader treats apart comes back as written.
TEST(ReadWholeFile, ReturnsEveryByteOfTheFile) {
  TempDir dir;
  for (size_t size : {0u, 1u, 4095u, 4096u, 4097u, 200000u}) {
    std::string bytes;
    for (size_t i = 0; i < size; ++i) bytes.push_back(static_cast<char>(i * 7 % 256));
    std::string path = dir / ("f" + std::to_string(size));
    WriteFile(path, bytes);
    auto read = platform::ReadWholeFile(path);
    ASSERT_TRUE(read.has_value()) << size;
    EXPECT_EQ(*read, bytes) << size;
  }
}

// A file whose size is not known beforehand (reported as empty) is read to its end.
TEST(ReadWholeFile, ReadsAFileLongerThanItsReportedSize) {
  auto read = platform::ReadWholeFile("/proc/self/status");
  ASSERT_TRUE(read.has_value());
  EXPECT_NE(read->find("Name:"), std::string::npos);
  EXPECT_EQ(read->back(), '\n');
}

TEST(ReadWholeFile, MissingFileAndDirectoryGiveNothing) {
  TempDir dir;
  EXPECT_FALSE(platform::ReadWholeFile(dir / "missing").has_value());
  EXPECT_FALSE(platform::ReadWholeFile(dir.path()).has_value());
}

}  // namespace
