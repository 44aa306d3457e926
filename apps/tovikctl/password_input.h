// Passwords given to tovikctl as '--password -': read from standard input, never from
// the command line, where other users of the machine could see them.
#pragma once

#include <string>

namespace tovikctl {

// The first line of standard input (a CR before its end dropped), which must be there and
// not be empty: a failed pipeline must not leave an account with an empty or default
// password.
// Returns 0, else 1 with the reason printed as "tovikctl COMMAND: ...".
int ReadPasswordLine(const std::string& command, std::string& password);

// A new password typed at the terminal: asked for on standard error, read from standard
// input without echo, twice, and the two must be the same and not empty. Refused when
// standard input is not a terminal. Returns 0, else 1 with the reason printed.
int ReadNewPasswordFromTerminal(const std::string& command, std::string& password);

}  // namespace tovikctl
