/*
 * Checks how configuration bytes become key and value pairs, from whole files down to single lines
 * and the small text helpers. Read collects what ForEachSetting delivers, and a table of short
 * inputs runs through it, followed by the length limit. ConfigFileReader is then driven directly
 * for its line results. The last test feeds random bytes to two readers, one of them forced to go
 * byte by byte, and compares them after each line.
 */
#include "admin/core/config_syntax.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

namespace tovik {
namespace {

using Settings = std::vector<std::pair<std::string, std::string>>;

// Keeps the settings in the order delivered, repeated keys included, which a map would lose. The
// status is filled through a local one, so callers who don't need it can leave it out.
Settings Read(std::string_view bytes, ReadStatus* status = nullptr) {
  Settings out;
  ReadStatus s;
  ForEachSetting(bytes, s, [&](const std::string& k, const std::string& v) { out.push_back({k, v}); });
  if (status) *status = s;
  return out;
}

// The name is used twice: in the failure message and, with its blanks replaced, as the name of the
// test.
struct LoopCase {
  const char* name;
  std::string bytes;
  Settings expected;
};

class ReadingLoop : public ::testing::TestWithParam<LoopCase> {};

TEST_P(ReadingLoop, DeliversTheSettings) {
  EXPECT_EQ(Read(GetParam().bytes), GetParam().expected) << GetParam().name;
}

// "Key=" delivers nothing, while "Key=   " delivers an empty value, since the blanks are trimmed
// only after the value was found present. A CR is dropped when more text follows and kept as the
// last byte of the file. The inputs with NUL give their length, 14 and 11, because a string built
// from the bare literal would stop at the first NUL.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReadingLoop,
    ::testing::Values(
        LoopCase{"blanks around equals", "Key  =  Value  \r\n", {{"Key", "Value"}}},
        LoopCase{"indented line ignored", " Key=Value\r\n", {}},
        LoopCase{"comments and headers", "#a=1\r\n;b=2\r\n[S]=3\r\n[Logging]\r\nc=4\r\n", {{"c", "4"}}},
        LoopCase{"empty value ignored", "Key=\r\n", {}},
        LoopCase{"only spaces applied empty", "Key=   \r\n", {{"Key", ""}}},
        LoopCase{"further equals kept", "Key=a=b\r\n", {{"Key", "a=b"}}},
        LoopCase{"last line without end", "A=1\r\nB=2", {{"A", "1"}, {"B", "2"}}},
        LoopCase{"last line without equals", "A=1\r\nB", {{"A", "1"}}},
        LoopCase{"line without equals skipped", "junk\r\nA=1\r\n", {{"A", "1"}}},
        LoopCase{"CR dropped inside", "K\rey=Va\rlue\r\n", {{"Key", "Value"}}},
        LoopCase{"CR left at end of file", "K=V\r", {{"K", "V\r"}}},
        LoopCase{"CR alone as line end", "A=1\rB=2\r", {{"A", "1B=2\r"}}},
        LoopCase{"LF alone", "A=1\nB=2\n", {{"A", "1"}, {"B", "2"}}},
        LoopCase{"NUL ends a text", std::string("A=x\0y\r\nB\0c=2\r\n", 14), {{"A", "x"}, {"B", "2"}}},
        LoopCase{"NUL first skips", std::string("\0A=1\r\nB=\0\r\n", 11), {}},
        LoopCase{"empty key skipped", "=v\r\n", {}},
        LoopCase{"tab kept", "\tK=\tv\r\n", {{"\tK", "\tv"}}},
        LoopCase{"empty file", "", {}}),
    [](const auto& info) {
      // Test names can't hold blanks, so "empty file" becomes "empty_file". Two cases must not
      // become equal this way, as names within a suite have to differ.
      std::string n = info.param.name;
      for (char& c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

// A key or value of 1024 bytes stops the reading: A, read before it, is kept, and B after it never
// arrives.
TEST(ReadingLoop, OverlongLineEndsReading) {
  for (bool in_key : {true, false}) {
    std::string line = in_key ? std::string(1024, 'k') : "K=" + std::string(1024, 'v');
    ReadStatus status;
    auto got = Read("A=1\r\n" + line + "\r\nB=2\r\n", &status);
    EXPECT_EQ(got, (Settings{{"A", "1"}})) << in_key;
    EXPECT_TRUE(status.cut_short);
  }
  ReadStatus status;
  // 1023 bytes still pass. With "K=" the line is 1025 bytes long, so the limit holds for the key
  // and the value separately, not for the line.
  EXPECT_EQ(Read("K=" + std::string(1023, 'v') + "\r\nB=2\r\n", &status).size(), 2u);
  EXPECT_FALSE(status.cut_short);
  // CR bytes do not count towards the limit.
  EXPECT_EQ(Read("K=" + std::string(1023, 'v') + "\r\r\r\n", &status).size(), 1u);
}

// 10 << 20 is 10,485,760 bytes without a line end; reading must give up at the limit and deliver
// nothing.
TEST(ReadingLoop, HugeLineNoLineEnds) {
  ReadStatus status;
  EXPECT_TRUE(Read(std::string(10 << 20, 'x'), &status).empty());
  EXPECT_TRUE(status.cut_short);
}

TEST(ConfigLine, Results) {
  ConfigFileReader r("a=b\r\nnoequals\r\nx=y");
  std::string k, v;
  EXPECT_EQ(r.ReadConfigLine(k, v), LineComplete);
  EXPECT_EQ(k, "a");
  EXPECT_EQ(v, "b");
  EXPECT_EQ(r.ReadConfigLine(k, v), LineWithoutEquals);
  // A last line without a line end has its own result, yet key and value are filled in, so a
  // caller must not discard them. Only the call after it reports the end of the file.
  EXPECT_EQ(r.ReadConfigLine(k, v), LineIncomplete);
  EXPECT_EQ(v, "y");
  EXPECT_EQ(r.ReadConfigLine(k, v), LineEndOfFile);
}

TEST(Syntax, TrimKeyLetterNumber) {
  struct {
    std::string in, out;
  } trims[] = {{"  a b  ", "a b"}, {"", ""}, {"   ", ""}, {"\ta\t", "\ta\t"}};
  // Only spaces are trimmed; a tab at either end stays.
  for (auto& t : trims) {
    std::string s = t.in;
    TrimBlanks(s);
    EXPECT_EQ(s, t.out);
  }
  EXPECT_TRUE(KeyEquals("LOGTOCONSOLE", "LogToConsole"));
  EXPECT_TRUE(KeyEquals("logtoconsole", "LogToConsole"));
  EXPECT_FALSE(KeyEquals("LogToConsol", "LogToConsole"));
  // Case is ignored for ASCII letters only. These two bytes differ by 0x20, just as 'A' and 'a'
  // do, and still count as different.
  EXPECT_FALSE(KeyEquals("\xc4", "\xe4"));
  // Only the first letter is looked at, in either case, so "yellow" passes as well; an empty text
  // does not.
  for (const char* yes : {"yes", "Y", "yellow"}) EXPECT_TRUE(StartsWithLetter(yes, 'Y'));
  for (const char* no : {"No", "x", ""}) EXPECT_FALSE(StartsWithLetter(no, 'Y'));
  struct {
    const char* in;
    // Leading white space and a sign are accepted, and reading stops at the first byte that is no
    // digit. "- 3" gives 0 because the digit must follow the sign directly. 4294967297 is 2^32 + 1
    // and wraps to 1.
    int out;
  } nums[] = {{"25", 25},   {"25 apples", 25}, {"word", 0},  {"-1", -1}, {"  +7", 7},
              {"\t\n12", 12}, {"", 0},          {"- 3", 0},   {"4294967297", 1}};
  for (auto& n : nums) EXPECT_EQ(ConvertNumber(n.in), n.out) << n.in;
}

}  // namespace
}  // namespace tovik

namespace tovik {
namespace {

// Lines cut out whole must give exactly what the byte-at-a-time reader gives.
TEST(ConfigLine, FastPathMatchesBytewiseReading) {
  // The fixed seed gives the same bytes in each run, so the round printed on a failure can be
  // reproduced.
  std::mt19937 rng(20261220);
  // '=' and the line feed stand here twice, so they are drawn twice as often as the others.
  const char alphabet[] = {'a', 'B', '=', '=', ' ',  '\r',   '\n',   '\n',   '\0',
                           '#', '[', ';', 'x', '\t', '\x0c', '\x8d', '\xbd', '\x01'};
  for (int round = 0; round < 3000; ++round) {
    std::string bytes;
    int lines = rng() % 8;
    for (int l = 0; l < lines; ++l) {
      // About one line in six has 1000 to 1059 bytes, on both sides of the 1024 limit; the others
      // have 0 to 19.
      size_t n = rng() % 6 == 0 ? 1000 + rng() % 60 : rng() % 20;
      for (size_t i = 0; i < n; ++i)
        bytes += rng() % 4 ? static_cast<char>('a' + rng() % 26) : alphabet[rng() % sizeof alphabet];
      // One line in five gets no end and runs into the next. Of the rest, two in three end in CR
      // LF and one in LF alone.
      if (rng() % 5) bytes += rng() % 3 ? "\r\n" : "\n";
    }
    ConfigFileReader fast(bytes), slow(bytes, true);
    std::string fk, fv, sk, sv;
    for (;;) {
      LineResult fr = fast.ReadConfigLine(fk, fv), sr = slow.ReadConfigLine(sk, sv);
      ASSERT_EQ(fr, sr) << round;
      ASSERT_EQ(fk, sk) << round;
      ASSERT_EQ(fv, sv) << round;
      // Comparing the position too catches a reader that returns the right texts but has consumed
      // too much or too little.
      ASSERT_EQ(fast.position(), slow.position()) << round;
      ASSERT_EQ(fast.overflowed(), slow.overflowed()) << round;
      // Any other result, such as an incomplete last line or the end of the file, finishes the
      // round.
      if (fr != LineComplete && fr != LineWithoutEquals) break;
    }
  }
}

}  // namespace
}  // namespace tovik
