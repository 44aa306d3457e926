/*
 * Checks how an attached file is turned into one part of a message: a header, Base64 in lines of
 * 72 characters and the delimiter that closes the part, handed to a callback piece by piece. The
 * Stream helper runs this with a build's buffer size and flush threshold and gathers the pieces.
 * Their sum is compared with text built independently by PartHeader and ReferenceBase64. The
 * failure tests look at the status and also at how much had already gone out when the work
 * stopped.
 */
#include "sendclient/attachment_stream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "sendclient/build_profile.h"
#include "tests/sendclient/without_permission_override.h"
#include "tests/support/temp_dir.h"

namespace tovik {
namespace {

using testing_support::TempDir;
using testing_support::WriteFile;

// Base64 in 72-character lines as plainly as it can be written.
std::string ReferenceBase64(const std::string& bytes) {
  static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  int groups = 0;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // The number of real bytes in this group; below three only at the end of the input.
    size_t n = std::min<size_t>(3, bytes.size() - i);
    unsigned v = 0;
    // Missing bytes count as zero. The cast to unsigned char keeps a byte such as 0xff from being
    // sign-extended over the bytes already in v. For "A" v becomes 0x410000, which gives Q, Q and
    // two equals signs.
    for (size_t k = 0; k < 3; ++k)
      v = v << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    out += abc[v >> 18 & 63];
    out += abc[v >> 12 & 63];
    out += n > 1 ? abc[v >> 6 & 63] : '=';
    out += n > 2 ? abc[v & 63] : '=';
    // 18 groups of 4 make 72 characters. The break follows each full line, even the last, so 54
    // bytes end with CR LF and 55 bytes go on with one more group of 4.
    if (++groups == 18) out += "\r\n", groups = 0;
  }
  return out;
}

// Begins with CR LF because the delimiter before it is sent without a line end; this one completes
// that line.
std::string PartHeader(const std::string& name) {
  return "\r\nContent-Type: application/octet-stream; name=\"" + name +
         "\"\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment; "
         "filename=\"" +
         name + "\"\r\n\r\n";
}

// What one run produced: the final status and cause, and the pieces in the order they were handed
// over.
struct Streamed {
  bool ok;
  StreamResult result;
  std::vector<std::string> pieces;
  std::string all() const {
    std::string s;
    for (const auto& p : pieces) s += p;
    return s;
  }
};

Streamed Stream(const std::string& path, const BuildProfile& profile) {
  ComposeBuffer buffer;
  buffer.Take(profile.compose_buffer_size);
  Streamed result;
  result.result =
      StreamAttachment(path, "1f.5d", buffer, profile.flush_threshold, [&](std::string_view piece) {
        // Copies the characters, since the view is only good during the callback.
        result.pieces.emplace_back(piece);
        return true;
      });
  result.ok = result.result.status == StreamStatus::Done;
  return result;
}

// Backslash, slash and colon all separate. A separator in the very first place does not count, so
// "/top" stays whole, while a trailing one leaves an empty name.
TEST(AttachmentBaseNameTest, TakesThePartAfterTheLastSeparator) {
  const std::pair<const char*, const char*> cases[] = {{"C:\\docs\\a.txt", "a.txt"},
                                                       {"/tmp/x/b.bin", "b.bin"},
                                                       {"A:file", "file"},
                                                       {"plain", "plain"},
                                                       {"/top", "/top"},
                                                       {"dir/", ""},
                                                       {"a\\b/c:d", "d"}};
  for (const auto& [path, base] : cases) EXPECT_EQ(AttachmentBaseName(path), base) << path;
}

// Covers the three lengths of a last group, an empty file, and one full line with and without a
// byte more. An empty file still gets its header and delimiter.
TEST(StreamAttachmentTest, EncodesSmallFilesExactly) {
  TempDir dir;
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"A", "QQ=="},
      {"AB", "QUI="},
      {"\xff\xff\xff", "////"},
      {std::string(54, 'z'), ReferenceBase64(std::string(54, 'z'))},  // ends with CR LF
      {std::string(55, '\0'), ReferenceBase64(std::string(55, '\0'))},
  };
  for (const auto& [bytes, encoded] : cases) {
    WriteFile(dir / "f.bin", bytes);
    Streamed s = Stream(dir / "f.bin", Flink32Profile());
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.all(), PartHeader("f.bin") + encoded + "\r\n------------1f.5d") << bytes.size();
  }
  // Confirms the reference itself: after 54 bytes it ends in CR LF, and the delimiter's own CR LF
  // then follows as a second one.
  EXPECT_EQ(ReferenceBase64(std::string(54, 'z')).substr(72), "\r\n");
}

