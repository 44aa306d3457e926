/*
 * Turns the outcome of applying a replacement rule to a test address into one line of text: a
 * single rule yields its result or a message saying why there is none, while a whole list is tried
 * in order until a rule matches.
 */
#include "admin/routing/rule_tester.h"

namespace tovik {

std::string OutcomeText(RuleOutcome outcome, const std::string& result) {
  switch (outcome) {
    case RuleOutcome::Matched:
      return result;
    case RuleOutcome::NoMatch:
      return std::string(kNoMatchText);
    case RuleOutcome::TrailingPercent:
      return std::string(kTrailingPercentText);
    case RuleOutcome::BadSwitch:
      break;
  }
  // BadSwitch leaves the switch to reach this line, so every path returns a text.
  return std::string(kBadSwitchText);
}

std::optional<std::string> TestOneText(std::string_view address, const ReplacementRule* selected) {
  if (address.empty()) return std::nullopt;
  std::string result;
  RuleOutcome outcome =
      selected ? ApplyReplacementRule(address, selected->criteria, selected->replacement, result)
               : ApplyReplacementRule(address, {}, {}, result);
  return OutcomeText(outcome, result);
}

std::optional<std::string> TestAllText(std::string_view address,
                                       const std::vector<ReplacementRule>& rules) {
  if (address.empty()) return std::nullopt;
  std::string result;
  for (const ReplacementRule& rule : rules)
    if (ApplyReplacementRule(address, rule.criteria, rule.replacement, result) ==
        RuleOutcome::Matched)
      return result;
  return std::string(kNoRuleMetText);
}

}  // namespace tovik
