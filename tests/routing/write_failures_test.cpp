// Files that cannot be replaced at OK: each failure is shown once, in tab order, after
// the sheet applied every page; the other files are written all the same.
#include "admin/core/file_warnings.h"
#include "tests/routing/routing_pages.h"

namespace {

using namespace routing_pages;
using testing_support::MakeDirs;
using testing_support::PathExists;

TEST_F(RoutingPages, FilesThatCannotBeReplacedAreReportedOnceInTabOrder) {
  // A directory in a file's place cannot be replaced by it.
  const std::vector<std::string> blocked = {"RESPOND.DAT", "CONNECT.DAT", "ALIAS.DAT",
                                            "DOMAIN.DAT"};
  for (const auto& name : blocked) MakeDirs(f.base() + "Config/" + name);
  f.WriteConfig("REPLACE.DAT", "[Replace]\r\na=b\r\n");
  ASSERT_TRUE(f.Run());

  std::vector<std::string> reported;
  for (const auto& shown : f.ui.messages()) {
    EXPECT_EQ(shown.request.title, tovik::kWriteFileTitle) << shown.request.text;
    for (const auto& name : blocked)
      if (shown.request.text.find(name) != std::string::npos) reported.push_back(name);
  }
  EXPECT_EQ(reported,
            (std::vector<std::string>{"CONNECT.DAT", "DOMAIN.DAT", "ALIAS.DAT", "RESPOND.DAT"}));
  EXPECT_EQ(Written("REPLACE.DAT"), "[Replace]\r\na=b\r\n");
  EXPECT_FALSE(Written("SCHEDULE.DAT").empty());
  EXPECT_FALSE(Written("TOVIK.DAT").empty());
  EXPECT_TRUE(PathExists(f.base() + "~reset.tmp"));
}

}  // namespace
