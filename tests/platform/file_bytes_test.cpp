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

// Small files are copied, large ones mapped (or copied when asked); the bytes are the
// file's either way, and a moved value keeps them.
TEST(FileBytes, GivesTheFileWhetherMappedOrCopied) {
  TempDir dir;
  for (size_t size : {0u, 100u, 300000u, 1000000u}) {
    std::string path = dir / ("f" + std::to_string(size));
    WriteFile(path, Pattern(size));
    for (bool map : {true, false}) {
      auto bytes = FileBytes::Read(path, map);
      ASSERT_TRUE(bytes.has_value()) << size;
      EXPECT_EQ(bytes->mapped(), map && size >= 300000u) << size;
      FileBytes moved = std::move(*bytes);
      EXPECT_EQ(moved.view(), Pattern(size)) << size;
      EXPECT_FALSE(moved.torn());
    }
  }
  EXPECT_FALSE(FileBytes::Read(dir / "missing").has_value());
  EXPECT_FALSE(FileBytes::Read(dir.path()).has_value());  // a directory
}

// Another program cutting a mapped file short does not end the program: the bytes past
// the new end read as zero bytes, and the reader learns that it must read again.
TEST(FileBytes, FileCutShortWhileMappedReadsAsZeroBytes) {
  TempDir dir;
  std::string path = dir / "cut";
  WriteFile(path, Pattern(600000));
  auto bytes = FileBytes::Read(path);
  ASSERT_TRUE(bytes.has_value());
  ASSERT_TRUE(bytes->mapped());
  ASSERT_EQ(truncate(path.c_str(), 1000), 0);
  std::string_view view = bytes->view();
  EXPECT_EQ(view[10], Pattern(11)[10]);
  EXPECT_EQ(view[500000], '\0');
  EXPECT_EQ(view.back(), '\0');
  EXPECT_TRUE(bytes->torn());

  // Files mapped afterwards are not torn.
  auto again = FileBytes::Read(path);
  ASSERT_TRUE(again.has_value());
  EXPECT_FALSE(again->torn());
  EXPECT_EQ(again->view(), Pattern(1000));
}

}  // namespace
