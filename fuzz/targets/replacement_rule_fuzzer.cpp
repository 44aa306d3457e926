// The replacement engine over an address (first text), a criteria (second text) and a
// replacement (third text): a result only on Matched, and never longer than the limit.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "admin/routing/replacement_rule.h"
#include "admin/routing/rule_tester.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tovik;
  std::vector<std::string_view> parts = fuzzing::SplitParts(data, size, 3);
  parts.resize(3);
  std::string result = "stale";
  RuleOutcome outcome = ApplyReplacementRule(parts[0], parts[1], parts[2], result);
  FUZZ_CHECK(result.size() <= kRuleTextLimit);
  if (outcome != RuleOutcome::Matched) FUZZ_CHECK(result.empty());
  ReplacementRule rule{std::string(parts[1]), std::string(parts[2])};
  (void)TestOneText(parts[0], &rule);
  (void)TestAllText(parts[0], {rule, rule});
  return 0;
}
