/*
 * Drives SmtpReplyReader and ConvertPort without a network. ChunkStream stands in for the
 * connection and hands out server bytes in pieces chosen by the test, so a reply can be broken at
 * any place. ReadOne() joins such a stream to a fresh reader and returns the first reply. Bytes
 * left over stay with the reader, so a test of several replies keeps one reader and calls Read()
 * repeatedly.
 */
#include "sendclient/smtp_reply.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "sendclient/port_text.h"

namespace tovik {
namespace {

// Hands out scripted chunks, one per receive; -1 (no answer) once they run out, or 0
// (end of stream) when `closes` is set.
class ChunkStream : public platform::StreamConnection {
 public:
  ChunkStream(std::deque<std::string> chunks, bool closes)
      : chunks_(std::move(chunks)), closes_(closes) {}
  bool Create() override { return true; }
  bool Connect(const std::string&, std::uint16_t) override { return true; }
  bool SendAll(std::string_view) override { return true; }
  long Receive(char* buffer, std::size_t size, int) override {
    if (chunks_.empty()) return closes_ ? 0 : -1;
    std::string& c = chunks_.front();
    // A chunk larger than the buffer is spread over several calls, its rest staying in front. An
    // empty chunk would return 0 and look like the end of the stream.
    size_t n = std::min(size, c.size());
    c.copy(buffer, n);
    c.erase(0, n);
    if (c.empty()) chunks_.pop_front();
    return static_cast<long>(n);
  }
  void Close() override {}

 private:
  std::deque<std::string> chunks_;
  bool closes_;
};

SmtpReply ReadOne(std::deque<std::string> chunks, bool closes = false) {
  ChunkStream stream(std::move(chunks), closes);
  char landing[kReplyReadSize];
  SmtpReplyReader reader(stream, landing, 1000);
  return reader.Read();
}

TEST(SmtpReplyReaderTest, ReadsAMultiLineReplySplitAnywhere) {
  const std::string reply = "250-first\r\n250-second\r\n250 last\r\n";
  // The reply has 33 bytes, so the cut moves from 1 to 32. At 10 it falls between the "\r" and the
  // "\n" of the first line.
  for (size_t cut = 1; cut < reply.size(); ++cut) {
    SmtpReply r = ReadOne({reply.substr(0, cut), reply.substr(cut)});
    EXPECT_EQ(r.status, ReplyStatus::Complete) << cut;
    EXPECT_EQ(r.code, 250);
    EXPECT_EQ(r.text, "250-first\n250-second\n250 last");
  }
}

TEST(SmtpReplyReaderTest, KeepsBytesOfTheNextReply) {
  // One receive brings two whole replies and the start of a third. The second Read() must be
  // served from what the first one left over.
  ChunkStream stream({"220 hi\r\n250 ok\r\n354 go"}, true);
  char landing[kReplyReadSize];
  SmtpReplyReader reader(stream, landing, 1000);
  EXPECT_EQ(reader.Read().code, 220);
  EXPECT_EQ(reader.Read().code, 250);
  EXPECT_EQ(reader.Read().status, ReplyStatus::NoAnswer);  // closed before the line ended
}

struct BadCase {
  const char* name;
  std::deque<std::string> chunks;
  bool closes;
  ReplyStatus status;
};

TEST(SmtpReplyReaderTest, JudgesWhatIsNoReply) {
  // Both endless cases hold 40000 bytes and then fall silent. A reader without a size limit would
  // end in NoAnswer, so Invalid shows that it gave up earlier.
  const BadCase cases[] = {
      {"bare code", {"221\r\n"}, false, ReplyStatus::Complete},
      {"garbage", {"HTTP/1.1 400 Bad\r\n"}, false, ReplyStatus::Invalid},
      {"bad separator", {"250_ok\r\n"}, false, ReplyStatus::Invalid},
      {"endless line", {std::string(40000, '2')}, false, ReplyStatus::Invalid},
      {"endless continuation",
       {[] {
         // Each line is valid by itself and 10 bytes long, so the limit has to count the whole
         // reply and not just one line.
         std::string s;
         while (s.size() < 40000) s += "250-more\r\n";
         return s;
       }()},
       false,
       ReplyStatus::Invalid},
      {"silence", {}, false, ReplyStatus::NoAnswer},
      {"closed", {}, true, ReplyStatus::NoAnswer},
      {"closed mid-reply", {"250-a\r\n"}, true, ReplyStatus::NoAnswer},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadOne(c.chunks, c.closes).status, c.status) << c.name;
}

// 65561 is 65536 + 25, which leaves 25 in the low 16 bits, and -1 leaves 65535. The low bits of
// 99999999999 would be 59391, so the expected 65535 shows that too large a number is first held at
// a maximum.
TEST(ConvertPortTest, TakesLeadingDigitsAndTheLow16Bits) {
  const std::pair<const char*, int> cases[] = {
      {"25", 25},    {" 25x", 25}, {"\t+25", 25},          {"abc", 0},   {"", 0}, {"65561", 25},
      {"-1", 65535}, {"0x19", 0},  {"99999999999", 65535}, {"587 ", 587}};
  for (const auto& [text, port] : cases) EXPECT_EQ(ConvertPort(text), port) << text;
}

}  // namespace
}  // namespace tovik
