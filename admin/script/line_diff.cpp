#include "admin/script/line_diff.h"

#include <algorithm>

namespace tovik::script {
namespace {

// A diagonal that no path of the round reaches inside the grid: below any x forward,
// above any x backward, and far enough from both that one step leaves it so.
constexpr int kNoForward = -(1 << 30);
constexpr int kNoBackward = 1 << 30;

// Rounds per search. The exact search costs about (N + M) * D steps, which for two large
// texts with little in common (D near N + M) would run for hours. So a search that has
// taken `rounds` rounds without the two ends meeting splits at the point its best path
// reached (at least `rounds` lines on) and each part is compared on its own: each such
// split costs about 4 * rounds^2 steps, and the whole comparison about
// 4 * total_lines * rounds. The rounds are set so that this stays near 4 * kStepBudget
// (a few seconds), never below kMinRounds; below that, scripts are the shortest.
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
        offset_(static_cast<int>(b.size()) + 2),
        forward_(a.size() + b.size() + 5),
        backward_(a.size() + b.size() + 5),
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
  // leaving the grid are visited (at most n deletions and m insertions), and a step that
  // would leave it is not taken. A diagonal no path reaches holds kNoForward or
  // kNoBackward, as do the two beyond each end of a round's diagonals, so that the next
  // round reads its neighbours without testing where they are.
  Snake Split(const Box& box) {
    const uint32_t* a = a_ + box.a0;
    const uint32_t* b = b_ + box.b0;
    const int n = box.a1 - box.a0, m = box.b1 - box.b0, delta = n - m;
    const bool odd = (delta & 1) != 0;
    int* fwd = forward_.data() + offset_;
    int* bwd = backward_.data() + offset_;
    // Round 0 starts as if from one step before (0, 0) and after (n, m).
    fwd[1] = 0, fwd[-1] = kNoForward;
    bwd[delta - 1] = n, bwd[delta + 1] = kNoBackward;
    int flo = 1, fhi = 0, blo = 1, bhi = 0;  // diagonals of the previous round (none yet)
    for (int d = 0;; ++d) {
      if (d > max_rounds_ || d > n + m) return Fallback(n, m, flo, fhi, blo, bhi);

      const int lo = std::max(-d, d - 2 * m), hi = std::min(d, 2 * n - d);
      for (int k = lo; k <= hi; k += 2) {
        // One insertion from diagonal k + 1, or one deletion from k - 1: the further.
        const int down = fwd[k + 1], right = fwd[k - 1] + 1;
        int x = down - k <= m ? down : kNoForward;
        if (right <= n && right > x) x = right;
        if (x < 0) {
          fwd[k] = kNoForward;
          continue;
        }
        const int x0 = x;
        int y = x - k;
        while (x < n && y < m && a[x] == b[y]) ++x, ++y;
        fwd[k] = x;
        if (odd && k >= blo && k <= bhi && bwd[k] <= x) return {x0, x0 - k, x, y};
      }
      flo = lo, fhi = hi;
      fwd[lo - 2] = fwd[hi + 2] = kNoForward;

      const int clo = std::max(delta - d, delta + d - 2 * n);
      const int chi = std::min(delta + d, delta - d + 2 * m);
      for (int c = clo; c <= chi; c += 2) {
        // Back over one insertion from diagonal c - 1, or one deletion from c + 1.
        const int up = bwd[c - 1], left = bwd[c + 1] - 1;
        int x = up - c >= 0 ? up : kNoBackward;
        if (left >= 0 && left < x) x = left;
        if (x > n) {
          bwd[c] = kNoBackward;
          continue;
        }
        const int x1 = x;
        int y = x - c;
        while (x > 0 && y > 0 && a[x - 1] == b[y - 1]) --x, --y;
        bwd[c] = x;
        if (!odd && c >= flo && c <= fhi && fwd[c] >= x) return {x, y, x1, x1 - c};
      }
      blo = clo, bhi = chi;
      bwd[clo - 2] = bwd[chi + 2] = kNoBackward;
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
      if (fwd[k] < 0) continue;
      const int x = fwd[k], y = x - k;
      if (x + y > best) best = x + y, bx = x, by = y;
    }
    for (int c = blo; c <= bhi; c += 2) {
      if (bwd[c] > n) continue;
      const int x = bwd[c], y = x - c;
      if (n - x + m - y > best) best = n - x + m - y, bx = x, by = y;
    }
    if (best == 0 || best == n + m) bx = std::max(1, n / 2), by = 0;  // not reached: any inner point
    return {bx, by, bx, by};
  }

  const uint32_t* a_;
  const uint32_t* b_;
  int max_rounds_;
  int offset_;  // diagonal k is at index k + offset_; k runs from -m - 2 to n + 2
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

}  // namespace tovik::script
