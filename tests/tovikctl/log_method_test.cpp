// A LogMethod that is none of the Advanced page's entries is written as the page shows
// it, no entry (-1), by the first apply and by every later one; entries stay as they are.
#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/tovikctl/run_tovikctl.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunTovikctl;
using testing_support::TempDir;
using testing_support::WriteFile;

TEST(LogMethod, TwoAppliesWriteOneFile) {
  struct Case {
    const char* value;
    const char* written;
  } cases[] = {
      {"2", "-1"}, {"5", "-1"}, {"99999999999", "-1"}, {"16385", "-1"}, {"-1", "-1"}, {"-5", "0"},
      {"0", "0"},  {"1", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    TempDir site;
    ASSERT_EQ(RunTovikctl({"apply", "--base", site.path(), "--create"}).exit_code, 0);
    // SafeFileTTL 1: a missing one is written as 0 and read back as 1.
    WriteFile(site / "Config/TOVIK.DAT",
              std::string("SafeFileTTL=1\r\nLogMethod=") + c.value + "\r\n");
    ASSERT_EQ(RunTovikctl({"apply", "--base", site.path()}).exit_code, 0);
    const std::string first = ReadFile(site / "Config/TOVIK.DAT");
    EXPECT_NE(first.find(std::string("\r\nLogMethod=") + c.written + "\r\n"), std::string::npos)
        << first;
    ASSERT_EQ(RunTovikctl({"apply", "--base", site.path()}).exit_code, 0);
    EXPECT_EQ(ReadFile(site / "Config/TOVIK.DAT"), first);
  }
}

}  // namespace
