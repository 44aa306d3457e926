/*
 * Checks the exact hunk text of UnifiedDiffHunks in two ways. A table holds small texts with their
 * expected hunks, and a second test compares random edits with the output of the system's diff
 * program. SystemHunks makes that output comparable by cutting off the two file header lines.
 * Where diff cannot be run, the second test is skipped and the table still applies.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "admin/script/unified_diff.h"
#include "tests/support/temp_dir.h"

namespace {

using tovik::script::UnifiedDiffHunks;

// This follows each line that lacks its final newline, so it appears twice when both texts end
// that way.
constexpr const char* kNoNewline = "\\ No newline at end of file\n";

// The ends of the texts, the trimmed common head and tail (also where they share bytes
// but not whole lines), and the other context widths.
TEST(UnifiedDiffEdges, Table) {
  const std::string nn = kNoNewline;
  struct Case {
    std::string before, after;
    int context;
    std::string hunks;
  } cases[] = {
      {"", "x", 3, "@@ -0,0 +1 @@\n+x\n" + nn},
      {"x", "", 3, "@@ -1 +0,0 @@\n-x\n" + nn},
      {"x\n", "y\n", 3, "@@ -1 +1 @@\n-x\n+y\n"},
      {"x", "x\n", 3, "@@ -1 +1 @@\n-x\n" + nn + "+x\n"},
      {"a\nb\nc", "a\nb\nd", 3, "@@ -1,3 +1,3 @@\n a\n b\n-c\n" + nn + "+d\n" + nn},
      {"a\nb\nc", "a\nb\nc\n", 3, "@@ -1,3 +1,3 @@\n a\n b\n-c\n" + nn + "+c\n"},
      {"ab\nc\n", "b\nc\n", 3, "@@ -1,2 +1,2 @@\n-ab\n+b\n c\n"},
      {"abc\nd\n", "abd\nd\n", 3, "@@ -1,2 +1,2 @@\n-abc\n+abd\n d\n"},
      {"a\nb\n", "b\n", 3, "@@ -1,2 +1 @@\n-a\n b\n"},
      {"a\r\nb\r\n", "a\r\nb\n", 3, "@@ -1,2 +1,2 @@\n a\r\n-b\r\n+b\n"},
      {"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n", "1\n2\n3\n4\n5\nsix\n7\n8\n9\n10\n", 3,
       "@@ -3,7 +3,7 @@\n 3\n 4\n 5\n-6\n+six\n 7\n 8\n 9\n"},
      {"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n", "1\n2\n3\n4\n5\nsix\n7\n8\n9\n10\n", 1,
       "@@ -5,3 +5,3 @@\n 5\n-6\n+six\n 7\n"},
      {"a\nb\n", "a\nx\nb\n", 0, "@@ -1,0 +2 @@\n+x\n"},
      {"a\nb\nc\n", "a\nc\n", 0, "@@ -2 +1,0 @@\n-b\n"},
      {"a\nb\nc\nd\n", "A\nb\nc\nD\n", 0, "@@ -1 +1 @@\n-a\n+A\n@@ -4 +4 @@\n-d\n+D\n"},
      {"a\nb\nc\nd\n", "A\nb\nc\nD\n", 1, "@@ -1,4 +1,4 @@\n-a\n+A\n b\n c\n-d\n+D\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(UnifiedDiffHunks(c.before, c.after, c.context), c.hunks)
        << c.before << "|" << c.after << "|" << c.context;
}

std::string SystemHunks(const std::string& before, const std::string& after, int context) {
  testing_support::TempDir dir;
  testing_support::WriteFile(dir / "a", before);
  testing_support::WriteFile(dir / "b", after);
  std::string command = "diff -U" + std::to_string(context) + " '" + (dir / "a") + "' '" +
                        (dir / "b") + "'";
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  // The match is the newline ending the "---" line. The search from hunks + 1 finds the end of the
  // "+++" line, and the hunks start after it. Equal texts make diff print nothing, which gives an
  // empty string.
  size_t hunks = out.find("\n+++ ");
  return hunks == std::string::npos ? std::string() : out.substr(out.find('\n', hunks + 1) + 1);
}

// Edits of lines that occur once, at every context width from none to wide, and texts
// that differ only in how the last line ends.
TEST(UnifiedDiffEdges, SameHunksAsDiffAtEveryContext) {
  if (std::system("diff --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no diff program";
  std::mt19937 rng(31);
  // The counter runs on through all rounds, so no line occurs twice. Repeated lines could be
  // matched in more than one valid way, and the two programs might then differ without either
  // being wrong.
  int next = 0;
  for (int round = 0; round < 60; ++round) {
    std::string before, after;
    for (int i = static_cast<int>(rng() % 25); i > 0; --i) {
      std::string line = "line " + std::to_string(next++) + "\n";
      before += line;
      // Of eight values, 0 puts a new line before the kept one, 1 drops the line, and the others
      // keep it as it is.
      unsigned r = rng() % 8;
      if (r == 0) after += "new " + std::to_string(next++) + "\n";
      if (r != 1) after += line;
    }
    // Removing the last character takes away the final newline. Round 3 does so for before only,
    // round 4 for after only, and round 12 for both.
    if (round % 3 == 0 && !before.empty()) before.pop_back();
    if (round % 4 == 0 && !after.empty()) after.pop_back();
    for (int context : {0, 1, 2, 5}) {
      EXPECT_EQ(UnifiedDiffHunks(before, after, context), SystemHunks(before, after, context))
          << "round " << round << " context " << context;
    }
  }
}

}  // namespace
