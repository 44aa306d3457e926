#include "platform/line_diff.h"

#include <algorithm>

namespace platform {
namespace {

// Marks a diagonal that no path of the current round reaches inside the grid.
constexpr int kUnreached = -1;

// Rounds per search: enough for an exact result on anything but large texts with little
// in common. A search that runs out of rounds splits at the point its best path reached
// (at least `rounds` lines on), so the whole comparison costs about
// 2 * total_lines * rounds steps; the bound keeps that near kStepBudget, never going
// below kMinRounds.
constexpr size_t kStepBudget = size_t{1} << 28;
constexpr int kMinRounds = 256;

// Diagonals and doubled lengths are held in int.
constexpr size_t kMaxLines = size_t{1} << 29;

// a[a0, a1) against b[b0, b1).
struct Box {
  int a0, a1, b0, b1;
};

// a[x0, x1) equals b[y0, y1); the script goes from (0, 0) to (x0, y0) and from (x1, y1)
// to the end of the box. Points are in box coordinates.
struct Snake {
  int x0, y0, x1, y1;
};

class Search {
 public:
  Search(std::span<const uint32_t> a, std::span<const uint32_t> b, int max_rounds, LineEdits& edits)
      : a_(a.data()),
        b_(b.data()),
        max_rounds_(std::max(max_rounds, 1)),
        offset_(static_cast<int>(b.size()) + 1),
        forward_(a.size() + b.size() + 3),
        backward_(a.size() + b.size() + 3),
        edits_(edits) {}

  // Splits boxes until each is empty on one side; a stack in place of recursion, since
  // splits that fall short of the shortest path can follow each other for long.
  void Run(int n, int m) {
    std::vector<Box> todo{{0, n, 0, m}};
    while (!todo.empty()) {
      Box box = todo.back();
      todo.pop_back();
      Trim(box);
      if (box.a0 == box.a1 || box.b0 == box.b1) {
        std::fill(edits_.removed.begin() + box.a0, edits_.removed.begin() + box.a1, 1);
        std::fill(edits_.added.begin() + box.b0, edits_.added.begin() + box.b1, 1);
        continue;
      }
      const Snake s = Split(box);
      todo.push_back({box.a0 + s.x1, box.a1, box.b0 + s.y1, box.b1});
      todo.push_back({box.a0, box.a0 + s.x0, box.b0, box.b0 + s.y0});
    }
  }

 private:
  // Common lines at either end are kept and leave the box.
  void Trim(Box& box) const {
    while (box.a0 < box.a1 && box.b0 < box.b1 && a_[box.a0] == b_[box.b0]) ++box.a0, ++box.b0;
    while (box.a0 < box.a1 && box.b0 < box.b1 && a_[box.a1 - 1] == b_[box.b1 - 1])
      --box.a1, --box.b1;
  }

