// The merged inputs with lines ended by CR alone: the lines before such a line end are
// applied as ever, the line it glued together is not, and the caller is told.
#include <gtest/gtest.h>

#include "admin/accounts/subscription_file.h"
#include "admin/accounts/update_file.h"

namespace tovik {
namespace {

// An added recipient goes in front of those already there, so +ann then +cy gives cy, ann, bob. In
// the case that turns to CR midway, +ann is applied, but the glued rest neither adds cy nor
// removes bob.
TEST(MergedCrLineEnds, Subscriptions) {
  struct Case {
    const char* name;
    std::string bytes;
    // whole is the expected return value. The over-long line also makes it false but leaves
    // cr_line_ends false, so a caller can tell the two causes apart.
    bool whole, cr_line_ends;
    std::vector<std::string> sales;
  } cases[] = {
      {"CR LF", "sales=+ann\r\nsales=+cy\r\n", true, false, {"cy", "ann", "bob"}},
      {"CR alone", "sales=+ann\rsales=+cy\r", false, true, {"bob"}},
      {"CR alone after CR LF",
       "sales=+ann\r\nsales=+cy\rsales=-bob\r",
       false,
       true,
       {"ann", "bob"}},
      {"over-long line",
       "sales=+ann\r\nsales=+" + std::string(1100, 'x') + "\r\n",
       false,
       false,
       {"ann", "bob"}},
  };
  for (const auto& c : cases) {
    // Rebuilt for each case, as ApplySubscriptions changes the entries in place.
    std::vector<AutoCcEntry> entries = {{"sales", {"bob"}, true, false, false}};
    bool cr_line_ends = false;
    EXPECT_EQ(ApplySubscriptions(c.bytes, entries, &cr_line_ends), c.whole) << c.name;
    EXPECT_EQ(cr_line_ends, c.cr_line_ends) << c.name;
    EXPECT_EQ(entries[0].recipients, c.sales) << c.name;
  }
}

// A CR with nothing after it, following a proper CR LF, has glued no lines together, so the last
// case still counts as met.
TEST(MergedCrLineEnds, UpdateFile) {
  struct Case {
    const char* name;
    const char* bytes;
    bool met, cr_line_ends;
    const char* full_name;
  } cases[] = {
      {"CR LF", "ACCOUNT=bob\r\nFULLNAME=New\r\n", true, false, "New"},
      {"CR alone", "ACCOUNT=bob\rFULLNAME=New\r", false, true, "Old"},
      {"CR alone after CR LF", "ACCOUNT=bob\r\nFULLNAME=New\rNOTIFY=YES\r", false, true, "Old"},
      {"lone CR at the very end", "ACCOUNT=bob\r\nFULLNAME=New\r\n\r", true, false, "New"},
  };
  for (const auto& c : cases) {
    UserAccount a;
    a.login_name = "bob";
    // A name that stays Old shows that the FULLNAME line was not applied.
    a.full_name = "Old";
    std::string current;
    bool cr_line_ends = false;
    EXPECT_EQ(ApplyUpdateFile(c.bytes, a, current, &cr_line_ends), c.met) << c.name;
    EXPECT_EQ(cr_line_ends, c.cr_line_ends) << c.name;
    EXPECT_EQ(a.full_name, c.full_name) << c.name;
  }
}

}  // namespace
}  // namespace tovik
