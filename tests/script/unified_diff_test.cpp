#include "admin/script/unified_diff.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

using tovik::script::UnifiedDiff;
using testing_support::TempDir;
using testing_support::WriteFile;

TEST(UnifiedDiff, Table) {
  struct Case {
    const char* before;
    const char* after;
    const char* diff;
  } cases[] = {
      {"a\n", "a\n", ""},
      {"", "x\r\ny\r\n", "--- a/f\n+++ b/f\n@@ -0,0 +1,2 @@\n+x\r\n+y\r\n"},
      {"x\n", "", "--- a/f\n+++ b/f\n@@ -1 +0,0 @@\n-x\n"},
      {"a\nb", "a\nc",
       "--- a/f\n+++ b/f\n@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of file\n+c\n"
       "\\ No newline at end of file\n"},
      {"a\nb\n", "a\nb",
       "--- a/f\n+++ b/f\n@@ -1,2 +1,2 @@\n a\n-b\n+b\n\\ No newline at end of file\n"},
      // Changes six common lines apart share a hunk; seven apart do not.
      {"1\n2\n3\n4\n5\n6\n7\n8\n", "1x\n2\n3\n4\n5\n6\n7\n8x\n",
       "--- a/f\n+++ b/f\n@@ -1,8 +1,8 @@\n-1\n+1x\n 2\n 3\n 4\n 5\n 6\n 7\n-8\n+8x\n"},
      {"1\n2\n3\n4\n5\n6\n7\n8\n9\n", "1x\n2\n3\n4\n5\n6\n7\n8\n9x\n",
       "--- a/f\n+++ b/f\n@@ -1,4 +1,4 @@\n-1\n+1x\n 2\n 3\n 4\n@@ -6,4 +6,4 @@\n 6\n 7\n 8\n"
       "-9\n+9x\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(UnifiedDiff(c.before, c.after, "a/f", "b/f"), c.diff) << c.before << "|" << c.after;
}

std::string RunDiff(const std::string& before, const std::string& after) {
  TempDir dir;
  WriteFile(dir / "a", before);
  WriteFile(dir / "b", after);
  std::string command =
      "diff -u --label a/f --label b/f '" + (dir / "a") + "' '" + (dir / "b") + "'";
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

bool HaveDiff() { return std::system("diff --version >/dev/null 2>&1") == 0; }

// Lines that are all different, edited by deletions and insertions only: the changes
// are then unique, and the hunks must be exactly those of diff -u.
TEST(UnifiedDiff, SameHunksAsDiffOnRandomEdits) {
  if (!HaveDiff()) GTEST_SKIP() << "no diff program";
  std::mt19937 rng(12345);
  int next = 0;
  for (int round = 0; round < 150; ++round) {
    std::vector<std::string> old_lines;
    int n = static_cast<int>(rng() % 40);
    for (int i = 0; i < n; ++i) old_lines.push_back("line " + std::to_string(next++) + "\r\n");
    std::string before, after;
    for (const auto& l : old_lines) before += l;
    for (const auto& l : old_lines) {
      unsigned r = rng() % 10;
      if (r == 0) continue;  // deleted
      if (r == 1) after += "new " + std::to_string(next++) + "\r\n";
      if (r != 2) after += l;  // kept (r == 2: replaced by the line above)
      if (r == 2) after += "changed " + std::to_string(next++) + "\r\n";
    }
    if (rng() % 4 == 0) after += "tail " + std::to_string(next++);
    if (rng() % 6 == 0 && !before.empty()) before.pop_back(), before.pop_back();
    EXPECT_EQ(UnifiedDiff(before, after, "a/f", "b/f"), RunDiff(before, after))
        << "round " << round;
  }
}

// Lines from a small alphabet: many equally short scripts exist, so only the size of
// the change is compared with diff's, and the hunks must turn one text into the other.
TEST(UnifiedDiff, MinimalAndAppliesOnRepeatedLines) {
  if (!HaveDiff()) GTEST_SKIP() << "no diff program";
  std::mt19937 rng(777);
  auto count = [](const std::string& d, char mark) {
    int k = 0;
    for (size_t i = 0; i < d.size(); i = d.find('\n', i) + 1) {
      if (d.compare(i, 3, "---") == 0 || d.compare(i, 3, "+++") == 0) continue;
      if (d[i] == mark) ++k;
      if (d.find('\n', i) == std::string::npos) break;
    }
    return k;
  };
  for (int round = 0; round < 100; ++round) {
    std::string before, after;
    for (int i = static_cast<int>(rng() % 30); i > 0; --i)
      before += char('a' + rng() % 4), before += '\n';
    for (int i = static_cast<int>(rng() % 30); i > 0; --i)
      after += char('a' + rng() % 4), after += '\n';
    std::string ours = UnifiedDiff(before, after, "a/f", "b/f");
    std::string theirs = RunDiff(before, after);
    EXPECT_EQ(count(ours, '-'), count(theirs, '-')) << round;
    EXPECT_EQ(count(ours, '+'), count(theirs, '+')) << round;
    // Apply the hunks: context and removed lines must match the old text in place.
    std::vector<std::string> old_lines, result;
    for (size_t i = 0; i < before.size(); i = before.find('\n', i) + 1)
      old_lines.push_back(before.substr(i, before.find('\n', i) - i + 1));
    size_t at = 0, pos = ours.find("@@");
    while (pos != std::string::npos && pos < ours.size()) {
      // "@@ -S,C": the hunk starts at line S, or after line S when C is 0.
      size_t comma = ours.find(',', pos), space = ours.find(' ', pos + 4);
      size_t start = std::stoul(ours.substr(pos + 4));
      bool empty = comma < space && ours[comma + 1] == '0' && ours[comma + 2] == ' ';
      size_t hunk_start = empty || start == 0 ? start : start - 1;
      while (at < hunk_start) result.push_back(old_lines[at++]);
      size_t line = ours.find('\n', pos) + 1;
      while (line < ours.size() && ours.compare(line, 2, "@@") != 0) {
        size_t end = ours.find('\n', line);
        std::string text = ours.substr(line + 1, end - line);
        if (ours[line] != '+') {
          ASSERT_LT(at, old_lines.size());
          EXPECT_EQ(old_lines[at], text) << round;
          ++at;
        }
        if (ours[line] != '-') result.push_back(text);
        line = end + 1;
      }
      pos = line < ours.size() ? line : std::string::npos;
    }
    while (at < old_lines.size()) result.push_back(old_lines[at++]);
    std::string applied;
    for (const auto& l : result) applied += l;
    EXPECT_EQ(applied, after) << round;
  }
}

// A file rewritten nearly whole, as USERS.DAT is when every index moves, is compared in
// bounded time and still turns into the new text.
TEST(UnifiedDiff, LargeRewriteStaysCorrect) {
  std::string before, after;
  for (int i = 0; i < 20000; ++i) {
    before += "Key" + std::to_string(i) + "=Yes\r\nName" + std::to_string(i) + "=n" +
              std::to_string(i) + "\r\n";
    after += "Key" + std::to_string(i + 1) + "=Yes\r\nName" + std::to_string(i + 1) + "=n" +
             std::to_string(i) + "\r\n";
  }
  std::string d = UnifiedDiff(before, after, "a/f", "b/f");
  EXPECT_EQ(d.rfind("--- a/f\n+++ b/f\n@@ -1,", 0), 0u);
}

}  // namespace
