// Runs a piece of a test where file permissions hold even for root: on a thread of its
// own that, when the test runs as root, gives up the capabilities that override them
// (its own and those of every program it starts). So an unreadable file is unreadable
// whoever runs the tests.
#pragma once

#include <functional>

namespace sendclient_testing {

// Runs `body`; false (and `body` not run) when the capabilities could not be given up
// (root without the right to drop them): the caller then skips what it wanted to check.
bool RunWithoutPermissionOverride(const std::function<void()>& body);

// The note a test prints for a case it had to skip that way.
inline constexpr const char* kPermissionCaseSkipped =
    "note: running as root without the capabilities to drop: the no-permission case is "
    "skipped\n";

}  // namespace sendclient_testing
