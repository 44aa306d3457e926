// The recipient replacement engine: a criteria in which each '*' stands for any run of
// characters, and a replacement in which "%1".."%9" and "%A".."%F" stand for captures.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tovik {

struct ReplacementRule {
  std::string criteria;
  std::string replacement;
  bool operator==(const ReplacementRule&) const = default;
};

enum class RuleOutcome : int {
  Matched = 0,
  NoMatch = -1,
  TrailingPercent = -2,  // the replacement ends in '%'
  BadSwitch = -3,        // a '%' is followed by something that names no capture
};

// Address, criteria and replacement are each taken with at most this many characters,
// and the result text holds at most this many.
inline constexpr size_t kRuleTextLimit = 511;

// Applies one rule to an address. On Matched `result` holds the rewritten address;
// otherwise it is empty.
//
// Matching: the criteria is cut into literal runs and '*'s. Each literal run is looked
// for from the scan position onward (letters A-Z compared without case) and the first
// place found is taken; finding it closes the next capture, which spans from the start
// of the text taken by the preceding '*' (or from the address start) up to the run.
// Neither end of the address is anchored. A '*' is only taken up while at least one
// character is left, and a final '*' closes an empty capture.
//
// Choices where nothing else fixes the behaviour:
// - a switch naming a capture that the match did not close (say "%3" when only two runs
//   were found) contributes the empty text; the rule still counts as Matched;
// - several '*' in a row act as one '*';
// - the number of segments and captures is not limited;
// - a result longer than kRuleTextLimit is cut to that length.
RuleOutcome ApplyReplacementRule(std::string_view address, std::string_view criteria,
                                 std::string_view replacement, std::string& result);

}  // namespace tovik
