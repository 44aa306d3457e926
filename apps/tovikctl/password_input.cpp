/*
 * Gets a password from standard input in two ways: one line as it comes, or two lines typed at a
 * terminal with echo off. The terminal way saves the settings first and shares them, with a flag,
 * with a signal handler that puts them back if the program is interrupted. Both ways write the
 * caller's password only on success.
 */
#include "apps/tovikctl/password_input.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <iterator>

namespace tovikctl {
namespace {

constexpr const char* kMsgNoPasswordInput =
    "--password -: standard input holds no password (nothing could be read)";
constexpr const char* kMsgEmptyPasswordInput =
    "--password -: the password read from standard input is empty";

constexpr const char* kMsgNotTerminal =
    "standard input is not a terminal: give '--password -' to read the password from it";
constexpr const char* kMsgPasswordsDiffer = "the two passwords are not the same";
constexpr const char* kMsgEmptyPassword = "the password is empty";
constexpr const char* kMsgNothingTyped = "no password was typed (end of input)";

// The terminal's settings while echo is off, put back however the program ends.
struct termios saved_terminal;
// The signal handler reads and writes this too, hence the type. It is set before echo goes off, so
// that a signal in between still restores the settings.
volatile std::sig_atomic_t echo_off = 0;

void RestoreTerminal() {
  if (echo_off) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
  echo_off = 0;
}

void RestoreAndRaise(int signal) {
  RestoreTerminal();
  // With the default action back in place, the signal raised again ends the program by that
  // signal, which is what its parent then sees.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// One line typed without echo; false at the end of input.
// Echo goes off before the prompt is shown, so that nothing typed after the prompt is
// echoed or thrown away by the change of settings.
bool ReadHidden(const char* prompt, std::string& line) {
  struct termios quiet = saved_terminal;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  // The newline is still echoed, so the next prompt starts on a line of its own.
  quiet.c_lflag |= ECHONL;
  echo_off = 1;
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  std::cerr << prompt << std::flush;
  const bool read = static_cast<bool>(std::getline(std::cin, line));
  RestoreTerminal();
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return read;
}

}  // namespace

int ReadNewPasswordFromTerminal(const std::string& command, std::string& password) {
  auto refuse = [&](const char* why) {
    std::cerr << "tovikctl " << command << ": " << why << "\n";
    return 1;
  };
  if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &saved_terminal) != 0)
    return refuse(kMsgNotTerminal);
  constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
  void (*previous[std::size(kSignals)])(int);
  for (size_t i = 0; i < std::size(kSignals); ++i) previous[i] = std::signal(kSignals[i], &RestoreAndRaise);
  std::string first, second;
  // End of input at the first prompt skips the second one.
  const bool read = ReadHidden("Password: ", first) && ReadHidden("Password again: ", second);
  for (size_t i = 0; i < std::size(kSignals); ++i) std::signal(kSignals[i], previous[i]);
  if (!read) return refuse(kMsgNothingTyped);
  if (first.empty()) return refuse(kMsgEmptyPassword);
  if (first != second) return refuse(kMsgPasswordsDiffer);
  password = std::move(first);
  return 0;
}

int ReadPasswordLine(const std::string& command, std::string& password) {
  std::string line;
  // A last line that ends without a newline is still taken, since getline then succeeds.
  if (!std::getline(std::cin, line) && line.empty()) {
    std::cerr << "tovikctl " << command << ": " << kMsgNoPasswordInput << "\n";
    return 1;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.empty()) {
    std::cerr << "tovikctl " << command << ": " << kMsgEmptyPasswordInput << "\n";
    return 1;
  }
  password = std::move(line);
  return 0;
}

}  // namespace tovikctl
