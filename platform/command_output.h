// Runs a user's own command line through /bin/sh -c and takes the first line it
// prints, as a password command does. Nothing of the output is logged or kept beyond
// that line; the wait is bounded.
#pragma once

#include <string>

namespace platform {

struct CommandResult {
  bool started = false;    // the shell could be started
  bool timed_out = false;  // killed after the time-out
  int exit_status = -1;    // when it exited normally
  int signal = 0;          // when a signal ended it
  std::string first_line;  // without its CR LF or LF

  bool succeeded() const { return started && !timed_out && signal == 0 && exit_status == 0; }
};

// `command` is given to /bin/sh -c exactly as the user wrote it; standard input is
// /dev/null, standard error is the caller's. After the time-out the shell is killed
// (programs it started itself are left to end on their own).
CommandResult RunForFirstLine(const std::string& command, int timeout_ms);

}  // namespace platform
