#include "admin/script/line_diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using tovik::script::CompareLines;
using Lines = std::vector<uint32_t>;

// The length of a longest common subsequence, by the quadratic table.
size_t LongestCommon(const Lines& a, const Lines& b) {
  std::vector<size_t> row(b.size() + 1, 0), next(b.size() + 1, 0);
  for (size_t i = a.size(); i-- > 0;) {
    for (size_t j = b.size(); j-- > 0;)
      next[j] = a[i] == b[j] ? row[j + 1] + 1 : std::max(row[j], next[j + 1]);
    std::swap(row, next);
  }
  return row[0];
}

// The lines the edits keep, which must read the same in both; returns how many.
size_t CheckKept(const Lines& a, const Lines& b, const tovik::script::LineEdits& e) {
  EXPECT_EQ(e.removed.size(), a.size());
  EXPECT_EQ(e.added.size(), b.size());
  Lines from_a, from_b;
  for (size_t i = 0; i < a.size(); ++i)
    if (!e.removed[i]) from_a.push_back(a[i]);
  for (size_t j = 0; j < b.size(); ++j)
    if (!e.added[j]) from_b.push_back(b[j]);
  EXPECT_EQ(from_a, from_b);
  return from_a.size();
}

Lines Random(std::mt19937& rng, size_t length, uint32_t alphabet) {
  Lines l(length);
  for (auto& x : l) x = rng() % alphabet;
  return l;
}

// Every shape of input: lengths from nothing to lopsided, alphabets from two lines to
// nearly all different, and texts that are edits of each other.
TEST(CompareLines, KeepsALongestCommonSubsequence) {
  std::mt19937 rng(2024);
  for (int round = 0; round < 4000; ++round) {
    const uint32_t alphabet = 2 + rng() % (round % 3 == 0 ? 2 : 40);
    Lines a = Random(rng, rng() % (round % 5 == 0 ? 4 : 40), alphabet);
    Lines b = Random(rng, rng() % 40, alphabet);
    if (round % 2 == 0) {  // b an edit of a
      b = a;
      for (int k = static_cast<int>(rng() % 6); k > 0 && !b.empty(); --k) {
        size_t at = rng() % b.size();
        if (rng() % 2) b.erase(b.begin() + at); else b.insert(b.begin() + at, rng() % alphabet);
      }
    }
    const auto edits = CompareLines(a, b, tovik::script::SearchRounds(a.size() + b.size()));
    ASSERT_EQ(CheckKept(a, b, edits), LongestCommon(a, b)) << "round " << round;
  }
}

// Out of rounds, a search splits where its best path got to: the script stays correct,
// and is exact again once the rounds suffice.
TEST(CompareLines, FewRoundsStillGiveACorrectScript) {
  std::mt19937 rng(99);
  for (int rounds : {1, 2, 3, 8}) {
    for (int round = 0; round < 200; ++round) {
      const uint32_t alphabet = 2 + rng() % 6;
      Lines a = Random(rng, rng() % 300, alphabet), b = Random(rng, rng() % 300, alphabet);
      const size_t kept = CheckKept(a, b, CompareLines(a, b, rounds));
      ASSERT_LE(kept, LongestCommon(a, b));
    }
  }
  Lines a = Random(rng, 200, 3), b = Random(rng, 200, 3);
  EXPECT_EQ(CheckKept(a, b, CompareLines(a, b, 400)), LongestCommon(a, b));
}

// Long texts with a few scattered changes, and two unrelated long texts over the same few
// lines: both end, and the first keeps every line it can.
TEST(CompareLines, LongTexts) {
  std::mt19937 rng(5);
  Lines a(50000);
  for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<uint32_t>(i % 7000);
  Lines b = a;
  for (int k = 0; k < 40; ++k) b[rng() % b.size()] = 100000 + k;
  b.insert(b.begin() + 123, a.begin() + 4000, a.begin() + 4100);
  const auto edits = CompareLines(a, b, tovik::script::SearchRounds(a.size() + b.size()));
  EXPECT_GE(CheckKept(a, b, edits), a.size() - 40);

  Lines c = Random(rng, 8000, 4), d = Random(rng, 8000, 4);
  CheckKept(c, d, CompareLines(c, d, tovik::script::SearchRounds(c.size() + d.size())));
}

}  // namespace
