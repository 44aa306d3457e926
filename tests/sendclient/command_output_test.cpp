// The password command's runner: the first line whatever follows it, the exit status or
// signal of a failure, and a bounded wait for a command that hangs.
#include "platform/command_output.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(CommandOutputTest, TakesTheFirstLineAndTellsHowTheCommandEnded) {
  struct Case {
    const char* command;
    bool succeeded;
    int exit_status;
    int signal;
    const char* first_line;
  };
  const Case cases[] = {
      {"printf 'pass word\\r\\nsecond\\n'", true, 0, 0, "pass word"},
      {"printf 'no line end'", true, 0, 0, "no line end"},
      {"printf '\\344\\366 bytes\\n'", true, 0, 0, "\xe4\xf6 bytes"},
      {"true", true, 0, 0, ""},
      {"echo half; exit 3", false, 3, 0, "half"},
      {"kill -TERM $$", false, -1, 15, ""},
      {"head -c 100000 /dev/zero | tr '\\0' x; echo; echo more", true, 0, 0, nullptr},
      {"read line; echo \"[$line]\"", true, 0, 0, "[]"},  // standard input is empty
  };
  for (const Case& c : cases) {
    CommandResult r = RunForFirstLine(c.command, 5000);
    EXPECT_TRUE(r.started) << c.command;
    EXPECT_EQ(r.succeeded(), c.succeeded) << c.command;
    EXPECT_EQ(r.exit_status, c.exit_status) << c.command;
    EXPECT_EQ(r.signal, c.signal) << c.command;
    if (c.first_line) {
      EXPECT_EQ(r.first_line, c.first_line) << c.command;
    } else {
      EXPECT_EQ(r.first_line, std::string(4096, 'x')) << "a long line is cut, not grown";
    }
  }
}

TEST(CommandOutputTest, ACommandThatHangsIsEndedAfterTheTimeOut) {
  // exec: the shell itself becomes the waiting program, the one that is ended.
  for (const char* command :
       {"exec sleep 30", "exec >&-; exec sleep 30", "echo early; exec sleep 30"}) {
    CommandResult r = RunForFirstLine(command, 300);
    EXPECT_TRUE(r.timed_out) << command;
    EXPECT_FALSE(r.succeeded()) << command;
  }
}

}  // namespace
}  // namespace platform
