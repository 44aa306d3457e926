#include "admin/script/unified_diff.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "admin/script/common_ends.h"
#include "admin/script/line_diff.h"

namespace tovik::script {
namespace {

// Gives each distinct line a number, the same for equal lines of either text
// (open addressing; the table is sized once for all the lines it will see).
class LineNumbers {
 public:
  explicit LineNumbers(size_t lines) {
    size_t size = 16;
    while (size < 2 * lines) size *= 2;
    slots_.assign(size, 0);
    mask_ = size - 1;
  }

  uint32_t Of(std::string_view line) {
    const size_t hash = std::hash<std::string_view>{}(line);
    for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
      const uint32_t slot = slots_[i];
      if (slot == 0) {
        lines_.push_back(line);
        hashes_.push_back(hash);
        slots_[i] = static_cast<uint32_t>(lines_.size());
        return slots_[i] - 1;
      }
      if (hashes_[slot - 1] == hash && lines_[slot - 1] == line) return slot - 1;
    }
  }

  size_t count() const { return lines_.size(); }

 private:

  std::vector<uint32_t> slots_;  // 0: empty; otherwise the line's number + 1
  std::vector<std::string_view> lines_;
  std::vector<size_t> hashes_;
  size_t mask_ = 0;
};

// The LFs in `text`, eight bytes at a time: a byte of x = word ^ LFs is zero exactly where
// the word has an LF, and the zero bytes' top bits are summed per byte lane (at most 255
// words before the lanes are added up, so that none overflows). The hunks of a change at
// the end of a 21 MB text take 2.5 ms instead of 15 ms with std::count
// (bench/history/record_bench, BM_HunksGivenEnds/99).
size_t CountLf(std::string_view text) {
  constexpr uint64_t kLf = 0x0a0a0a0a0a0a0a0aULL, kLow7 = 0x7f7f7f7f7f7f7f7fULL;
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  const char* p = text.data();
  size_t left = text.size(), count = 0;
  while (left >= 8) {
    const size_t words = std::min<size_t>(left / 8, 255);
    uint64_t lanes = 0;
    for (size_t i = 0; i < words; ++i, p += 8) {
      uint64_t word;
      std::memcpy(&word, p, 8);
      const uint64_t x = word ^ kLf;
      lanes += (~(((x & kLow7) + kLow7) | x) >> 7) & kOnes;
    }
    constexpr uint64_t kEven = 0x00ff00ff00ff00ffULL, kShortOnes = 0x0001000100010001ULL;
    const uint64_t pairs = (lanes & kEven) + ((lanes >> 8) & kEven);  // four 16-bit sums
    count += static_cast<size_t>((pairs * kShortOnes) >> 48);
    left -= words * 8;
  }
  for (; left > 0; --left, ++p) count += *p == '\n';
  return count;
}

bool LineStart(std::string_view text, size_t pos) { return pos == 0 || text[pos - 1] == '\n'; }

// The lines of text[begin, end), `begin` at a line start, each with its LF (the last
// one may have none).
void AppendLines(std::string_view text, size_t begin, size_t end,
                 std::vector<std::string_view>& out) {
  while (begin < end) {
    size_t lf = text.find('\n', begin);
    size_t next = lf == std::string_view::npos || lf >= end ? end : lf + 1;
    out.push_back(text.substr(begin, next - begin));
    begin = next;
  }
}

// The start of the line `count` lines before the line start `pos`, or 0.
size_t LinesBack(std::string_view text, size_t pos, int count) {
  for (; count > 0 && pos > 0; --count) {
    size_t lf = pos >= 2 ? text.rfind('\n', pos - 2) : std::string_view::npos;
    pos = lf == std::string_view::npos ? 0 : lf + 1;
  }
  return pos;
}

// The line start `count` lines after the line start `pos`, or the end of the text.
size_t LinesOn(std::string_view text, size_t pos, int count) {
  for (; count > 0 && pos < text.size(); --count) {
    size_t lf = text.find('\n', pos);
    pos = lf == std::string_view::npos ? text.size() : lf + 1;
  }
  return pos;
}

// The two texts as the hunks see them: the lines that differ between the common head and
// tail, with up to `context` common lines on either side; `first_line` is the number of
// lines before them. removed / added mark the changed lines.
struct Window {
  std::vector<std::string_view> a, b;
  size_t first_line = 0;
  std::vector<uint8_t> removed, added;
};

Window Compare(std::string_view before, std::string_view after, const CommonEnds& ends,
               int context) {
  // The common head and tail, by bytes, cut back to whole lines.
  const size_t shorter = std::min(before.size(), after.size());
  size_t head = ends.head;
  if (!LineStart(before, head)) {
    size_t lf = head >= 1 ? before.rfind('\n', head - 1) : std::string_view::npos;
    head = lf == std::string_view::npos ? 0 : lf + 1;
  }
  // The tail may reach into the part of the line the head gave back.
  size_t tail = ends.tail;
  if (tail == shorter - ends.head)
    while (tail < shorter - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
      ++tail;
  size_t a_end = before.size() - tail, b_end = after.size() - tail;
  if (!(a_end == head || LineStart(before, a_end)) || !(b_end == head || LineStart(after, b_end))) {
    size_t lf = before.find('\n', a_end);
    size_t skip = lf == std::string_view::npos ? tail : lf + 1 - a_end;
    a_end += skip, b_end += skip;
  }

  Window w;
  const size_t from = LinesBack(before, head, context);
  const size_t to = LinesOn(before, a_end, context);
  w.first_line = CountLf(before.substr(0, from));
  AppendLines(before, from, head, w.a);
  const size_t lead = w.a.size();
  w.b = w.a;
  AppendLines(before, head, a_end, w.a);
  AppendLines(after, head, b_end, w.b);
  const size_t a_mid = w.a.size() - lead, b_mid = w.b.size() - lead;
  AppendLines(before, a_end, to, w.a);
  AppendLines(after, b_end, after.size() - (before.size() - to), w.b);

  // Number the differing lines; a line found in only one text cannot be kept, so it is
  // marked at once and only the others go to the search (the shortest script is the same).
  LineNumbers numbers(a_mid + b_mid);
  std::vector<uint32_t> a_num(a_mid), b_num(b_mid);
  for (size_t i = 0; i < a_mid; ++i) a_num[i] = numbers.Of(w.a[lead + i]);
  for (size_t j = 0; j < b_mid; ++j) b_num[j] = numbers.Of(w.b[lead + j]);
  std::vector<uint8_t> seen(numbers.count(), 0);  // bit 1: in before, bit 2: in after
  for (uint32_t x : a_num) seen[x] |= 1;
  for (uint32_t y : b_num) seen[y] |= 2;
  std::vector<uint32_t> a_kept, b_kept, a_at, b_at;  // the searched lines, their places
  for (size_t i = 0; i < a_mid; ++i)
    if (seen[a_num[i]] == 3) a_kept.push_back(a_num[i]), a_at.push_back(static_cast<uint32_t>(i));
  for (size_t j = 0; j < b_mid; ++j)
    if (seen[b_num[j]] == 3) b_kept.push_back(b_num[j]), b_at.push_back(static_cast<uint32_t>(j));

  const LineEdits edits = CompareLines(a_kept, b_kept, SearchRounds(a_kept.size() + b_kept.size()));
  w.removed.assign(w.a.size(), 0);
  w.added.assign(w.b.size(), 0);
  std::fill(w.removed.begin() + lead, w.removed.begin() + lead + a_mid, 1);
  std::fill(w.added.begin() + lead, w.added.begin() + lead + b_mid, 1);
  for (size_t i = 0; i < a_kept.size(); ++i) w.removed[lead + a_at[i]] = edits.removed[i];
  for (size_t j = 0; j < b_kept.size(); ++j) w.added[lead + b_at[j]] = edits.added[j];
  return w;
}

// A run of changed lines: a[a, a_end) replaced by b[b, b_end), window indices.
struct Change {
  size_t a, a_end, b, b_end;
};

std::vector<Change> Changes(const Window& w) {
  std::vector<Change> changes;
  size_t i = 0, j = 0;
  while (i < w.a.size() || j < w.b.size()) {
    if ((i < w.a.size() && w.removed[i]) || (j < w.b.size() && w.added[j])) {
      Change c{i, i, j, j};
      while (c.a_end < w.a.size() && w.removed[c.a_end]) ++c.a_end;
      while (c.b_end < w.b.size() && w.added[c.b_end]) ++c.b_end;
      changes.push_back(c);
      i = c.a_end, j = c.b_end;
    } else {
      ++i, ++j;
    }
  }
  return changes;
}

// "start,count" of a hunk's side, in the forms `diff -u` prints: one line is given by its
// number alone, and an empty side by the number of the line before it.
void AppendRange(std::string& out, size_t start, size_t count) {
  if (count == 1) {
    out += std::to_string(start + 1);
    return;
  }
  out += std::to_string(count == 0 ? start : start + 1);
  out += ',';
  out += std::to_string(count);
}

void AppendLine(std::string& out, char mark, std::string_view line) {
  out += mark;
  out += line;
  if (line.empty() || line.back() != '\n') out += "\n\\ No newline at end of file\n";
}

}  // namespace

std::string UnifiedDiffHunks(std::string_view before, std::string_view after, int context) {
  return UnifiedDiffHunks(before, after, FindCommonEnds(before, after), context);
}

std::string UnifiedDiffHunks(std::string_view before, std::string_view after,
                             const CommonEnds& ends, int context) {
  if (before.size() == after.size() && ends.head == before.size()) return {};  // equal
  context = std::max(context, 0);
  const Window w = Compare(before, after, ends, context);
  const std::vector<Change> changes = Changes(w);
  const size_t gap = 2 * static_cast<size_t>(context);
  std::string out;
  for (size_t first = 0; first < changes.size();) {
    // Changes whose context would touch or overlap share a hunk.
    size_t last = first;
    while (last + 1 < changes.size() && changes[last + 1].a - changes[last].a_end <= gap) ++last;
    const Change& f = changes[first];
    const Change& l = changes[last];
    const size_t lead = std::min<size_t>(f.a, context);
    const size_t trail = std::min<size_t>(w.a.size() - l.a_end, context);
    const size_t a0 = f.a - lead, b0 = f.b - lead;
    out += "@@ -";
    AppendRange(out, w.first_line + a0, l.a_end + trail - a0);
    out += " +";
    AppendRange(out, w.first_line + b0, l.b_end + trail - b0);
    out += " @@\n";
    size_t at = a0;
    for (size_t k = first; k <= last; ++k) {
      const Change& c = changes[k];
      for (; at < c.a; ++at) AppendLine(out, ' ', w.a[at]);
      for (size_t i = c.a; i < c.a_end; ++i) AppendLine(out, '-', w.a[i]);
      for (size_t j = c.b; j < c.b_end; ++j) AppendLine(out, '+', w.b[j]);
      at = c.a_end;
    }
    for (; at < l.a_end + trail; ++at) AppendLine(out, ' ', w.a[at]);
    first = last + 1;
  }
  return out;
}

std::string UnifiedDiff(std::string_view before, std::string_view after,
                        const std::string& old_label, const std::string& new_label) {
  std::string hunks = UnifiedDiffHunks(before, after);
  if (hunks.empty()) return {};
  return "--- " + old_label + "\n+++ " + new_label + "\n" + hunks;
}

}  // namespace tovik::script
