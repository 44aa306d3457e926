// The configuration writer: the same bytes whether kept whole or handed on in pieces.
#include "admin/core/config_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovik {
namespace {

// Writes sections, settings, numbers and bare lines of every length up to some thousands.
void WriteSample(ConfigWriter& out) {
  out.Section("First");
  for (int i = 0; i < 4000; ++i) {
    std::string index = IndexText(static_cast<std::uint32_t>(i), 16);
    out.Setting("Key" + index, std::string(static_cast<size_t>(i % 50), 'v'));
    out.YesNo("Flag" + index, i % 2 == 0);
    out.Number("Number" + index, -i);
    if (i % 1000 == 0) out.Section("Part" + index);
  }
  out.Line(std::string(100000, 'x'));  // one line longer than a piece
  out.Line("");
}

TEST(ConfigWriter, PiecesHandedOnMakeTheWholeBytes) {
  ConfigWriter whole;
  WriteSample(whole);
  std::string expected = whole.Take();

  std::vector<std::string> pieces;
  ConfigWriter streamed([&](std::string_view piece) { pieces.emplace_back(piece); });
  WriteSample(streamed);
  EXPECT_LT(pieces.size(), 20u);  // handed on as it grows, not line by line
  streamed.Finish();
  streamed.Finish();  // nothing left: nothing more is handed on
  std::string joined;
  for (const std::string& p : pieces) {
    EXPECT_FALSE(p.empty());
    joined += p;
  }
  EXPECT_GT(pieces.size(), 3u);
  EXPECT_EQ(joined, expected);
}

TEST(ConfigWriter, WithoutSinkFinishKeepsTheBytes) {
  ConfigWriter out;
  out.Section("S");
  out.Setting("K", "V");
  out.Finish();
  EXPECT_EQ(out.bytes(), "[S]\r\nK=V\r\n");
}

}  // namespace
}  // namespace tovik
