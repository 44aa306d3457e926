// The record of a file's change from its common head and tail found once: the ends
// against a plain byte loop, the two ids against IdOf of each whole text, the hunks
// against what the diff gave for the same pair before the ends were shared.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "admin/history/content.h"
#include "admin/script/common_ends.h"
#include "admin/script/unified_diff.h"

namespace tovik::history {
namespace {

// Lines "line 0\n" .. of `count` lines (about 10 bytes each).
std::string Lines(int count) {
  std::string t;
  for (int i = 0; i < count; ++i) t += "line " + std::to_string(i) + "\n";
  return t;
}

// `text` with its byte at `pos` replaced by `with`.
std::string Changed(std::string text, size_t pos, std::string_view with) {
  return text.replace(pos, 1, with);
}

struct Pair {
  std::string name, before, after;
};

// The hunks of each pair below, by name, as the diff gave them before the common ends
// were shared.
const std::map<std::string, std::string> kHunks = {
    {"both empty", ""},
    {"before empty", "@@ -0,0 +1,2 @@\n+a\n+b\n"},
    {"after empty", "@@ -1,2 +0,0 @@\n-a\n-b\n"},
    {"equal", ""},
    {"equal without final LF", ""},
    {"first byte", "@@ -1,4 +1,4 @@\n-line 0\n+Line 0\n line 1\n line 2\n line 3\n"},
    {"middle",
     "@@ -1553,7 +1553,7 @@\n line 1552\n line 1553\n line 1554\n-line 1555\n+line #555\n line "
     "1556\n line 1557\n line 1558\n"},
    {"line grows in the middle",
     "@@ -1553,7 +1553,7 @@\n line 1552\n line 1553\n line 1554\n-line 1555\n+line ###555\n line "
     "1556\n line 1557\n line 1558\n"},
    {"last byte before the LF",
     "@@ -2997,4 +2997,4 @@\n line 2996\n line 2997\n line 2998\n-line 2999\n+line 299#\n"},
    {"last LF dropped",
     "@@ -2997,4 +2997,4 @@\n line 2996\n line 2997\n line 2998\n-line 2999\n+line 2999\n\\ No "
     "newline at end of file\n"},
    {"last LF added",
     "@@ -2997,4 +2997,4 @@\n line 2996\n line 2997\n line 2998\n-line 2999\n\\ No newline at end "
     "of file\n+line 2999\n"},
    {"inside the last line without LF",
     "@@ -2997,4 +2997,4 @@\n line 2996\n line 2997\n line 2998\n-line 2999\n\\ No newline at end "
     "of file\n+line 2x99\n\\ No newline at end of file\n"},
    {"one line longer", "@@ -2998,3 +2998,4 @@\n line 2997\n line 2998\n line 2999\n+line 3000\n"},
    {"one line shorter", "@@ -2998,4 +2998,3 @@\n line 2997\n line 2998\n line 2999\n-line 3000\n"},
    {"longer by a repeat of itself", "@@ -1 +1,2 @@\n ab\n+ab\n"},
    {"longer without LF",
     "@@ -2998,3 +2998,4 @@\n line 2997\n line 2998\n line 2999\n+more\n\\ No newline at end of "
     "file\n"},
    {"tail reaching back into the head's line",
     "@@ -1,2 +1,2 @@\n a\n-xa\n\\ No newline at end of file\n+xaa\n\\ No newline at end of "
     "file\n"},
    {"tail reaching back, with LF", "@@ -1,2 +1,2 @@\n x\n-ab\n+abab\n"},
    {"at the last byte of a block",
     "@@ -465,7 +465,7 @@\n line 464\n line 465\n line 466\n-line 467\n+li#e 467\n line 468\n line "
     "469\n line 470\n"},
    {"at the first byte of a block",
     "@@ -465,7 +465,7 @@\n line 464\n line 465\n line 466\n-line 467\n+lin# 467\n line 468\n line "
     "469\n line 470\n"},
    {"at the second block's end",
     "@@ -920,7 +920,7 @@\n line 919\n line 920\n line 921\n-line 922\n+lin# 922\n line 923\n line "
     "924\n line 925\n"},
    {"a block from the end",
     "@@ -2588,7 +2588,7 @@\n line 2587\n line 2588\n line 2589\n-line 2590\n+line#2590\n line "
     "2591\n line 2592\n line 2593\n"},
    {"a block and one from the end",
     "@@ -2588,7 +2588,7 @@\n line 2587\n line 2588\n line 2589\n-line 2590\n+lin# 2590\n line "
     "2591\n line 2592\n line 2593\n"},
    {"bytes above 0x7f",
     "@@ -597,4 +597,4 @@\n \212\013\377\200 596\n \212\013\377\200 597\n \212\013\377\200 "
     "598\n-\212\013\377\200 599\n+\212\013\377\200 59#\n"},
    {"long rests", "@@ -1,5 +1,5 @@\n line 0\n-line 1\n+#ine 1\n line 2\n line 3\n line 4\n"},
    {"head and tail changed",
     "@@ -1,4 +1,4 @@\n-line 0\n+lin# 0\n line 1\n line 2\n line 3\n@@ -2997,4 +2997,4 @@\n line "
     "2996\n line 2997\n line 2998\n-line 2999\n+line 29#9\n"},
};

std::vector<Pair> Pairs() {
  const std::string big = Lines(3000);  // over seven blocks of the head and tail search
  const std::string no_lf = big.substr(0, big.size() - 1);
  const std::string huge = Lines(200000);  // rests long enough to be hashed side by side
  std::string high;  // bytes with the top bit set, and with the LF's low bits
  for (int i = 0; i < 600; ++i) high += "\x8a\x0b\xff\x80 " + std::to_string(i) + "\n";
  return {
      {"both empty", "", ""},
      {"before empty", "", "a\nb\n"},
      {"after empty", "a\nb\n", ""},
      {"equal", big, big},
      {"equal without final LF", no_lf, no_lf},
      {"first byte", big, Changed(big, 0, "L")},
      {"middle", big, Changed(big, big.size() / 2, "#")},
      {"line grows in the middle", big, Changed(big, big.size() / 2, "###")},
      {"last byte before the LF", big, Changed(big, big.size() - 2, "#")},
      {"last LF dropped", big, no_lf},
      {"last LF added", no_lf, big},
      {"inside the last line without LF", no_lf, Changed(no_lf, no_lf.size() - 3, "x")},
      {"one line longer", big, big + "line 3000\n"},
      {"one line shorter", big + "line 3000\n", big},
      {"longer by a repeat of itself", "ab\n", "ab\nab\n"},
      {"longer without LF", big, big + "more"},
      {"tail reaching back into the head's line", "a\nxa", "a\nxaa"},
      {"tail reaching back, with LF", "x\nab\n", "x\nabab\n"},
      {"at the last byte of a block", big, Changed(big, 4095, "#")},
      {"at the first byte of a block", big, Changed(big, 4096, "#")},
      {"at the second block's end", big, Changed(big, 8191, "#")},
      {"a block from the end", big, Changed(big, big.size() - 4096, "#")},
      {"a block and one from the end", big, Changed(big, big.size() - 4097, "#")},
      {"bytes above 0x7f", high, Changed(high, high.size() - 2, "#")},
      {"long rests", huge, Changed(huge, 7, "#")},
      {"head and tail changed", big, Changed(Changed(big, 3, "#"), big.size() - 3, "#")},
  };
}

TEST(ChangeRecord, EndsIdsAndHunksFromOnePass) {
  for (const Pair& p : Pairs()) {
    SCOPED_TRACE(p.name);
    const std::string_view a = p.before, b = p.after;
    const size_t shorter = std::min(a.size(), b.size());
    const size_t head = static_cast<size_t>(
        std::mismatch(a.begin(), a.begin() + shorter, b.begin()).first - a.begin());
    const size_t tail = static_cast<size_t>(
        std::mismatch(a.rbegin(), a.rbegin() + (shorter - head), b.rbegin()).first - a.rbegin());
    const script::CommonEnds ends = script::FindCommonEnds(a, b);
    EXPECT_EQ(ends.head, head);
    EXPECT_EQ(ends.tail, tail);

    ContentId id_a, id_b;
    IdsOf(a, b, ends.head, id_a, id_b);
    EXPECT_EQ(id_a, IdOf(a));
    EXPECT_EQ(id_b, IdOf(b));

    ASSERT_EQ(kHunks.count(p.name), 1u);
    EXPECT_EQ(script::UnifiedDiffHunks(a, b, ends), kHunks.at(p.name));
    EXPECT_EQ(script::UnifiedDiffHunks(a, b), kHunks.at(p.name));
  }
}

// A head that ends inside a text's first block and one that ends inside the other's,
// and every length of the shared part, against the byte loop.
TEST(ChangeRecord, EndsAtEveryOffsetNearTheBlocks) {
  const std::string base = Lines(1000);
  for (size_t pos :
       {size_t{0}, size_t{1}, size_t{4095}, size_t{4096}, size_t{4097}, base.size() - 1}) {
    std::string other = base;
    other[pos] = '#';
    const script::CommonEnds ends = script::FindCommonEnds(base, other);
    EXPECT_EQ(ends.head, pos);
    EXPECT_EQ(ends.tail, base.size() - pos - 1);
    EXPECT_EQ(script::CommonHead(base, other.substr(0, pos / 2)), pos / 2);
    EXPECT_EQ(script::CommonTail(base, base, pos), pos);
  }
}

}  // namespace
}  // namespace tovik::history
