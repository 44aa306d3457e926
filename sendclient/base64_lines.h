// Base64 of a byte stream in lines of 18 groups (72 characters) ended by CR LF, written
// into a caller's block; the group count carries across calls.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tovik {

inline constexpr int kGroupsPerLine = 18;

class Base64LineEncoder {
 public:
  // Writes one group of 1 to 3 bytes at `out` (4 characters, "=" padded, then CR LF
  // after the 18th group of a line); returns the number of characters written.
  std::size_t EncodeGroup(const unsigned char* group, std::size_t count, char* out);
  // Writes one whole line (54 bytes to 72 characters and CR LF); only valid when a
  // line has just begun (line_start()). Returns 74.
  std::size_t EncodeLine(const unsigned char* bytes, char* out);

  bool line_start() const { return groups_ == 0; }

 private:
  int groups_ = 0;
};

}  // namespace tovik
