/*
 * Rewrites an address by one rule in three steps: the criteria is cut into segments, one pass over
 * the address matches them in order and notes the captures, and the replacement is copied with its
 * switches filled from those captures. The result is set in the last step, so a failure on the way
 * leaves it empty.
 */
#include "admin/routing/replacement_rule.h"

#include <vector>

#include "platform/ascii_case.h"

namespace tovik {
namespace {

struct Segment {
  bool wildcard;
  size_t begin;   // literal run: where it starts in the criteria
  size_t length;  // literal run: its length (0 for the run after a final '*')
};

struct Capture {
  size_t start;
  size_t length;
};

// Needs p <= address.size(), which the caller checks before each call: the subtraction is unsigned
// and would wrap around otherwise.
bool RunEqualsAt(std::string_view address, size_t p, std::string_view run) {
  if (run.size() > address.size() - p) return false;
  for (size_t i = 0; i < run.size(); ++i)
    if (platform::FoldAscii(address[p + i]) != platform::FoldAscii(run[i])) return false;
  return true;
}

std::vector<Segment> SplitCriteria(std::string_view criteria) {
  std::vector<Segment> segments;
  for (size_t i = 0; i < criteria.size();) {
    if (criteria[i] == '*') {
      if (segments.empty() || !segments.back().wildcard) segments.push_back({true, i, 0});
      ++i;
      continue;
    }
    size_t end = criteria.find('*', i);
    if (end == std::string_view::npos) end = criteria.size();
    segments.push_back({false, i, end - i});
    i = end;
  }
  // The empty run lets the matching loop step from a wildcard to the next segment without a bounds
  // check: "joe@*" becomes "joe@", '*' and an empty run.
  if (!segments.empty() && segments.back().wildcard)
    segments.push_back({false, criteria.size(), 0});
  return segments;
}

// The capture number a switch character names: '1'..'9' and 'A'..'F' / 'a'..'f'; 0 for none.
int CaptureNumber(char c) {
  if (c >= '1' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

}  // namespace

RuleOutcome ApplyReplacementRule(std::string_view address, std::string_view criteria,
                                 std::string_view replacement, std::string& result) {
  result.clear();
  address = address.substr(0, kRuleTextLimit);
  criteria = criteria.substr(0, kRuleTextLimit);
  replacement = replacement.substr(0, kRuleTextLimit);
  // Tested after the cut, so a '%' as character 511 counts as the last one even when the full text
  // goes on.
  if (!replacement.empty() && replacement.back() == '%') return RuleOutcome::TrailingPercent;

  std::vector<Segment> segments = SplitCriteria(criteria);
  std::vector<Capture> captures;
  size_t current = 0, p = 0, s = 0;
  while (current < segments.size()) {
    if (p >= address.size()) return RuleOutcome::NoMatch;
    if (segments[current].wildcard) {
      s = p;
      ++current;  // always a literal run: runs of '*' are one segment, a final one has its empty
                  // run
    }
    const Segment& run = segments[current];
    if (RunEqualsAt(address, p, criteria.substr(run.begin, run.length))) {
      captures.push_back({s, p - s});
      p += run.length;
      ++current;
    } else {
      ++p;
    }
  }

  std::string text;
  for (size_t i = 0; i < replacement.size(); ++i) {
    if (replacement[i] != '%') {
      text += replacement[i];
      continue;
    }
    int n = CaptureNumber(replacement[++i]);  // a '%' is never last here
    if (n == 0) return RuleOutcome::BadSwitch;
    if (static_cast<size_t>(n) <= captures.size()) {
      const Capture& c = captures[static_cast<size_t>(n) - 1];
      text.append(address.substr(c.start, c.length));
    }
  }
  if (text.size() > kRuleTextLimit) text.resize(kRuleTextLimit);
  result = std::move(text);
  return RuleOutcome::Matched;
}

}  // namespace tovik
