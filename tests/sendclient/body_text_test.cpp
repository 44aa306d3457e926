/*
 * Checks how typed text is made ready for the mail data: long lines are broken, periods at line
 * starts are doubled, and the result is appended to the compose buffer. The first two steps are
 * tested as plain string functions, then PrepareBodyText is tested with the cut to the room left
 * in the buffer.
 */
#include "sendclient/body_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tovik {
namespace {

// Puts a space at indexes 2, 5, 8 and so on. Words(90) therefore has one at index 83, the one that
// the break replaces.
std::string Words(size_t length) {  // "ab ab ab ...": spaces at 3, 6, 9, ...
  std::string s;
  while (s.size() < length) s += s.size() % 3 == 2 ? ' ' : 'a';
  return s;
}

struct BreakCase {
  const char* name;
  std::string in;
  std::string out;
};

TEST(BreakLongLinesTest, BreaksAsTheCounterAndFlagSay) {
  const std::string x120(120, 'x');
  const std::string words = Words(90);
  // A space is swallowed by the break, while a comma, hyphen or period stays at the end of its
  // line. Without any of these the line is cut by length alone.
  const BreakCase cases[] = {
      {"short lines stay", "abc\r\ndef", "abc\r\ndef"},
      {"120 letters: 100 kept", x120, std::string(100, 'x') + "\r\n" + std::string(20, 'x')},
      {"later line: 99 kept", "a\r\n" + x120,
       "a\r\n" + std::string(99, 'x') + "\r\n" + std::string(21, 'x')},
      {"space after 81 becomes the break", words, words.substr(0, 83) + "\r\n" + words.substr(84)},
      {"comma kept before the break", std::string(81, 'x') + "y,z",
       std::string(81, 'x') + "y,\r\nz"},
      {"hyphen and period too", std::string(82, 'x') + "-" + std::string(5, 'y') + ".",
       std::string(82, 'x') + "-\r\n" + std::string(5, 'y') + "."},
      {"the flagging character is no candidate", std::string(80, 'x') + " z",
       std::string(80, 'x') + " z"},
      {"crlf restarts the count", std::string(80, 'x') + "\r\n" + std::string(80, 'y'),
       std::string(80, 'x') + "\r\n" + std::string(80, 'y')},
  };
  for (const auto& c : cases) EXPECT_EQ(BreakLongLines(c.in), c.out) << c.name;
}

TEST(DoubleLeadingPeriodsTest, DoublesAtEveryLineStart) {
  EXPECT_EQ(DoubleLeadingPeriods(".\r\nok"), "..\r\nok");
  EXPECT_EQ(DoubleLeadingPeriods("a\r\n..b\r\n.\r\n"), "a\r\n...b\r\n..\r\n");
  // Periods inside a line or after a leading space stay single.
  EXPECT_EQ(DoubleLeadingPeriods("a.b\r\n x."), "a.b\r\n x.");
}

TEST(PrepareBodyTextTest, CutsToTheRoomLeftThenPrepares) {
  ComposeBuffer buffer;
  ASSERT_TRUE(buffer.Take(16));
  buffer.Append("HEAD\r\n");                   // 6 bytes; 9 left before the zero byte
  PrepareBodyText(buffer, ".23456789ABCDEF");  // cut to 9, then the period doubled
  // The inserted period is not charged against the room, so 16 characters end up in a buffer taken
  // with 16 bytes.
  EXPECT_EQ(buffer.text(), "HEAD\r\n..23456789");
}

TEST(PrepareBodyTextTest, KeepsEveryInsertedCharacterBeyondTheBuffer) {
  ComposeBuffer buffer;
  ASSERT_TRUE(buffer.Take(16384));
  std::string text;
  for (int i = 0; i < 200; ++i) text += "." + std::string(120, 'x') + "\r\n";
  // 16383 leaves one byte for the terminating zero, so nothing is cut and the growth comes from
  // the insertions alone.
  PrepareBodyText(buffer, text.substr(0, 16383));
  EXPECT_GT(buffer.length(), 16384u);
  // Breaking comes first, so a period moved to a line start by a break is doubled too.
  std::string expected = DoubleLeadingPeriods(BreakLongLines(text.substr(0, 16383)));
  EXPECT_EQ(buffer.text(), expected);
}

TEST(PrepareBodyTextTest, TextEndsAtANulByte) {
  ComposeBuffer buffer;
  ASSERT_TRUE(buffer.Take(64));
  // The explicit length keeps the zero byte and the letters after it in the string; a plain
  // literal would end at "ab" by itself.
  PrepareBodyText(buffer, std::string("ab\0cd", 5));
  EXPECT_EQ(buffer.text(), "ab");
}

}  // namespace
}  // namespace tovik
