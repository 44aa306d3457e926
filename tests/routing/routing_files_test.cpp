// Reading and writing through the configuration directory: names found without regard to
// case, new files under their standard names, atomic replacement with errors reported.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "admin/routing/connect_file.h"
#include "admin/routing/domain_file.h"
#include "admin/routing/replace_file.h"
#include "admin/routing/respond_file.h"
#include "admin/routing/schedule_file.h"
#include "admin/routing/setting_lines.h"
#include "tests/support/temp_dir.h"

namespace tovik {
namespace {

using testing_support::PathExists;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// Writes one file of each kind with the given directory; returns the errors seen.
struct Writer {
  const char* name;  // the name a new file gets
  std::function<bool(const std::string& dir, std::string* error)> write;
};

// One writer for each of the five files, with little or no content. The tests loop over them, so a
// rule about writing is checked for all kinds, and a new kind of file joins those tests by being
// added here.
std::vector<Writer> Writers() {
  return {
      {"DOMAIN.DAT",
       [](auto& d, auto* e) {
         return WriteDomainFile(d, {{true, "a", true}}, {}, e);
       }},
      {"CONNECT.DAT", [](auto& d, auto* e) { return WriteConnectFile(d, {}, {}, e); }},
      {"SCHEDULE.DAT", [](auto& d, auto* e) { return WriteScheduleFile(d, {}, {}, e); }},
      {"REPLACE.DAT",
       [](auto& d, auto* e) {
         return WriteReplaceFile(d, {{"a", "b"}}, e);
       }},
      {"RESPOND.DAT",
       [](auto& d, auto* e) {
         return WriteRespondFile(d, {{"a@x", "", "", "", "", "", {}}}, e);
       }},
  };
}

TEST(RoutingFiles, NewFilesGetTheirStandardNames) {
  TempDir dir;
  // The directory starts empty, so there is no existing name to reuse.
  for (const Writer& w : Writers()) {
    std::string error;
    EXPECT_TRUE(w.write(dir.path(), &error)) << w.name << ": " << error;
    EXPECT_TRUE(PathExists(dir / w.name)) << w.name;
  }
}

TEST(RoutingFiles, ExistingFilesFoundWithoutRegardToCase) {
  TempDir dir;
  // These names differ in case from the standard ones, in three different ways.
  WriteFile(dir / "domain.dat", "HostDomain1=lower\r\n");
  WriteFile(dir / "Connect.dat", "POPHost1=lower\r\n");
  WriteFile(dir / "schedule.dat", "ProcessAt=Mo 08:00\r\n");
  WriteFile(dir / "replace.dat", "a=b\r\n");
  WriteFile(dir / "Respond.Dat", "ResponderAddress0=lower\r\n");
  // at(0) throws on an empty list, so a file that was not found fails the test instead of reading
  // past the end.
  EXPECT_EQ(ReadDomainFile(dir.path()).hosted.at(0).name, "lower");
  EXPECT_EQ(ReadConnectFile(dir.path()).connectors.at(0).name, "lower");
  EXPECT_EQ(ReadScheduleFile(dir.path()).entries.size(), 1u);
  EXPECT_EQ(ReadReplaceFile(dir.path()).rules.size(), 1u);
  EXPECT_EQ(ReadRespondFile(dir.path(), {}).responders.at(0).address, "lower");
  // A null error pointer is accepted when the caller does not want the text.
  for (const Writer& w : Writers()) ASSERT_TRUE(w.write(dir.path(), nullptr)) << w.name;
  // Rewritten under their own names; no second file appears.
  EXPECT_EQ(ReadFile(dir / "domain.dat"), DomainFileBytes({{true, "a", true}}, {}));
  EXPECT_EQ(ReadFile(dir / "replace.dat"), "[Replace]\r\na=b\r\n");
  // This needs a file system that tells upper from lower case; elsewhere DOMAIN.DAT and domain.dat
  // would be the same file.
  for (const Writer& w : Writers()) EXPECT_FALSE(PathExists(dir / w.name)) << w.name;
}

TEST(RoutingFiles, MissingFilesGiveDefaults) {
  TempDir dir;
  DomainLists domains = ReadDomainFile(dir.path());
  // The opened flag is what tells a missing file from an empty one, since both give empty lists.
  EXPECT_FALSE(domains.status.opened);
  EXPECT_TRUE(domains.hosted.empty() && domains.remote.empty());
  ConnectFile connect = ReadConnectFile(dir.path());
  // The requeue defaults are texts, while the schedule timer below is a number.
  EXPECT_EQ(connect.settings.requeueInterval, "60");
  EXPECT_EQ(connect.settings.requeueFrequency, "24");
  EXPECT_EQ(ReadScheduleFile(dir.path()).timers.processRemote, 60);
  EXPECT_TRUE(ReadReplaceFile(dir.path()).rules.empty());
  EXPECT_TRUE(ReadRespondFile(dir.path(), {}).responders.empty());
}

TEST(RoutingFiles, CutShortReadingIsReported) {
  TempDir dir;
  // 1032 characters before the line end, which is more than the reader accepts. It stops there and
  // keeps what came before.
  std::string long_line = "x=" + std::string(1030, 'y') + "\r\n";
  WriteFile(dir / "DOMAIN.DAT", "HostDomain1=a\r\n" + long_line + "HostDomain2=b\r\n");
  WriteFile(dir / "RESPOND.DAT", "ResponderAddress0=a\r\n" + long_line + "Subject0=s\r\n");
  DomainLists domains = ReadDomainFile(dir.path());
  EXPECT_TRUE(domains.status.opened && domains.status.cut_short);
  // HostDomain1 stands before the long line and is kept; HostDomain2 stands after it and is never
  // reached.
  EXPECT_EQ(domains.hosted.size(), 1u);
  RespondFile respond = ReadRespondFile(dir.path(), {});
  EXPECT_TRUE(respond.status.cut_short);
  EXPECT_EQ(respond.responders.at(0).subject, "");
  // There is no schedule file here, and a missing file does not count as cut short.
  EXPECT_FALSE(ReadScheduleFile(dir.path()).status.cut_short);
}

TEST(RoutingFiles, WriteFailureIsReported) {
  TempDir dir;
  for (const Writer& w : Writers()) {
    std::string error;
    // The directory itself does not exist, so the write has nowhere to put a file.
    EXPECT_FALSE(w.write(dir / "missing/", &error)) << w.name;
    EXPECT_FALSE(error.empty()) << w.name;
    // A directory in the file's place cannot be replaced; it stays as it was.
    testing_support::MakeDirs(dir / w.name);
    // The file inside makes the directory non-empty and lets the test see that its contents were
    // left alone.
    WriteFile(dir / w.name + "/keep", "k");
    // Cleared so that the text from the first failure cannot satisfy the second check.
    error.clear();
    EXPECT_FALSE(w.write(dir.path(), &error)) << w.name;
    EXPECT_FALSE(error.empty()) << w.name;
    EXPECT_EQ(ReadFile(dir / w.name + "/keep"), "k") << w.name;
  }
}

TEST(RoutingFiles, WriteFailureKeepsOldFile) {
  // Root may write in a directory whatever its mode, so the writes below would succeed.
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  TempDir dir;
  for (const Writer& w : Writers()) WriteFile(dir / w.name, "old\r\n");
  // Without write permission on the directory, no file can be created or renamed in it, though the
  // old files themselves stay writable. A writer that overwrote them in place would succeed here
  // and fail the test.
  ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
  for (const Writer& w : Writers()) {
    std::string error;
    EXPECT_FALSE(w.write(dir.path(), &error)) << w.name;
    EXPECT_FALSE(error.empty()) << w.name;
    EXPECT_EQ(ReadFile(dir / w.name), "old\r\n") << w.name;
  }
  // Gives write permission back, without which the files in the directory could not be deleted.
  chmod(dir.path().c_str(), 0755);
}

// A large file cut short by another program while it is parsed: the parse has the
// bytes as they were read, whole, so no half-read (zero-filled) contents come out.
TEST(RoutingFiles, FileCutShortWhileParsedGivesTheBytesRead) {
  TempDir dir;
  std::string rules = "[Replace]\r\n";
  // Grows to at least 400000 bytes, so that the file is large compared with its replacement.
  for (int i = 0; rules.size() < 400000; ++i) rules += "rule" + std::to_string(i) + "=x\r\n";
  WriteFile(dir / "REPLACE.DAT", rules);
  int parses = 0;
  // The callback shortens the file on disk while the parser still holds its bytes. They must still
  // equal the whole original text, which would not be so if they were a live view of the file.
  ReplaceFile file =
      ReadConfigDirFileWith<ReplaceFile>(dir.path(), kReplaceFileName, [&](std::string_view bytes) {
        // Only the first call changes the file. A second call would mean that the file was read
        // again, and the count below would show it.
        if (++parses == 1) {
          WriteFile(dir / "REPLACE.DAT", "[Replace]\r\nnow=y\r\n");  // cut short in place
          EXPECT_EQ(bytes, rules);
        }
        return ParseReplaceFile(bytes);
      });
  EXPECT_EQ(parses, 1);
  EXPECT_TRUE(file.status.opened);
  ASSERT_FALSE(file.rules.empty());
  // rule0 belongs to the original text; the shortened file would have given "now".
  EXPECT_EQ(file.rules[0].criteria, "rule0");
}

}  // namespace
}  // namespace tovik
