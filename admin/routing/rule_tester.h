// What the replacement page's result field shows after Test One and Test All; shared by
// the page and tovikctl.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "admin/routing/replacement_rule.h"

namespace tovik {

inline constexpr std::string_view kNoMatchText = "(Test address did not match rule)";
inline constexpr std::string_view kTrailingPercentText =
    "(Illegal character found at end of rule (%))";
inline constexpr std::string_view kBadSwitchText = "(Too many switches in rule)";
inline constexpr std::string_view kNoRuleMetText = "(Address did not meet any criteria)";

// The text shown for one outcome: the result text for Matched, else the outcome's message.
std::string OutcomeText(RuleOutcome outcome, const std::string& result);

// Test One with the selected rule (nullptr when no rule is selected: the empty criteria
// matches and the field ends up empty). nullopt when the address is empty: the field
// keeps its text.
std::optional<std::string> TestOneText(std::string_view address, const ReplacementRule* selected);

// Test All: the result of the first rule from the top that gives Matched; rules with any
// other outcome are passed over. nullopt when the address is empty.
std::optional<std::string> TestAllText(std::string_view address,
                                       const std::vector<ReplacementRule>& rules);

}  // namespace tovik