TEST(StreamAttachmentTest, SendsLargeFilesInPiecesOfTheBuild) {
  TempDir dir;
  std::mt19937 random(7);
  // One byte more than a multiple of three, so the text ends in a padded group. The fixed seed
  // makes every run use the same bytes.
  std::string bytes(1000003, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  WriteFile(dir / "big.dat", bytes);
  for (const BuildProfile* profile : {&Flink32Profile(), &Flink16Profile()}) {
    Streamed s = Stream(dir / "big.dat", *profile);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.all(), PartHeader("big.dat") + ReferenceBase64(bytes) + "\r\n------------1f.5d");
    // With four pieces or more the loop below looks at one at least.
    ASSERT_GT(s.pieces.size(), 3u);
    for (size_t i = 1; i + 2 < s.pieces.size(); ++i) {  // the full pieces of encoded text
      // A piece goes out once the text has passed the threshold. One step adds at most a group of
      // 4 and a CR LF, hence the limit of 6 above it.
      EXPECT_GT(s.pieces[i].size(), profile->flush_threshold);
      EXPECT_LE(s.pieces[i].size(), profile->flush_threshold + 6);
    }
  }
}

TEST(StreamAttachmentTest, RefusesWhatCannotBeOpenedAsAFileAndSendsNothingOfIt) {
  TempDir dir;
  testing_support::MakeDirs(dir / "sub");
  WriteFile(dir / "locked", "secret");
  ::chmod((dir / "locked").c_str(), 0);
  // If the pipe were not made, its case would report a missing file and not the cause it is meant
  // to show.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  struct Case {
    std::string path;
    const char* cause;
  };
  std::vector<Case> cases = {
      {dir / "missing", "No such file or directory"},
      {dir / "sub", "Is a directory"},
      {"/dev/null", kNotRegularFile},
      {"/dev/zero", kNotRegularFile},
      {dir / "fifo", kNotRegularFile},  // opening it does not wait for a writer
      {dir / "missing/x", "No such file or directory"},
  };
  auto expect_refused = [](const Case& c) {
    Streamed s = Stream(c.path, Flink32Profile());
    EXPECT_EQ(s.result.status, StreamStatus::ReadFailed) << c.path;
    EXPECT_EQ(s.result.cause, c.cause) << c.path;
    // Not even the part header may go out for a file that was refused on opening.
    EXPECT_TRUE(s.pieces.empty()) << c.path;
  };
  for (const Case& c : cases) expect_refused(c);
  // Root may read a file of mode 0, so this case runs with that power dropped. Where that cannot
  // be done, a note is printed and the test goes on.
  if (!sendclient_testing::RunWithoutPermissionOverride([&] {
        expect_refused({dir / "locked", "Permission denied"});
      }))
    std::cerr << sendclient_testing::kPermissionCaseSkipped;
}

TEST(StreamAttachmentTest, AReadErrorStopsThePartWithoutItsDelimiter) {
  // A regular file whose first read fails: this process's memory at address 0.
  Streamed s = Stream("/proc/self/mem", Flink32Profile());
  EXPECT_EQ(s.result.status, StreamStatus::ReadFailed);
  EXPECT_EQ(s.result.cause, "Input/output error");
  // The file opened, so its header was already out when the first read failed. No delimiter
  // follows, so the part is left visibly unfinished.
  EXPECT_EQ(s.all(), PartHeader("mem"));
}

TEST(StreamAttachmentTest, StopsWhenAPieceCannotBeSent) {
  TempDir dir;
  WriteFile(dir / "f", std::string(300000, 'q'));
  ComposeBuffer buffer;
  buffer.Take(65536);
  int sent = 0;
  // Accepts the first piece and refuses the second. 300000 bytes give 400000 characters before
  // line breaks, so many more pieces would be waiting.
  EXPECT_EQ(StreamAttachment(dir / "f", "1.1", buffer, 65000,
                             [&](std::string_view) { return ++sent < 2; })
                .status,
            StreamStatus::SendFailed);
  // Two calls and no third: nothing is offered after a refusal.
  EXPECT_EQ(sent, 2);
}

}  // namespace
}  // namespace tovik
