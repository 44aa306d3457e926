#include "platform/atomic_file.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

using platform::AtomicFile;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

std::string Pattern(size_t size, char first = 'a') {
  std::string bytes;
  for (size_t i = 0; i < size; ++i) bytes.push_back(static_cast<char>(first + i % 23));
  return bytes;
}

ino_t InodeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

size_t EntriesIn(const std::string& dir) {
  size_t n = 0;
  DIR* d = opendir(dir.c_str());
  while (dirent* e = readdir(d))
    if (e->d_name[0] != '.' || (e->d_name[1] && e->d_name[1] != '.')) ++n;
  closedir(d);
  return n;
}

// Writes `bytes` in pieces of `piece` bytes; returns whether the commit succeeded.
bool WriteInPieces(AtomicFile& file, const std::string& bytes, size_t piece) {
  for (size_t at = 0; at < bytes.size(); at += piece)
    file.Write(std::string_view(bytes).substr(at, piece));
  return file.Commit();
}

// A file that would get exactly its own bytes is left alone (same entry, nothing left
// behind); any difference, anywhere, replaces it with exactly the new bytes.
TEST(AtomicFile, FileWithTheSameBytesIsLeftAlone) {
  TempDir dir;
  const std::string path = dir / "F.DAT";
  for (size_t size : {0u, 100u, 70000u, 400000u}) {
    const std::string old = Pattern(size);
    std::string longer = old + "x", differs_first = old, differs_last = old;
    if (size) {
      differs_first[0] = '#';
      differs_last.back() = '#';
    }
    struct Case {
      const char* name;
      std::string bytes;
      bool kept;
    } cases[] = {
        {"same", old, true},
        {"shorter", old.substr(0, size / 2), size == 0},
        {"longer", longer, false},
        {"first byte differs", differs_first, size == 0},
        {"last byte differs", differs_last, size == 0},
    };
    for (const Case& c : cases) {
      for (size_t piece : {size_t{1000}, size_t{1} << 20}) {
        WriteFile(path, old);
        ino_t before = InodeOf(path);
        AtomicFile file;
        ASSERT_TRUE(file.Open(path, true));
        EXPECT_TRUE(WriteInPieces(file, c.bytes, piece)) << c.name << size;
        EXPECT_EQ(file.kept_unchanged(), c.kept) << c.name << size;
        EXPECT_EQ(ReadFile(path), c.bytes) << c.name << size;
        EXPECT_EQ(InodeOf(path) == before, c.kept) << c.name << size;
        EXPECT_EQ(EntriesIn(dir.path()), 1u) << c.name << size;
      }
    }
  }
  // Without asking, the same bytes replace the file; a new file is simply written.
  WriteFile(path, "same");
  ino_t before = InodeOf(path);
  EXPECT_TRUE(platform::WriteFileAtomically(path, "same"));
  EXPECT_NE(InodeOf(path), before);
  EXPECT_TRUE(platform::WriteFileAtomically(dir / "NEW.DAT", "new", nullptr, true));
  EXPECT_EQ(ReadFile(dir / "NEW.DAT"), "new");
}

// The old file cut short by another program while it is compared: the bytes that
// matched were read before, whole, so the new file is written whole (what guards
// against the other program is the check just before the rename, see ReplaceCondition).
TEST(AtomicFile, OldFileCutShortWhileComparedStillGivesTheWholeNewFile) {
  TempDir dir;
  const std::string path = dir / "F.DAT";
  const std::string old = Pattern(600000);
  WriteFile(path, old);
  AtomicFile file;
  ASSERT_TRUE(file.Open(path, true));
  file.Write(std::string_view(old).substr(0, 300000));
  ASSERT_EQ(truncate(path.c_str(), 1000), 0);
  std::string rest = old.substr(300000);
  rest.back() = '#';
  file.Write(rest);
  EXPECT_TRUE(file.Commit()) << file.error();
  EXPECT_EQ(ReadFile(path), old.substr(0, 300000) + rest);
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

// A marker file is created or emptied in place.
TEST(AtomicFile, MarkerFileIsCreatedOrEmptied) {
  TempDir dir;
  const std::string marker = dir / "~reset.tmp";
  EXPECT_TRUE(platform::CreateEmptyFile(marker));
  EXPECT_TRUE(testing_support::PathExists(marker));
  WriteFile(marker, "old");
  EXPECT_TRUE(platform::CreateEmptyFile(marker));
  EXPECT_EQ(ReadFile(marker), "");
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
  EXPECT_FALSE(platform::CreateEmptyFile(dir / "missing/~reset.tmp"));
}

}  // namespace

