/*
 * Turns bytes into base64 by looking up two characters at a time in a table built at compile time.
 * EncodeGroup and EncodeLine share EncodeFull and give the same text; only EncodeGroup moves the
 * group count that decides where a line ends.
 */
#include "sendclient/base64_lines.h"

#include <array>
#include <cstring>

namespace tovik {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Two base64 characters for every 12-bit value.
struct PairTable {
  std::array<char, 4096 * 2> chars{};
  constexpr PairTable() {
    for (int v = 0; v < 4096; ++v) {
      chars[2 * v] = kAlphabet[v >> 6];
      chars[2 * v + 1] = kAlphabet[v & 63];
    }
  }
};
constexpr PairTable kPairs;

inline void EncodeFull(const unsigned char* in, char* out) {
  // Three bytes form 24 bits, looked up as two halves of 12: "Man" is 0x4D616E, so 0x4D6 gives
  // "TW" and 0x16E gives "Fu".
  std::uint32_t v = (std::uint32_t{in[0]} << 16) | (std::uint32_t{in[1]} << 8) | in[2];
  std::memcpy(out, &kPairs.chars[2 * (v >> 12)], 2);
  std::memcpy(out + 2, &kPairs.chars[2 * (v & 0xfff)], 2);
}

}  // namespace

std::size_t Base64LineEncoder::EncodeGroup(const unsigned char* group, std::size_t count,
                                           char* out) {
  // Absent bytes count as zero and are not read from `group`; "M" alone encodes as "TQAA" and
  // becomes "TQ==" below.
  unsigned char b[3] = {group[0], static_cast<unsigned char>(count > 1 ? group[1] : 0),
                        static_cast<unsigned char>(count > 2 ? group[2] : 0)};
  EncodeFull(b, out);
  if (count < 3) out[3] = '=';
  if (count < 2) out[2] = '=';
  if (++groups_ < kGroupsPerLine) return 4;
  groups_ = 0;
  out[4] = '\r';
  out[5] = '\n';
  return 6;
}

std::size_t Base64LineEncoder::EncodeLine(const unsigned char* bytes, char* out) {
  // The group count stays untouched: it is zero before a whole line and zero after it.
  for (int g = 0; g < kGroupsPerLine; ++g) EncodeFull(bytes + 3 * g, out + 4 * g);
  out[72] = '\r';
  out[73] = '\n';
  return 74;
}

}  // namespace tovik
