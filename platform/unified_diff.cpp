#include "platform/unified_diff.h"

#include <algorithm>
#include <climits>
#include <unordered_map>
#include <vector>

namespace platform {
namespace {

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size() - 1;
    lines.push_back(text.substr(start, end - start + 1));  // with its LF, if any
    start = end + 1;
  }
  return lines;
}

// The shortest edit script between two sequences of line numbers by the divide and
// conquer search for the middle snake, in linear space. A search that grows too
// expensive takes the furthest diagonal reached instead of the optimum, so that two
// large files with little in common are compared in bounded time.
class EditScript {
  const std::vector<int>& x_;
  const std::vector<int>& y_;

 public:
  EditScript(const std::vector<int>& x, const std::vector<int>& y)
      : x_(x), y_(y), removed_(x.size()), added_(y.size()) {
    size_t diagonals = x.size() + y.size() + 3;
    fd_.resize(diagonals);
    bd_.resize(diagonals);
    offset_ = static_cast<long>(y.size()) + 1;
    too_expensive_ = 1;
    for (size_t i = diagonals; i != 0; i >>= 2) too_expensive_ <<= 1;
    too_expensive_ = std::max(too_expensive_, 4096L);
    Compare(0, static_cast<long>(x.size()), 0, static_cast<long>(y.size()));
  }

  std::vector<bool> removed_, added_;

 private:
  long& F(long d) { return fd_[static_cast<size_t>(d + offset_)]; }
  long& B(long d) { return bd_[static_cast<size_t>(d + offset_)]; }
  bool Same(long xi, long yi) const {
    return x_[static_cast<size_t>(xi)] == y_[static_cast<size_t>(yi)];
  }

  void Compare(long xoff, long xlim, long yoff, long ylim) {
    while (xoff < xlim && yoff < ylim && Same(xoff, yoff)) ++xoff, ++yoff;
    while (xoff < xlim && yoff < ylim && Same(xlim - 1, ylim - 1)) --xlim, --ylim;
    if (xoff == xlim) {
      for (long i = yoff; i < ylim; ++i) added_[static_cast<size_t>(i)] = true;
    } else if (yoff == ylim) {
      for (long i = xoff; i < xlim; ++i) removed_[static_cast<size_t>(i)] = true;
    } else {
      auto [xmid, ymid] = MiddleSnake(xoff, xlim, yoff, ylim);
      Compare(xoff, xmid, yoff, ymid);
      Compare(xmid, xlim, ymid, ylim);
    }
  }

  std::pair<long, long> MiddleSnake(long xoff, long xlim, long yoff, long ylim) {
    const long dmin = xoff - ylim, dmax = xlim - yoff;
    const long fmid = xoff - yoff, bmid = xlim - ylim;
    long fmin = fmid, fmax = fmid, bmin = bmid, bmax = bmid;
    const bool odd = ((fmid - bmid) & 1) != 0;
    F(fmid) = xoff;
    B(bmid) = xlim;
    for (long c = 1;; ++c) {
      if (fmin > dmin)
        F(--fmin - 1) = -1;
      else
        ++fmin;
      if (fmax < dmax)
        F(++fmax + 1) = -1;
      else
        --fmax;
      for (long d = fmax; d >= fmin; d -= 2) {
        long tlo = F(d - 1), thi = F(d + 1);
        long x = tlo >= thi ? tlo + 1 : thi;
        long y = x - d;
        while (x < xlim && y < ylim && Same(x, y)) ++x, ++y;
        F(d) = x;
        if (odd && bmin <= d && d <= bmax && B(d) <= x) return {x, y};
      }
      if (bmin > dmin)
        B(--bmin - 1) = LONG_MAX;
      else
        ++bmin;
      if (bmax < dmax)
        B(++bmax + 1) = LONG_MAX;
      else
        --bmax;
      for (long d = bmax; d >= bmin; d -= 2) {
        long tlo = B(d - 1), thi = B(d + 1);
        long x = tlo < thi ? tlo : thi - 1;
        long y = x - d;
        while (xoff < x && yoff < y && Same(x - 1, y - 1)) --x, --y;
        B(d) = x;
        if (!odd && fmin <= d && d <= fmax && x <= F(d)) return {x, y};
      }
      if (c >= too_expensive_) {
        long fxybest = -1, fxbest = 0;
        for (long d = fmax; d >= fmin; d -= 2) {
          long x = std::min(F(d), xlim), y = x - d;
          if (ylim < y) x = ylim + d, y = ylim;
          if (fxybest < x + y) fxybest = x + y, fxbest = x;
        }
        long bxybest = LONG_MAX, bxbest = 0;
        for (long d = bmax; d >= bmin; d -= 2) {
          long x = std::max(xoff, B(d)), y = x - d;
          if (y < yoff) x = yoff + d, y = yoff;
          if (x + y < bxybest) bxybest = x + y, bxbest = x;
        }
        if ((xlim + ylim) - bxybest < fxybest - (xoff + yoff)) return {fxbest, fxybest - fxbest};
        return {bxbest, bxybest - bxbest};
      }
    }
  }

  std::vector<long> fd_, bd_;
  long offset_ = 0;
  long too_expensive_ = 0;
};

