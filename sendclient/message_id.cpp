/*
 * Makes the message identifier from a time and a random draw; the overload with a clock fetches
 * both and hands them to the other.
 */
#include "sendclient/message_id.h"

#include <cstdio>

namespace tovik {

MessageId MakeMessageId(std::uint32_t t, std::uint32_t r) {
  char text[24];
  // The product wraps at 32 bits: t = 0x10 and r = 3 give "10.30". Two parts of at most eight
  // digits, the dot and the terminator fit in 24.
  std::snprintf(text, sizeof text, "%x.%x", static_cast<unsigned>(t),
                static_cast<unsigned>(static_cast<std::uint32_t>(t * r)));
  return MessageId{t, text};
}

MessageId MakeMessageId(platform::Clock& clock) {
  auto t = static_cast<std::uint32_t>(clock.Now());
  // The mask keeps the draw within 0 to 32767.
  return MakeMessageId(t, static_cast<std::uint32_t>(clock.Random() & 0x7fff));
}

}  // namespace tovik