  // The middle snake of a trimmed box with lines on both sides. Round d extends the
  // furthest-reaching paths of d edits from the start (diagonal k = x - y, furthest x
  // in forward_) and from the end (furthest back x in backward_), each point followed
  // along its snake of equal lines; the first diagonal where the two meet holds the
  // middle snake of a shortest path. Only diagonals a path of d edits can reach without
  // leaving the grid are visited (at most N deletions and M insertions).
  Snake Split(const Box& box) {
    const uint32_t* a = a_ + box.a0;
    const uint32_t* b = b_ + box.b0;
    const int n = box.a1 - box.a0, m = box.b1 - box.b0, delta = n - m;
    const bool odd = (delta & 1) != 0;
    int* fwd = forward_.data() + offset_;
    int* bwd = backward_.data() + offset_;
    int flo = 1, fhi = 0, blo = 1, bhi = 0;  // diagonals of the previous round (none yet)
    for (int d = 0;; ++d) {
      if (d > max_rounds_ || d > n + m) return Fallback(n, m, flo, fhi, blo, bhi);

      const int lo = std::max(-d, d - 2 * m), hi = std::min(d, 2 * n - d);
      for (int k = lo; k <= hi; k += 2) {
        int x = 0;
        if (d > 0) {
          // One insertion from diagonal k + 1, or one deletion from k - 1: the further.
          const int down = k + 1 <= fhi && fwd[k + 1] != kUnreached && fwd[k + 1] - k <= m
                               ? fwd[k + 1]
                               : kUnreached;
          const int right = k - 1 >= flo && fwd[k - 1] != kUnreached && fwd[k - 1] < n
                                ? fwd[k - 1] + 1
                                : kUnreached;
          x = std::max(down, right);
          if (x == kUnreached) {
            fwd[k] = kUnreached;
            continue;
          }
        }
        const int x0 = x;
        int y = x - k;
        while (x < n && y < m && a[x] == b[y]) ++x, ++y;
        fwd[k] = x;
        if (odd && k >= blo && k <= bhi && bwd[k] != kUnreached && bwd[k] <= x)
          return {x0, x0 - k, x, y};
      }
      flo = lo, fhi = hi;

      const int clo = std::max(delta - d, delta + d - 2 * n);
      const int chi = std::min(delta + d, delta - d + 2 * m);
      for (int c = clo; c <= chi; c += 2) {
        int x = n;
        if (d > 0) {
          // Back over one deletion from diagonal c + 1, or one insertion from c - 1.
          const int left = c + 1 <= bhi && bwd[c + 1] != kUnreached && bwd[c + 1] > 0
                               ? bwd[c + 1] - 1
                               : kUnreached;
          const int up = c - 1 >= blo && bwd[c - 1] != kUnreached && bwd[c - 1] - c >= 0
                             ? bwd[c - 1]
                             : kUnreached;
          x = left == kUnreached ? up : up == kUnreached ? left : std::min(left, up);
          if (x == kUnreached) {
            bwd[c] = kUnreached;
            continue;
          }
        }
        const int x1 = x;
        int y = x - c;
        while (x > 0 && y > 0 && a[x - 1] == b[y - 1]) --x, --y;
        bwd[c] = x;
        if (!odd && c >= flo && c <= fhi && fwd[c] != kUnreached && fwd[c] >= x)
          return {x, y, x1, x1 - c};
      }
      blo = clo, bhi = chi;
    }
  }

  // Out of rounds: split the box at the point the best path of either direction reached,
  // the one furthest from where it started. Both parts are then compared on their own;
  // the script stays correct, only perhaps not the shortest.
  Snake Fallback(int n, int m, int flo, int fhi, int blo, int bhi) const {
    const int* fwd = forward_.data() + offset_;
    const int* bwd = backward_.data() + offset_;
    int best = 0, bx = 0, by = 0;
    for (int k = flo; k <= fhi; k += 2) {
      if (fwd[k] == kUnreached) continue;
      const int x = fwd[k], y = x - k;
      if (x + y > best) best = x + y, bx = x, by = y;
    }
    for (int c = blo; c <= bhi; c += 2) {
      if (bwd[c] == kUnreached) continue;
      const int x = bwd[c], y = x - c;
      if (n - x + m - y > best) best = n - x + m - y, bx = x, by = y;
    }
    if (best == 0 || best == n + m) bx = std::max(1, n / 2), by = 0;  // not reached: any inner point
    return {bx, by, bx, by};
  }

  const uint32_t* a_;
  const uint32_t* b_;
  int max_rounds_;
  int offset_;  // diagonal k is at index k + offset_; k runs from -m - 1 to n + 1
  std::vector<int> forward_, backward_;
  LineEdits& edits_;
};

}  // namespace

int SearchRounds(size_t total_lines) {
  const size_t rounds = kStepBudget / std::max<size_t>(total_lines, 1);
  return static_cast<int>(std::clamp<size_t>(rounds, kMinRounds, 1 << 30));
}

LineEdits CompareLines(std::span<const uint32_t> a, std::span<const uint32_t> b, int max_rounds) {
  LineEdits edits;
  edits.removed.assign(a.size(), 0);
  edits.added.assign(b.size(), 0);
  if (a.size() + b.size() > kMaxLines) {  // beyond the search's int arithmetic: all changed
    edits.removed.assign(a.size(), 1);
    edits.added.assign(b.size(), 1);
    return edits;
  }
  Search(a, b, max_rounds, edits).Run(static_cast<int>(a.size()), static_cast<int>(b.size()));
  return edits;
}

}  // namespace platform