// Marks which lines of each side are removed or added. Lines that occur nowhere on the
// other side can never be matched: they are marked at once and left out of the search,
// which keeps files rewritten almost whole (renumbered keys) cheap to compare.
void MarkChanges(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b,
                 std::vector<bool>& removed, std::vector<bool>& added) {
  std::unordered_map<std::string_view, int> ids;
  ids.reserve(a.size() + b.size());
  std::vector<int> ia(a.size()), ib(b.size());
  std::vector<std::pair<int, int>> counts;  // per id: lines in a, lines in b
  auto id_of = [&](std::string_view line) {
    auto [it, fresh] = ids.try_emplace(line, static_cast<int>(counts.size()));
    if (fresh) counts.emplace_back(0, 0);
    return it->second;
  };
  for (size_t i = 0; i < a.size(); ++i) ++counts[static_cast<size_t>(ia[i] = id_of(a[i]))].first;
  for (size_t i = 0; i < b.size(); ++i) ++counts[static_cast<size_t>(ib[i] = id_of(b[i]))].second;

  removed.assign(a.size(), false);
  added.assign(b.size(), false);
  std::vector<int> xa, yb;
  std::vector<size_t> xa_at, yb_at;
  for (size_t i = 0; i < a.size(); ++i) {
    if (counts[static_cast<size_t>(ia[i])].second == 0) {
      removed[i] = true;
    } else {
      xa.push_back(ia[i]);
      xa_at.push_back(i);
    }
  }
  for (size_t i = 0; i < b.size(); ++i) {
    if (counts[static_cast<size_t>(ib[i])].first == 0) {
      added[i] = true;
    } else {
      yb.push_back(ib[i]);
      yb_at.push_back(i);
    }
  }
  EditScript script(xa, yb);
  for (size_t i = 0; i < xa.size(); ++i)
    if (script.removed_[i]) removed[xa_at[i]] = true;
  for (size_t i = 0; i < yb.size(); ++i)
    if (script.added_[i]) added[yb_at[i]] = true;
}

// A line range in the hunk header: "start,count", "start" for one line, and for no
// lines the number of the line before the range with ",0".
std::string Range(size_t start, size_t count) {
  if (count == 0) return std::to_string(start) + ",0";
  if (count == 1) return std::to_string(start + 1);
  return std::to_string(start + 1) + "," + std::to_string(count);
}

void AppendLine(std::string& out, char mark, std::string_view line) {
  out += mark;
  out.append(line);
  if (line.empty() || line.back() != '\n') out += "\n\\ No newline at end of file\n";
}

}  // namespace

std::string UnifiedDiffHunks(std::string_view before, std::string_view after, int context) {
  if (before == after) return {};
  auto a = SplitLines(before);
  auto b = SplitLines(after);
  std::vector<bool> removed, added;
  MarkChanges(a, b, removed, added);

  // Walk both sides together: a step is a common line (both advance) or a change.
  struct Step {
    size_t i, j;  // positions before the step
    char kind;    // ' ', '-', '+'
  };
  std::vector<Step> steps;
  steps.reserve(a.size() + b.size());
  size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    if (i < a.size() && removed[i]) {
      steps.push_back({i++, j, '-'});
    } else if (j < b.size() && added[j]) {
      steps.push_back({i, j++, '+'});
    } else {
      steps.push_back({i++, j++, ' '});
    }
  }

  std::string out;
  const size_t ctx = static_cast<size_t>(context);
  size_t s = 0;
  while (s < steps.size()) {
    while (s < steps.size() && steps[s].kind == ' ') ++s;
    if (s == steps.size()) break;
    // The hunk: from `ctx` common lines before the first change to `ctx` after the
    // last change that is followed by fewer than 2 * ctx + 1 common lines.
    size_t first = s >= ctx ? s - ctx : 0;
    size_t last = s;  // one past the last change
    size_t k = s;
    for (;;) {
      while (k < steps.size() && steps[k].kind != ' ') ++k;
      last = k;
      size_t common = 0;
      while (k < steps.size() && steps[k].kind == ' ') ++k, ++common;
      if (k == steps.size() || common > 2 * ctx) break;
    }
    size_t end = std::min(steps.size(), last + ctx);
    size_t old_count = 0, new_count = 0;
    for (size_t t = first; t < end; ++t) {
      if (steps[t].kind != '+') ++old_count;
      if (steps[t].kind != '-') ++new_count;
    }
    out += "@@ -" + Range(steps[first].i, old_count) + " +" + Range(steps[first].j, new_count) +
           " @@\n";
    for (size_t t = first; t < end; ++t) {
      const Step& st = steps[t];
      AppendLine(out, st.kind, st.kind == '+' ? b[st.j] : a[st.i]);
    }
    s = end;
  }
  return out;
}

std::string UnifiedDiff(std::string_view before, std::string_view after,
                        const std::string& old_label, const std::string& new_label) {
  std::string hunks = UnifiedDiffHunks(before, after);
  if (hunks.empty()) return {};
  return "--- " + old_label + "\n+++ " + new_label + "\n" + hunks;
}

}  // namespace platform
