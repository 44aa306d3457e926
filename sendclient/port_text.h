// The port number of the port setting.
#pragma once

#include <cstdint>
#include <string_view>

namespace tovik {

// White space skipped, an optional sign, decimal digits up to the first other character
// (none give 0); only the low 16 bits of the result are used.
std::uint16_t ConvertPort(std::string_view text);

}  // namespace tovik
