/*
 * Turns the typed port setting into a 16-bit number in one left-to-right pass that has no failure
 * result.
 */
#include "sendclient/port_text.h"

#include <climits>

namespace tovik {

std::uint16_t ConvertPort(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Held one above INT_MAX so that the next digit cannot overflow and a minus sign still reaches
    // INT_MIN.
    if (value > INT_MAX) value = std::int64_t{INT_MAX} + 1;  // saturates, as atoi does
  }
  if (negative) value = -value;
  value = value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : value;
  // 70000 gives 4464, and -1 gives 65535.
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xffff);
}

}  // namespace tovik
