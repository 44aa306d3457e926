/*
 * Checks the conversions between byte strings and Qt text: a round trip through both directions,
 * access-key markers in captions, and file filters turned into Qt name filters.
 */
#include "qt/text_bytes.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

TEST(TextBytes, EveryByteRoundTrips) {
  std::string all;
  // Zero is left out; the int counter can pass 255 and end the loop.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(tovik::ToBytes(tovik::ToQString(all)), all);
}

// The character after a single ampersand is the key, even a space: "Open & Close" keeps both
// spaces.
TEST(TextBytes, AccessKeys) {
  const struct {
    const char* text;
    const char* stripped;
    bool has_key;
  } cases[] = {
      {"&Set", "Set", true},         {"Open & Close", "Open  Close", true},
      {"Tom && Jerry", "Tom & Jerry", false}, {"plain", "plain", false},
      {"trailing&", "trailing", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tovik::StripAccessKey(c.text), c.stripped) << c.text;
    EXPECT_EQ(tovik::HasAccessKey(c.text), c.has_key) << c.text;
  }
}

// The closing "||" adds no entry, and "*.*" becomes "*".
TEST(TextBytes, FileFiltersBecomeNameFilters) {
  const struct {
    const char* filter;
    QStringList expected;
  } cases[] = {
      {"", {}},
      {"All Files|*.*||", {"All Files (*)"}},
      {"Text Files|*.txt;*.asc|All Files|*.*||", {"Text Files (*.txt *.asc)", "All Files (*)"}},
  };
  for (const auto& c : cases) EXPECT_EQ(tovik::ToNameFilters(c.filter), c.expected) << c.filter;
}

}  // namespace
