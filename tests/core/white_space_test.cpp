#include "admin/core/white_space.h"

#include <gtest/gtest.h>

#include <string>

namespace tovik {
namespace {

TEST(StripWhiteSpace, RemovesOnlyTheSixWhiteSpaceBytesAtBothEnds) {
  struct Case {
    std::string typed, kept;
  };
  const Case cases[] = {
      {"", ""},
      {" \t\r\n\v\f", ""},
      {"  name  ", "name"},
      {"\tfirst last\r\n", "first last"},
      {"a \t b", "a \t b"},
      // Bytes of the code page above 127 (no-break space, next line) are text.
      {"\xA0name\xA0", "\xA0name\xA0"},
      {"\x85name\x85", "\x85name\x85"},
      // Other control bytes are kept too.
      {std::string("\0x\0", 3), std::string("\0x\0", 3)},
      {"\x1Fx", "\x1Fx"},
  };
  for (const auto& c : cases) EXPECT_EQ(StripWhiteSpace(c.typed), c.kept) << c.typed;
}

}  // namespace
}  // namespace tovik
