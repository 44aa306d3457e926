// The shortest edit script between two sequences of numbered lines (equal lines carry
// equal numbers), found by Myers' O(ND) algorithm in its linear-space form: the middle
// snake of the shortest path splits each problem in two, and only two vectors of
// furthest-reaching points are kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tovik::script {

struct LineEdits {
  std::vector<uint8_t> removed;  // per line of `a`: 1 when it is not kept in `b`
  std::vector<uint8_t> added;    // per line of `b`: 1 when it does not come from `a`
};

// How many rounds (edits from each end) one middle-snake search may take for sequences
// of `total_lines` lines together before it settles for a split that is correct but may
// not be the shortest. See line_diff.cpp.
int SearchRounds(size_t total_lines);

// The lines of `a` to remove and of `b` to add. The kept lines are a longest common
// subsequence whenever no search needs more than `max_rounds` rounds; otherwise the
// script is still correct, only longer than need be.
LineEdits CompareLines(std::span<const uint32_t> a, std::span<const uint32_t> b, int max_rounds);

}  // namespace tovik::script
