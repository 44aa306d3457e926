/*
 * Takes a change back: from the text after it and its unified diff hunks, UndoHunks rebuilds the
 * text before. Parse checks the hunks in full first, StandsAt then finds each one's after side in
 * the text, and the lines between hunks are copied through. One hunk without a place fails the
 * whole undo, so no half-undone text is returned.
 */
#include "admin/history/hunks.h"

#include <charconv>
#include <vector>

namespace tovik::history {
namespace {

// The text is a view into the string given to Parse, which must outlive the hunks.
struct HunkLine {
  char mark;              // ' ', '-' or '+'
  std::string_view text;  // with its LF, unless it had none
};

struct Hunk {
  size_t new_start = 0;  // the first line of the after side, counted from 0
  std::vector<HunkLine> lines;
};

// The lines of `text`, each with its LF (the last one may have none).
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (size_t at = 0; at < text.size();) {
    size_t lf = text.find('\n', at);
    size_t next = lf == std::string_view::npos ? text.size() : lf + 1;
    lines.push_back(text.substr(at, next - at));
    at = next;
  }
  return lines;
}

// On failure `s` stays where it was; signs and numbers too large for size_t are refused.
bool TakeNumber(std::string_view& s, size_t& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  if (ec != std::errc() || end == s.data()) return false;
  s.remove_prefix(static_cast<size_t>(end - s.data()));
  return true;
}

// "start[,count]" after the side's mark.
bool TakeRange(std::string_view& s, size_t& start, size_t& count) {
  count = 1;
  if (!TakeNumber(s, start)) return false;
  if (!s.empty() && s.front() == ',') {
    s.remove_prefix(1);
    if (!TakeNumber(s, count)) return false;
  }
  return true;
}

std::optional<std::vector<Hunk>> Parse(std::string_view hunks) {
  std::vector<Hunk> out;
  std::vector<std::string_view> lines = SplitLines(hunks);
  size_t old_left = 0, new_left = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (line.empty() || line.back() != '\n') return std::nullopt;
    // Both counts at zero means the last hunk is complete, so only a header may follow. Until then
    // a line is judged by its mark alone, whatever its text looks like.
    if (old_left == 0 && new_left == 0) {
      // "@@ -a,b +c,d @@"
      std::string_view s = line;
      if (s.substr(0, 4) != "@@ -") return std::nullopt;
      s.remove_prefix(4);
      size_t a, b, c, d;
      if (!TakeRange(s, a, b) || s.substr(0, 2) != " +") return std::nullopt;
      s.remove_prefix(2);
      if (!TakeRange(s, c, d) || s != " @@\n" || (b == 0 && d == 0)) return std::nullopt;
      Hunk h;
      // With no lines on the after side, c names the line before the gap: "+4,0" gives index 4,
      // while "+4,2" starts at index 3.
      h.new_start = d == 0 ? c : c - 1;
      if (d != 0 && c == 0) return std::nullopt;
      out.push_back(std::move(h));
      old_left = b, new_left = d;
      continue;
    }
    char mark = line[0];
    if (mark != ' ' && mark != '-' && mark != '+') return std::nullopt;
    std::string_view text = line.substr(1);
    // The marker speaks of the line before it: that line loses its LF, and the marker itself is
    // skipped.
    if (i + 1 < lines.size() && lines[i + 1] == "\\ No newline at end of file\n") {
      text.remove_suffix(1);
      ++i;
    }
    size_t& left_old = old_left;
    // A context line uses up one from each side, '-' only from the old and '+' only from the new.
    if (mark != '+') {
      if (left_old == 0) return std::nullopt;
      --left_old;
    }
    if (mark != '-') {
      if (new_left == 0) return std::nullopt;
      --new_left;
    }
    out.back().lines.push_back({mark, text});
  }
  if (old_left != 0 || new_left != 0) return std::nullopt;
  return out;
}

// Whether the after side of `h` stands in `lines` from `at`.
bool StandsAt(const Hunk& h, const std::vector<std::string_view>& lines, size_t at) {
  for (const HunkLine& l : h.lines) {
    if (l.mark == '-') continue;
    // The LF is part of the comparison, so a last line without one matches only a line that lacks
    // it too.
    if (at >= lines.size() || lines[at] != l.text) return false;
    ++at;
  }
  return true;
}

}  // namespace

std::optional<std::string> UndoHunks(std::string_view after, std::string_view hunks, bool anywhere) {
  auto parsed = Parse(hunks);
  if (!parsed) return std::nullopt;
  const std::vector<std::string_view> lines = SplitLines(after);
  std::string out;
  size_t copied = 0;  // lines of `after` dealt with
  long shift = 0;     // how far the hunks found so far stood from their place
  for (const Hunk& h : *parsed) {
    long wanted = static_cast<long>(h.new_start) + shift;
    std::optional<size_t> found;
    if (wanted >= static_cast<long>(copied) && StandsAt(h, lines, static_cast<size_t>(wanted)))
      found = static_cast<size_t>(wanted);
    // Searches outwards, the nearer place first and upwards before downwards at equal distance,
    // until both directions have run out.
    for (long d = 1; anywhere && !found; ++d) {
      long down = wanted + d, up = wanted - d;
      bool any = false;
      if (up >= static_cast<long>(copied)) {
        any = true;
        if (StandsAt(h, lines, static_cast<size_t>(up))) found = static_cast<size_t>(up);
      }
      if (!found && down <= static_cast<long>(lines.size())) {
        any = true;
        if (StandsAt(h, lines, static_cast<size_t>(down))) found = static_cast<size_t>(down);
      }
      if (!any) break;
    }
    if (!found) return std::nullopt;
    // Later hunks are expected to have moved alike: one meant for 10 but found at 13 makes the
    // next, meant for 20, be tried at 23 first.
    shift = static_cast<long>(*found) - static_cast<long>(h.new_start);
    for (; copied < *found; ++copied) out += lines[copied];
    // '-' lines come back and '+' lines are dropped, while `copied` steps over what the after text
    // holds: " a", "-b", "+B" writes a and b and moves on by 2.
    for (const HunkLine& l : h.lines) {
      if (l.mark != '+') out += l.text;
      if (l.mark != '-') ++copied;
    }
  }
  for (; copied < lines.size(); ++copied) out += lines[copied];
  return out;
}

HunkCounts CountHunks(std::string_view hunks) {
  HunkCounts counts;
  for (std::string_view line : SplitLines(hunks)) {
    if (line.empty()) continue;
    // Headers begin with '@' and the no-newline marker with a backslash, so neither is counted.
    if (line[0] == '+') ++counts.added;
    if (line[0] == '-') ++counts.removed;
  }
  return counts;
}

}  // namespace tovik::history
