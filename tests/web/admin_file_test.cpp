// The administrators' file: its lines both ways, a damaged line refused by its number,
// and on disk: made private, refused when others may read it or through a link.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "tests/support/temp_dir.h"
#include "web/auth/admin_file.h"
#include "web/auth/admin_store.h"

namespace tovik::web {
namespace {

using testing_support::TempDir;
using testing_support::WriteFile;

// Nothing in this file checks a password, so only the form of this string counts: the parser takes
// it as an argon2id hash string.
const std::string kHash =
    "$argon2id$v=19$m=65536,t=2,p=1$c2FsdHNhbHRzYWx0c2FsdA$aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaA";
// 32 base32 characters of 5 bits each give 20 bytes, above the 16 the parser asks for.
const std::string kSecret = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";  // "12345678901234567890"

// One record has a secret and a last step, the other an empty secret and step 0, so both forms of
// a line are covered. The names also hold a dot, an underscore, a digit and a dash.
std::vector<AdminRecord> TwoAdmins() {
  return {{"jane.doe", kHash, kSecret, 56789}, {"ops_2-b", kHash, "", 0}};
}

// Uses lstat, so a link would show its own mode and not its target's. A failing call gives 0,
// which no comparison here expects, so a missing file fails the test.
mode_t ModeOf(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(AdminFile, LinesBothWays) {
  const std::string bytes = FormatAdminFile(TwoAdmins());
  EXPECT_EQ(bytes,
            "# tovik-web administrators: NAME:PASSWORD-HASH:SECOND-FACTOR-SECRET:LAST-CODE-STEP\n"
            "jane.doe:" + kHash + ":" + kSecret + ":56789\n"
            "ops_2-b:" + kHash + "::0\n");
  std::vector<AdminRecord> read;
  std::string error;
  ASSERT_TRUE(ParseAdminFile(bytes, read, error)) << error;
  EXPECT_EQ(read, TwoAdmins());
  // Comments and empty lines are passed over; a last line may lack its line end.
  ASSERT_TRUE(ParseAdminFile("# x\n\nbob:" + kHash + "::7", read, error)) << error;
  // The vector still held two records from the parse above; a size of one shows that a parse
  // replaces what was there and does not append.
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].last_step, 7u);
}

TEST(AdminFile, ADamagedLineIsRefusedByItsNumber) {
  const std::string good = "jane:" + kHash + "::0\n";
  struct Case {
    std::string line;
    std::string error;
  } cases[] = {
      {"bob:" + kHash + "::", "line 3: the last code step is not a number"},
      {"bob:" + kHash + ":", "line 3: fewer than four fields (NAME:HASH:SECRET:STEP)"},
      {"bob:" + kHash + "::0:x", "line 3: more than four fields (NAME:HASH:SECRET:STEP)"},
      {"b b:" + kHash + "::0", std::string("line 3: the name is not valid: ") + kAdminNameRule},
      {"-bob:" + kHash + "::0", std::string("line 3: the name is not valid: ") + kAdminNameRule},
      {std::string(65, 'a') + ":" + kHash + "::0",
       std::string("line 3: the name is not valid: ") + kAdminNameRule},
      {"bob:$2y$10$abcdef::0", "line 3: the password hash is not an argon2id hash string"},
      {"bob:" + kHash + "::0\r", "line 3: the last code step is not a number"},
      {"bob:" + kHash + ":gezdgnbvgy3tqojqgezdgnbvgy3tqojq:0",
       "line 3: the second factor's secret is not base32 of at least 16 bytes"},
      {"bob:" + kHash + ":GEZDGNBV:0",
       "line 3: the second factor's secret is not base32 of at least 16 bytes"},
      {"bob:" + kHash + "::99999999999999999999", "line 3: the last code step is not a number"},
      {"jane:" + kHash + "::5", "line 3: the name jane is given twice"},
  };
  for (const auto& c : cases) {
    std::vector<AdminRecord> read;
    std::string error;
    EXPECT_FALSE(ParseAdminFile("# heading\n" + good + c.line + "\n", read, error)) << c.line;
    EXPECT_EQ(error, c.error) << c.line;
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(error.find(kSecret), std::string::npos);
  }
}

TEST(AdminStore, ANewFileIsPrivateAndKeepsItsModeWhenReplaced) {
  TempDir dir;
  const std::string path = dir / "admins";
  // The umask belongs to the whole process. With 0 it takes no bits away, so the 0600 checked
  // below must come from the writer itself.
  const mode_t old_mask = ::umask(0);  // even with a permissive umask
  std::string error;
  // The result is kept and asserted only after the mask is put back; an ASSERT here would leave
  // the test early with the mask still 0.
  const bool written = WriteAdminFile(path, TwoAdmins(), error);
  ::umask(old_mask);
  ASSERT_TRUE(written) << error;
  EXPECT_EQ(ModeOf(path), 0600u);
  std::vector<AdminRecord> read;
  ASSERT_EQ(ReadAdminFile(path, read, error), AdminFileRead::kRead) << error;
  EXPECT_EQ(read, TwoAdmins());
  // With false the file must exist already. The callback edits the records read from the file, and
  // kWrite has them written back; dropping the last leaves only jane.doe.
  ASSERT_TRUE(UpdateAdminFile(path, false, [](std::vector<AdminRecord>& all, std::string&) {
    all.pop_back();
    return AdminChange::kWrite;
  }, error)) << error;
  EXPECT_EQ(ModeOf(path), 0600u);
  ASSERT_EQ(ReadAdminFile(path, read, error), AdminFileRead::kRead) << error;
  EXPECT_EQ(read.size(), 1u);
}

TEST(AdminStore, RefusesAFileOthersMayReadOrWrite) {
  TempDir dir;
  const std::string path = dir / "admins";
  std::string error;
  ASSERT_TRUE(WriteAdminFile(path, TwoAdmins(), error)) << error;
  // Each mode adds bits for the group or for others to the owner's read and write: read for the
  // group, read for others, write for the group, write for others, then both for the group. A
  // single such bit is enough for a refusal.
  for (mode_t mode : {0640, 0604, 0620, 0602, 0660}) {
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    std::vector<AdminRecord> read;
    EXPECT_EQ(ReadAdminFile(path, read, error), AdminFileRead::kRefused) << mode;
    EXPECT_NE(error.find("may be read or written by others than its owner"), std::string::npos) << error;
    EXPECT_NE(error.find("chmod 600 " + path), std::string::npos) << error;
    EXPECT_TRUE(read.empty());
    // Writing is refused as well, so a file with a loose mode is not quietly replaced by a private
    // one.
    EXPECT_FALSE(WriteAdminFile(path, TwoAdmins(), error));
  }
  ASSERT_EQ(::chmod(path.c_str(), 0400), 0);  // the owner's alone, read only: taken
  std::vector<AdminRecord> read;
  EXPECT_EQ(ReadAdminFile(path, read, error), AdminFileRead::kRead) << error;
}

TEST(AdminStore, RefusesLinksAndSaysWhatIsMissingOrDamaged) {
  TempDir dir;
  const std::string path = dir / "admins", link = dir / "link", hard = dir / "hard";
  std::string error;
  ASSERT_TRUE(WriteAdminFile(path, TwoAdmins(), error)) << error;
  // The link points to a file that is itself acceptable, so the refusal can only be about the
  // link.
  ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
  std::vector<AdminRecord> read;
  EXPECT_EQ(ReadAdminFile(link, read, error), AdminFileRead::kRefused);
  EXPECT_EQ(error, link + ": is a symbolic link; refused");
  EXPECT_FALSE(WriteAdminFile(link, TwoAdmins(), error));
  EXPECT_EQ(error, link + ": is a symbolic link; refused");

  // A hard link is an ordinary name of the same file, so lstat cannot show it as a link; the link
  // count, now 2, gives it away. The second name is removed afterwards so that the later read of
  // the first path is not refused for the same reason.
  ASSERT_EQ(::link(path.c_str(), hard.c_str()), 0);
  EXPECT_EQ(ReadAdminFile(hard, read, error), AdminFileRead::kRefused);
  EXPECT_EQ(error, hard + ": has other names (hard links); refused");
  ::unlink(hard.c_str());

  // A missing file has its own result, apart from kRefused, so a caller can tell "not there yet"
  // from "there but not usable".
  EXPECT_EQ(ReadAdminFile(dir / "none", read, error), AdminFileRead::kMissing);
  // With false a missing file is an error, and the system's own message is passed on.
  EXPECT_FALSE(UpdateAdminFile(dir / "none", false, [](auto&, auto&) { return AdminChange::kWrite; }, error));
  EXPECT_EQ(error, dir / "none" + ": No such file or directory");

  WriteFile(path, FormatAdminFile(TwoAdmins()) + "broken\n");
  EXPECT_EQ(ReadAdminFile(path, read, error), AdminFileRead::kRefused);
  EXPECT_EQ(error, path + ": line 4: fewer than four fields (NAME:HASH:SECRET:STEP)");
}

// Each writer reads, adds and writes back. If two could read the same state, the later write would
// drop the earlier one's record and fewer than eight would remain. The file does not exist at the
// start, so its creation is raced for too.
TEST(AdminStore, ChangesMadeAtOnceAreAllKept) {
  TempDir dir;
  const std::string path = dir / "admins";
  constexpr int kWriters = 8;
  std::vector<std::thread> writers;
  // The index is captured by value because the loop goes on changing it while the threads run. It
  // also keeps the names distinct, which matters since the parser refuses a name given twice.
  for (int i = 0; i < kWriters; ++i)
    writers.emplace_back([&, i] {
      std::string error;
      EXPECT_TRUE(UpdateAdminFile(path, true, [&](std::vector<AdminRecord>& all, std::string&) {
        all.push_back({"admin" + std::to_string(i), kHash, "", 0});
        return AdminChange::kWrite;
      }, error)) << error;
    });
  for (auto& w : writers) w.join();
  std::vector<AdminRecord> read;
  std::string error;
  ASSERT_EQ(ReadAdminFile(path, read, error), AdminFileRead::kRead) << error;
  EXPECT_EQ(read.size(), static_cast<size_t>(kWriters));
}

}  // namespace
}  // namespace tovik::web
