// The typed text as it is sent: cut to the room left in the buffer, long lines
// broken, and a '.' doubled at the start of every line so no line ends the data.
#pragma once

#include <string>
#include <string_view>

#include "sendclient/compose_buffer.h"

namespace tovik {

// Breaks long lines: after the counter passes 80 at the next space (which becomes the
// line break), comma, hyphen or period; unconditionally before the character at which
// it passes 100. Existing CR LF pairs restart the count.
std::string BreakLongLines(std::string text);

// Puts one more '.' before every line that begins with '.'.
std::string DoubleLeadingPeriods(std::string_view text);

// Appends the text behind the header block, at most as many characters as fit in the
// buffer's nominal size with a terminating zero (the text ends at a NUL byte), then
// prepares the appended part. The block grows when the insertions need room.
void PrepareBodyText(ComposeBuffer& buffer, std::string_view text);

}  // namespace tovik
