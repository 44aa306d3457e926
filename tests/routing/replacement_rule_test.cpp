/*
 * Pins down with tables of cases how one rule is applied and what the two test functions show for
 * it. ApplyReplacementRule looks for the literal runs of the criteria from left to right, numbers
 * the text found before each run as a capture, and fills the captures into the replacement at %1
 * to %9 and %A to %F. TestAllText goes through the rules in order and gives the first result that
 * matches; TestOneText turns the outcome of a single rule into text. Both give nullopt for an
 * empty address, as distinct from an empty text.
 */
#include "admin/routing/replacement_rule.h"

#include <gtest/gtest.h>

#include "admin/routing/rule_tester.h"

namespace tovik {
namespace {

// One call and what it must give. The result is compared only for Matched; for every other outcome
// the test demands an empty string, whatever stands here.
struct RuleCase {
  const char* name;
  std::string criteria;
  std::string replacement;
  std::string address;
  RuleOutcome outcome;
  std::string result;  // for Matched
};

class ApplyRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ApplyRule, GivesOutcomeAndResult) {
  const RuleCase& c = GetParam();
  // Starts non-empty so that a call which fails without clearing the result is caught.
  std::string result = "stale";
  EXPECT_EQ(ApplyReplacementRule(c.address, c.criteria, c.replacement, result), c.outcome);
  EXPECT_EQ(result, c.outcome == RuleOutcome::Matched ? c.result : std::string());
}

// Fifteen stars, each closed by a dash, against fifteen one-letter parts. Captures 15, 14 and 1
// are "o", "n" and "a", so "%f%E%1" gives "ona".
const std::string k15Wildcards = "*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-";
const std::string k15Parts = "a-b-c-d-e-f-g-h-i-j-k-l-m-n-o-";

// Numbers belong to literal runs, not to stars: for "x*-" on "xy-z" the run "x" closes an empty %1
// and "-" closes %2 as "y". A final star needs at least one character but has no run to close it,
// so "*-*" on "ab-cd" leaves %2 empty. A trailing percent is reported even without a match, a bad
// switch only with one. Criteria, replacement, address and result are each cut at 511 characters,
// and a bad switch behind a full result is still found.
INSTANTIATE_TEST_SUITE_P(
    Edges, ApplyRule,
    ::testing::Values(
        // The behaviours the tester must show.
        RuleCase{"final star captures empty", "*-*", "%2-%1", "ab-cd", RuleOutcome::Matched, "-ab"},
        RuleCase{"final star needs a character", "*-*", "%1", "ab-", RuleOutcome::NoMatch, ""},
        RuleCase{"lone star", "*", "x%1x", "anything", RuleOutcome::Matched, "xx"},
        RuleCase{"no anchoring, text before run", "b-", "%1", "ab-c", RuleOutcome::Matched, "a"},
        RuleCase{"leading literal shifts numbers", "x*-", "%1[%2]", "xy-z", RuleOutcome::Matched,
                 "[y]"},
        RuleCase{"runs ignore case, captures keep it", "*-AB", "%1", "Q-ab", RuleOutcome::Matched,
                 "Q"},
        RuleCase{"scan resumes behind a run", "*ab*c", "%1+%2", "xxabyyc", RuleOutcome::Matched,
                 "xx+yy"},
        RuleCase{"letters name captures 10 to 15", "*1*2*3*4*5*6*7*8*9*0", "%a%A%9",
                 "a1b2c3d4e5f6g7h8i9j0", RuleOutcome::Matched, "jji"},
        RuleCase{"trailing percent on a match", "*", "x%", "abc", RuleOutcome::TrailingPercent, ""},
        RuleCase{"trailing percent without a match", "zz", "x%", "abc",
                 RuleOutcome::TrailingPercent, ""},
        RuleCase{"percent zero", "*", "%0", "abc", RuleOutcome::BadSwitch, ""},
        RuleCase{"percent percent x", "*", "%%x", "abc", RuleOutcome::BadSwitch, ""},
        RuleCase{"percent G", "*", "%G", "abc", RuleOutcome::BadSwitch, ""},
        RuleCase{"bad switch without match", "zz", "%G", "abc", RuleOutcome::NoMatch, ""},
        RuleCase{"percent percent alone", "*", "%%", "abc", RuleOutcome::TrailingPercent, ""},
        // Further corners.
        RuleCase{"empty rule matches empty address", "", "", "", RuleOutcome::Matched, ""},
        RuleCase{"empty criteria keeps replacement", "", "new", "abc", RuleOutcome::Matched, "new"},
        RuleCase{"star on empty address", "*", "x", "", RuleOutcome::NoMatch, ""},
        RuleCase{"literal on empty address", "a", "x", "", RuleOutcome::NoMatch, ""},
        RuleCase{"domain move", "*@old.example", "%1@new.example", "Joe@OLD.Example",
                 RuleOutcome::Matched, "Joe@new.example"},
        RuleCase{"subdomain to user.dept", "*@*.example", "%1.%2@example", "ann@sales.example",
                 RuleOutcome::Matched, "ann.sales@example"},
        RuleCase{"text behind last run ignored", "*.com", "%1", "x.com.au", RuleOutcome::Matched,
                 "x"},
        RuleCase{"first place wins", "*.*", "%1|%2", "a.b.c", RuleOutcome::Matched, "a|"},
        RuleCase{"run reaching past end fails", "*abc", "%1", "xab", RuleOutcome::NoMatch, ""},
        RuleCase{"star between runs may be empty", "a*b", "[%1][%2]", "ab", RuleOutcome::Matched,
                 "[][]"},
        RuleCase{"criteria ending in star needs more", "ab*", "%1", "ab", RuleOutcome::NoMatch, ""},
        RuleCase{"criteria ending in star", "ab*", "[%1][%2]", "xabc", RuleOutcome::Matched,
                 "[x][]"},
        RuleCase{"question mark is literal", "a?c", "%1", "abc", RuleOutcome::NoMatch, ""},
        RuleCase{"percent in criteria is literal", "*%1", "%1", "x%1", RuleOutcome::Matched, "x"},
        RuleCase{"only A-Z fold", "\xC4", "x", "\xE4", RuleOutcome::NoMatch, ""},
        RuleCase{"star in replacement is plain", "*", "%1*", "abc", RuleOutcome::Matched, "*"},
        RuleCase{"percent space", "*", "% 1", "abc", RuleOutcome::BadSwitch, ""},
        RuleCase{"capture 15 upper and lower", k15Wildcards, "%f%E%1", k15Parts,
                 RuleOutcome::Matched, "ona"},
        RuleCase{"unclosed capture gives empty", "*@old", "%1%2%9@new", "joe@old",
                 RuleOutcome::Matched, "joe@new"},
        RuleCase{"double star acts as one", "a**b", "%1|%2", "xaYb", RuleOutcome::Matched, "x|Y"},
        RuleCase{"address cut at 511", "*z", "%1", std::string(511, 'a') + "z",
                 RuleOutcome::NoMatch, ""},
        RuleCase{"criteria cut at 511", std::string(511, 'a') + "zzz", "ok", std::string(511, 'a'),
                 RuleOutcome::Matched, "ok"},
        RuleCase{"replacement cut at 511 drops final percent", "*", std::string(511, 'r') + "%",
                 "abc", RuleOutcome::Matched, std::string(511, 'r')},
        RuleCase{"result cut at 511", "*x", "%1%1", std::string(500, 'a') + "x",
                 RuleOutcome::Matched, std::string(511, 'a')},
        RuleCase{"bad switch after full result", "*x", "%1%1%G", std::string(500, 'a') + "x",
                 RuleOutcome::BadSwitch, ""}),
    [](const auto& info) {
      // GoogleTest allows only letters, digits and underscores in these names and needs them
      // unique, so two case names may not differ in punctuation alone.
      std::string n = info.param.name;
      for (char& c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

TEST(ApplyRule, ManySegmentsAreNotLimited) {
  // 300 literal runs: more than a fixed table of 256 entries would hold.
  std::string criteria, address;
  // Each "*-" is met by one "x-", so all 300 runs must be found for a match. %F then names capture
  // 15, the highest a switch can reach, which is "x" like all the others.
  for (int i = 0; i < 300; ++i) {
    criteria += "*-";
    address += "x-";
  }
  std::string result;
  EXPECT_EQ(ApplyReplacementRule(address, criteria, "%F", result), RuleOutcome::Matched);
  EXPECT_EQ(result, "x");
}

// For test_all, nullopt means that nothing is to be shown, which is not the same as an empty text.
struct TesterCase {
  const char* name;
  std::string address;
  std::vector<ReplacementRule> rules;
  std::optional<std::string> test_all;
};

class TestAll : public ::testing::TestWithParam<TesterCase> {};

// Compares the optionals themselves, so an empty string in place of nullopt fails.
TEST_P(TestAll, ShowsFirstMatchingRule) {
  EXPECT_EQ(TestAllText(GetParam().address, GetParam().rules), GetParam().test_all);
}

// A faulty rule counts as not matching: "x%" and "%G" are passed over and the third rule gives
// "ok". If only faulty rules are left, the text is the one for no rule met, and neither fault is
// named.
INSTANTIATE_TEST_SUITE_P(
    Texts, TestAll,
    ::testing::Values(
        TesterCase{"upper rule wins", "a@b", {{"*@b", "one"}, {"*", "two"}}, "one"},
        TesterCase{"none matches", "a@b", {{"x", "1"}, {"y", "2"}}, std::string(kNoRuleMetText)},
        TesterCase{"no rules", "a@b", {}, std::string(kNoRuleMetText)},
        TesterCase{
            "faulty rules passed over", "a@b", {{"*", "x%"}, {"*", "%G"}, {"*", "ok"}}, "ok"},
        TesterCase{
            "only faulty rules", "a@b", {{"*", "x%"}, {"*", "%0"}}, std::string(kNoRuleMetText)},
        TesterCase{"empty address keeps the field", "", {{"*", "x"}}, std::nullopt}),
    [](const auto& info) {
      // The same replacement as for the rule cases, since these names contain spaces too.
      std::string n = info.param.name;
      for (char& c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

// Here, unlike in TestAllText, each fault has its own text, because just one rule is being tried.
TEST(TestOne, ShowsTheOutcomeText) {
  struct Case {
    std::string address;
    std::optional<ReplacementRule> rule;
    std::optional<std::string> shown;
  } cases[] = {
      {"ab-cd", ReplacementRule{"*-*", "%2-%1"}, "-ab"},
      {"ab", ReplacementRule{"zz", "x"}, std::string(kNoMatchText)},
      {"ab", ReplacementRule{"*", "x%"}, std::string(kTrailingPercentText)},
      {"ab", ReplacementRule{"*", "%G"}, std::string(kBadSwitchText)},
      {"ab", std::nullopt, ""},                       // no rule selected: field emptied
      {"", ReplacementRule{"*", "x"}, std::nullopt},  // empty address: field kept
  };
  // TestOneText takes a pointer to the rule, and null stands for no rule selected. The pointer
  // refers into the case table, which outlives the call.
  for (const Case& c : cases)
    EXPECT_EQ(TestOneText(c.address, c.rule ? &*c.rule : nullptr), c.shown) << c.address;
}

}  // namespace
}  // namespace tovik
