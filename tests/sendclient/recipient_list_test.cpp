/*
 * Checks how a "To" line becomes a recipient list, and which outcome and message box a send gets
 * when it cannot. One table feeds ParseRecipients alone, a second feeds CheckRecipients, which
 * looks at the settings before the line, and the last test pins the box of the outcomes that the
 * second table expects. Title, text and icon are compared whole, so one changed word fails.
 */
#include "sendclient/recipient_list.h"

#include <gtest/gtest.h>

namespace tovik {
namespace {

struct ParseCase {
  const char* to_line;
  const char* domain;
  std::optional<RecipientList> expected;  // nullopt: NoDefaultDomain
};

class ParseRecipientsTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseRecipientsTest, GivesTheListOrNoDefaultDomain) {
  const ParseCase& c = GetParam();
  EXPECT_EQ(ParseRecipients(c.to_line, c.domain), c.expected) << c.to_line;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseRecipientsTest,
    ::testing::Values(ParseCase{"a@x.org", "", RecipientList{"a@x.org"}},
                      ParseCase{"a@x.org, b@y.org", "", RecipientList{"a@x.org", "b@y.org"}},
                      ParseCase{";a@x.org,,; b@y.org ", "", RecipientList{"a@x.org", "b@y.org"}},
                      ParseCase{" ,; ", "", RecipientList{}},
                      ParseCase{"bob", "corp.example", RecipientList{"bob@corp.example"}},
                      ParseCase{"bob", " odd@dom ", RecipientList{"bob@ odd@dom "}},
                      ParseCase{"bob a@x.org", "", std::nullopt},
                      ParseCase{"a@x.org bob", "", std::nullopt},
                      ParseCase{"Bob <bob@x.org>", "d.org",
                                RecipientList{"Bob@d.org", "<bob@x.org>"}},
                      ParseCase{"a@x.org\tb@y.org", "", RecipientList{"a@x.org\tb@y.org"}},
                      ParseCase{"a@x.org a@x.org", "", RecipientList{"a@x.org", "a@x.org"}},
                      ParseCase{"@ bob@", "", RecipientList{"@", "bob@"}},
                      ParseCase{"(x)\"y\"@z", "", RecipientList{"(x)\"y\"@z"}}));

struct CheckCase {
  ClientSettings settings;
  const char* to_line;
  std::optional<SendOutcome> expected;
};

class CheckRecipientsTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckRecipientsTest, RunsTheChecksInOrder) {
  const CheckCase& c = GetParam();
  RecipientList list;
  EXPECT_EQ(CheckRecipients(c.settings, c.to_line, list), c.expected) << c.to_line;
  // The list must be filled exactly when no outcome came back: a "bob" that fails for want of a
  // domain leaves nothing behind.
  EXPECT_EQ(list.empty(), c.expected.has_value());
}

// The last two fields are empty and the settings still count as complete; the empty domain is what
// makes "bob" fail below.
const ClientSettings kComplete{"mail.x", "Ann", "ann@x", "", ""};

// The second case has both an empty name and an empty line, and the settings win. An empty line
// and one of separators only part ways: "" gives NoRecipientsSpecified, " " gives
// NoRecipientsFound.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckRecipientsTest,
    ::testing::Values(
        CheckCase{{"", "Ann", "ann@x", "d", "25"}, "a@x", SendOutcome::IncompleteConfiguration},
        CheckCase{{"h", "", "ann@x", "d", "25"}, "", SendOutcome::IncompleteConfiguration},
        CheckCase{{"h", "Ann", "", "d", "25"}, "a@x", SendOutcome::IncompleteConfiguration},
        CheckCase{kComplete, "", SendOutcome::NoRecipientsSpecified},
        CheckCase{kComplete, "bob", SendOutcome::NoDefaultDomain},
        CheckCase{kComplete, " ", SendOutcome::NoRecipientsFound},
        CheckCase{kComplete, ",;, ", SendOutcome::NoRecipientsFound},
        CheckCase{kComplete, "a@x", std::nullopt}));

struct MessageCase {
  SendOutcome outcome;
  const char* title;
  const char* text;
};

TEST(RecipientWarningsTest, AreTheExactTexts) {
  const MessageCase cases[] = {
      {SendOutcome::IncompleteConfiguration, "Incomplete Configuration",
       "Not all of your options have been configured, mail sending has been disabled until "
       "these have been set."},
      {SendOutcome::NoRecipientsSpecified, "No recipients specified",
       "You must specify at least one recipient"},
      {SendOutcome::NoDefaultDomain, "No Default Domain",
       "You must specify a default domain under options to send mail to addresses without "
       "the domain name."},
      {SendOutcome::NoRecipientsFound, "No Recipients Found",
       "No valid e-mail addresses were found in your 'To' line, please specify at least one "
       "valid address."},
  };
  for (const auto& c : cases) {
    auto box = OutcomeMessage(c.outcome, Flink16Profile());
    // A fatal assertion, since the next line dereferences box and an empty optional must not be
    // read.
    ASSERT_TRUE(box);
    EXPECT_EQ(*box, (MessageBoxText{c.title, c.text, MessageIcon::Exclamation}));
  }
}

}  // namespace
}  // namespace tovik
