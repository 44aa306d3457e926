// A file whose reading was cut short by an over-long line is warned about once when its
// page is set up, and is not rewritten at OK.
#include "admin/core/file_warnings.h"
#include "tests/routing/routing_pages.h"

namespace {

using namespace routing_pages;

TEST_F(RoutingPages, CutShortFilesAreWarnedOnceAndKept) {
  const std::string long_line = std::string(1100, 'k') + "=v\r\n";
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"DOMAIN.DAT", "HostDomain1=a\r\n" + long_line + "HostDomain2=b\r\n"},
      {"CONNECT.DAT", "POPHost1=a\r\n" + long_line + "POPHost2=b\r\n"},
      {"SCHEDULE.DAT", "ProcessLocal=3\r\n" + long_line + "ProcessAt=Mo 08:00\r\n"},
      {"REPLACE.DAT", "a=b\r\n" + long_line + "c=d\r\n"},
      {"RESPOND.DAT", "ResponderAddress0=a\r\n" + long_line + "ResponderAddress1=b\r\n"},
  };
  for (const auto& c : cases) {
    AdminFixture g;
    g.MakeTree();
    g.WriteConfig(c.name, c.bytes);
    ASSERT_TRUE(g.Run([](ui::PropertySheet& sheet) {
      sheet.SetActivePage(1);  // showing the pages again warns no more
      sheet.SetActivePage(0);
      sheet.PressOK();
    })) << c.name;
    EXPECT_EQ(g.ReadConfig(c.name), c.bytes) << c.name;
    std::vector<std::string> expected = {
        tovik::CutShortWarning(g.base() + "Config/" + c.name).text};
    EXPECT_EQ(g.ui.MessageTexts(), expected) << c.name;
  }
}

}  // namespace
