#include "platform/file_bytes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/support/temp_dir.h"

namespace {

using platform::FileBytes;
using testing_support::TempDir;
using testing_support::WriteFile;

std::string Pattern(size_t size) {
  std::string bytes;
  for (size_t i = 0; i < size; ++i) bytes.push_back(static_cast<char>('a' + i % 23));
  return bytes;
}

// The bytes are the file's at every size, and a moved value keeps them.
TEST(FileBytes, GivesTheWholeFile) {
  TempDir dir;
  for (size_t size : {0u, 100u, 300000u, 1000000u}) {
    std::string path = dir / ("f" + std::to_string(size));
    WriteFile(path, Pattern(size));
    auto bytes = FileBytes::Read(path);
    ASSERT_TRUE(bytes.has_value()) << size;
    FileBytes moved = std::move(*bytes);
    EXPECT_EQ(moved.view(), Pattern(size)) << size;
  }
  EXPECT_FALSE(FileBytes::Read(dir / "missing").has_value());
  EXPECT_FALSE(FileBytes::Read(dir.path()).has_value());  // a directory
}

// The bytes are read, not mapped: another program cutting the file short afterwards
// leaves them as they were read.
TEST(FileBytes, FileCutShortAfterReadingKeepsTheBytesRead) {
  TempDir dir;
  std::string path = dir / "cut";
  WriteFile(path, Pattern(600000));
  auto bytes = FileBytes::Read(path);
  ASSERT_TRUE(bytes.has_value());
  ASSERT_EQ(truncate(path.c_str(), 1000), 0);
  EXPECT_EQ(bytes->view(), Pattern(600000));

  auto again = FileBytes::Read(path);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->view(), Pattern(1000));
}

}  // namespace
