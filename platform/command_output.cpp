/*
 * Starts a shell with its output on a pipe, drains the pipe, then reaps the child and turns its
 * wait status into a result. One steady-clock deadline covers both the reading and the waiting.
 * Whichever loop passes it sets timed_out, which leads to the kill and leaves the exit fields at
 * their defaults.
 */
#include "platform/command_output.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

extern char** environ;

namespace platform {
namespace {

constexpr std::size_t kMaxLine = 4096;  // more of the first line is not a password

}  // namespace

CommandResult RunForFirstLine(const std::string& command, int timeout_ms) {
  CommandResult result;
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
  pid_t pid = -1;
  // posix_spawn returns the error number itself; when it is not zero there is no child to reap.
  int rc = ::posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ);
  // The parent's write end goes next: while it stayed open, read() could never report the end of
  // the output.
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (rc != 0) {
    ::close(out[0]);
    return result;
  }
  result.started = true;

  // Read to the end (so the command never blocks on a full pipe), keeping the first line.
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  std::string line;
  bool line_done = false;
  for (;;) {
    // The cast drops fractions, so 0.7 ms left counts as 0 and ends the loop as a time-out.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      result.timed_out = true;
      break;
    }
    pollfd p{out[0], POLLIN, 0};
    int n = ::poll(&p, 1, static_cast<int>(left.count()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Zero from poll is the time-out; a poll error only ends the reading, and the child is still
      // waited for below.
      result.timed_out = n == 0;
      break;
    }
    char buf[512];
    ssize_t got = ::read(out[0], buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    // After the newline, bytes are still read but dropped: "ab\ncd" keeps "ab".
    for (ssize_t i = 0; i < got && !line_done; ++i) {
      if (buf[i] == '\n') {
        line_done = true;
      } else if (line.size() < kMaxLine) {
        line += buf[i];
      }
    }
  }
  ::close(out[0]);
  // A command may close its output and still run: its end is waited for within the
  // same time-out.
  int status = 0;
  while (!result.timed_out) {
    pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) break;
    if (Clock::now() >= deadline) {
      result.timed_out = true;
      break;
    }
    ::usleep(5000);
  }
  if (result.timed_out) {
    ::kill(pid, SIGKILL);
    // SIGKILL cannot be caught, so this blocking wait collects the child and leaves no zombie.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (!result.timed_out) {
    if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  result.first_line = std::move(line);
  return result;
}

}  // namespace platform
