/*
 * Checks both directions of the replacement rule file on plain bytes, without a page or a disk
 * file. ParseReplaceFile must split each line at its first '=', trim both sides and keep the
 * file's order, whatever section a rule stands in. ReplaceFileBytes must write the rules back in
 * order below one header, which is there even for an empty list.
 */
#include "admin/routing/replace_file.h"

#include <gtest/gtest.h>

namespace tovik {
namespace {

using Rules = std::vector<ReplacementRule>;

TEST(ReplaceFile, ReadsRules) {
  struct Case {
    std::string bytes;
    Rules rules;
  } cases[] = {
      {"[Replace]\r\n; note\r\n#x=y\r\n a=b\r\na=\r\n=b\r\nc\r\n", {}},
      {"a = b\r\n", {{"a", "b"}}},
      {"a=b=c\r\n", {{"a", "b=c"}}},
      {"a=   \r\n   =b\r\n", {}},  // a side of spaces alone skips the line
      {"[Other]\r\n*@x=%1@y\r\n[Replace]\r\nq=r", {{"*@x", "%1@y"}, {"q", "r"}}},
      {"k=1\r\nk=1\r\n", {{"k", "1"}, {"k", "1"}}},  // duplicates kept, order kept
      {"", {}},
  };
  for (const Case& c : cases) {
    ReplaceFile file = ParseReplaceFile(c.bytes);
    EXPECT_EQ(file.rules, c.rules) << c.bytes;
    EXPECT_FALSE(file.status.cut_short);
  }
}

TEST(ReplaceFile, OverLongLineEndsReadingAndIsReported) {
  // Only the rule above the long line survives; "b" and the well-formed "c=3" behind it are both
  // lost, and cut_short tells the caller so.
  std::string bytes = "a=1\r\nb=" + std::string(1100, 'x') + "\r\nc=3\r\n";
  ReplaceFile file = ParseReplaceFile(bytes);
  EXPECT_EQ(file.rules, (Rules{{"a", "1"}}));
  EXPECT_TRUE(file.status.cut_short);
}

TEST(ReplaceFile, WritesRulesInOrder) {
  struct Case {
    Rules rules;
    std::string bytes;
  } cases[] = {
      {{}, "[Replace]\r\n"},
      {{{"criteria1", "replacement1"}, {"criteria2", "replacement2"}},
       "[Replace]\r\ncriteria1=replacement1\r\ncriteria2=replacement2\r\n"},
      {{{"*@a", "%s%1"}}, "[Replace]\r\n*@a=%s%1\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReplaceFileBytes(c.rules), c.bytes);
}

}  // namespace
}  // namespace tovik
