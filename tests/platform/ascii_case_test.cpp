/*
 * Checks case mapping limited to the 26 ASCII letters at three levels: single bytes, whole
 * strings, and the comparison and equality of two strings. The bytes next to the letter ranges,
 * NUL and the bytes above 127 must pass through unchanged.
 */
#include "platform/ascii_case.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(AsciiCase, OnlyTheTwentySixLettersFoldEitherWay) {
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would not
  // end.
  for (int b = 0; b < 256; ++b) {
    const auto c = static_cast<unsigned char>(b);
    const bool upper = b >= 'A' && b <= 'Z', lower = b >= 'a' && b <= 'z';
    EXPECT_EQ(FoldAscii(c), upper ? b + 32 : b) << b;
    EXPECT_EQ(UpperAscii(c), lower ? b - 32 : b) << b;
  }
}

TEST(AsciiCase, TextsFoldByteByByteAndBytesAbove127StayAsTheyAre) {
  struct Case {
    std::string text, lower, upper;
  };
  const Case cases[] = {
      {"", "", ""},
      {"Flink32.INI", "flink32.ini", "FLINK32.INI"},
      {"@[`{", "@[`{", "@[`{"},
      {"\xC9t\xE9", "\xC9t\xE9", "\xC9T\xE9"},
      {std::string("A\0b", 3), std::string("a\0b", 3), std::string("A\0B", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToLowerAscii(c.text), c.lower) << c.text;
    EXPECT_EQ(ToUpperAscii(c.text), c.upper) << c.text;
  }
}

TEST(AsciiCase, ComparesAfterFoldingWithAShorterPrefixFirst) {
  struct Case {
    std::string a, b;
    int sign;
  };
  const Case cases[] = {
      {"abc", "ABC", 0},
      {"", "", 0},
      {"ab", "ABC", -1},
      {"b", "A", 1},
      // '[' (0x5B) sorts before every letter, as 'A' compares as 'a' (0x61).
      {"[", "A", -1},
      {"_", "z", -1},
      // Above 127 nothing folds: E acute and its capital differ.
      {"\xC9", "\xE9", -1},
      {"\xE9", "e", 1},
  };
  for (const auto& c : cases) {
    const int got = CompareIgnoringCase(c.a, c.b);
    // Just the sign counts, not the size: 32 gives 1 - 0 = 1 and -3 gives 0 - 1 = -1.
    EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " / " << c.b;
    // Swapping the operands must flip the sign, which sorting relies on.
    EXPECT_EQ((CompareIgnoringCase(c.b, c.a) > 0) - (CompareIgnoringCase(c.b, c.a) < 0), -c.sign);
    EXPECT_EQ(EqualsIgnoringCase(c.a, c.b), c.sign == 0);
  }
}

}  // namespace
}  // namespace platform