// The rename is made only while the replace condition holds, asked once the temporary
// is complete: for the file it names, with new bytes or the same, and for no other.
TEST(AtomicFile, ReplaceConditionIsAskedJustBeforeTheRename) {
  TempDir dir;
  const std::string path = dir / "TOVIK.DAT";
  WriteFile(path, "old");
  for (bool same : {false, true}) {
    bool holds = false;
    int asked = 0;
    platform::ReplaceCondition condition(path, [&] {
      ++asked;
      return holds;
    });
    AtomicFile file;
    ASSERT_TRUE(file.Open(path, /*keep_if_unchanged=*/true));
    file.Write(same ? "old" : "new");
    EXPECT_EQ(asked, 0);  // not while the bytes are still coming
    EXPECT_FALSE(file.Commit()) << same;
    EXPECT_EQ(asked, 1);
    EXPECT_NE(file.error().find("changed by another program"), std::string::npos);
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(EntriesIn(dir.path()), 1u);  // no temporary left behind
    holds = true;
    EXPECT_TRUE(platform::WriteFileAtomically(path, same ? "old" : "new"));
    EXPECT_EQ(ReadFile(path), same ? "old" : "new");
    WriteFile(path, "old");
    // Another file written on this thread meanwhile is not held up by it.
    holds = false;
    EXPECT_TRUE(platform::WriteFileAtomically(dir / "OTHER.DAT", "x"));
    unlink((dir / "OTHER.DAT").c_str());
  }
}

// A symbolic link at the name is replaced by the file; what it pointed at stays. The
// same for the marker file, which is also never emptied through a second name.
TEST(AtomicFile, LinksAreReplacedNeverFollowed) {
  TempDir dir, outside;
  const std::string victim = outside / "victim";
  for (bool marker : {false, true}) {
    WriteFile(victim, "precious");
    const std::string path = dir / (marker ? "~reset.tmp" : "USERS.DAT");
    unlink(path.c_str());
    ASSERT_EQ(symlink(victim.c_str(), path.c_str()), 0);
    EXPECT_TRUE(marker ? platform::CreateEmptyFile(path)
                       : platform::WriteFileAtomically(path, "mine", nullptr, true));
    struct stat st;
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(ReadFile(path), marker ? "" : "mine");
    EXPECT_EQ(ReadFile(victim), "precious");
  }
  const std::string marker = dir / "~reset.tmp";
  unlink(marker.c_str());
  ASSERT_EQ(link(victim.c_str(), marker.c_str()), 0);
  EXPECT_TRUE(platform::CreateEmptyFile(marker));
  EXPECT_EQ(ReadFile(victim), "precious");
  EXPECT_EQ(ReadFile(marker), "");
}

// A name at the file-name limit still gets a temporary of its own, file or directory.
TEST(AtomicFile, NamesAtTheLengthLimitAreWritten) {
  TempDir dir;
  const std::string name(255, 'n');
  EXPECT_TRUE(platform::WriteFileAtomically(dir / name, "bytes"));
  EXPECT_EQ(ReadFile(dir / name), "bytes");
  platform::AtomicDirectory made;
  const std::string box(254, 'm');
  ASSERT_TRUE(made.Create(dir / box));
  WriteFile(made.fill_path() + "00000000.MSG", "welcome");
  EXPECT_TRUE(made.Commit());
  EXPECT_EQ(ReadFile(dir / (box + "/00000000.MSG")), "welcome");
  EXPECT_EQ(EntriesIn(dir.path()), 2u);
}
