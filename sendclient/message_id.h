// The identifier of one message, used in the Message-Id header and in the boundary:
// the time in hex, ".", and the time times a random draw (mod 2^32) in hex.
#pragma once

#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace tovik {

struct MessageId {
  std::uint32_t time = 0;  // the clock reading, also used for the Date line
  std::string text;
};

MessageId MakeMessageId(std::uint32_t t, std::uint32_t r);
// One clock reading and one random draw.
MessageId MakeMessageId(platform::Clock& clock);

}  // namespace tovik
