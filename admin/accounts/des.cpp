/*
 * Encrypts data with DES, eight bytes at a time. The key is expanded once into sixteen round keys,
 * and the S-boxes are combined once with the round permutation into lookup tables shared by all
 * calls. Each block is loaded with its first byte most significant, permuted, run through sixteen
 * rounds on two 32-bit halves, permuted back and written out in the same byte order. The blocks do
 * not depend on each other, and no state passes from one call to the next except the constant
 * tables.
 */
#include "admin/accounts/des.h"

#include <cstdint>

namespace tovik {
namespace {

// Bit positions count from 1 at the most significant bit, as in the standard's tables.
constexpr unsigned char kInitialPermutation[64] = {
    58, 50, 42, 34, 26, 18, 10, 2,  60, 52, 44, 36, 28, 20, 12, 4,  62, 54, 46, 38, 30, 22,
    14, 6,  64, 56, 48, 40, 32, 24, 16, 8,  57, 49, 41, 33, 25, 17, 9,  1,  59, 51, 43, 35,
    27, 19, 11, 3,  61, 53, 45, 37, 29, 21, 13, 5,  63, 55, 47, 39, 31, 23, 15, 7};

// The inverse of the initial permutation: that one moves bit 58 to place 1, and entry 58 here is
// 1.
constexpr unsigned char kFinalPermutation[64] = {
    40, 8,  48, 16, 56, 24, 64, 32, 39, 7,  47, 15, 55, 23, 63, 31, 38, 6,  46, 14, 54, 22,
    62, 30, 37, 5,  45, 13, 53, 21, 61, 29, 36, 4,  44, 12, 52, 20, 60, 28, 35, 3,  43, 11,
    51, 19, 59, 27, 34, 2,  42, 10, 50, 18, 58, 26, 33, 1,  41, 9,  49, 17, 57, 25};

constexpr unsigned char kRoundPermutation[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23,
                                                 26, 5, 18, 31, 10, 2,  8,  24, 14, 32, 27,
                                                 3,  9, 19, 13, 30, 6,  22, 11, 4,  25};

// The first 28 entries fill the left half of the key state and the last 28 the right half.
// Positions 8, 16 and so on up to 64 do not occur, which is how the parity bits drop out.
constexpr unsigned char kKeyChoice1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
                                           10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
                                           63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
                                           14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

constexpr unsigned char kKeyChoice2[48] = {
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
    41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

// The shifts add up to 28, the width of a half, so after the last round both halves are back where
// they began.
constexpr unsigned char kKeyShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

constexpr unsigned char kSBoxes[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8, 3, 10, 6, 12, 5,  9,  0,  7,  0,  15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5, 3, 8,  4, 1,  14, 8,  13, 6,  2,  11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2, 4, 9,  1, 7,  5,  11, 3,  14, 10, 0,  6,  13},
    {15, 1,  8,  14, 6,  11, 3,  4, 9,  7,  2, 13, 12, 0,  5,  10, 3,  13, 4,  7, 15, 2,
     8,  14, 12, 0,  1,  10, 6,  9, 11, 5,  0, 14, 7,  11, 10, 4,  13, 1,  5,  8, 12, 6,
     9,  3,  2,  15, 13, 8,  10, 1, 3,  15, 4, 2,  11, 6,  7,  12, 0,  5,  14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7, 11, 4,  2,  8,  13, 7, 0,  9, 3, 4,
     6,  10, 2,  8,  5, 14, 12, 11, 15, 1,  13, 6, 4,  9,  8,  15, 3,  0, 11, 1, 2, 12,
     5,  10, 14, 7,  1, 10, 13, 0,  6,  9,  8,  7, 4,  15, 14, 3,  11, 5, 2,  12},
    {7, 13, 14, 3, 0, 6,  9, 10, 1,  2, 8,  5, 11, 12, 4,  15, 13, 8,  11, 5, 6, 15,
     0, 3,  4,  7, 2, 12, 1, 10, 14, 9, 10, 6, 9,  0,  12, 11, 7,  13, 15, 1, 3, 14,
     5, 2,  8,  4, 3, 15, 0, 6,  10, 1, 13, 8, 9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4, 1,  7,  10, 11, 6, 8, 5,  3, 15, 13, 0,  14, 9,  14, 11, 2,  12, 4,  7,
     13, 1,  5, 0,  15, 10, 3,  9, 8, 6,  4, 2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,
     6,  3,  0, 14, 11, 8,  12, 7, 1, 14, 2, 13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9,  2,  6, 8,  0, 13, 3,  4,  14, 7,  5, 11, 10, 15, 4, 2, 7, 12,
     9,  5,  6,  1,  13, 14, 0, 11, 3, 8,  9,  14, 15, 5,  2, 8,  12, 3,  7, 0, 4, 10,
     1,  13, 11, 6,  4,  3,  2, 12, 9, 5,  15, 10, 11, 14, 1, 7,  6,  0,  8, 13},
    {4, 11, 2,  14, 15, 0,  8,  13, 3, 12, 9,  7, 5,  10, 6,  1,  13, 0,  11, 7,  4, 9,
     1, 10, 14, 3,  5,  12, 2,  15, 8, 6,  1,  4, 11, 13, 12, 3,  7,  14, 10, 15, 6, 8,
     0, 5,  9,  2,  6,  11, 13, 8,  1, 4,  10, 7, 9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2, 8,  4, 6, 15, 11, 1,  10, 9,  3, 14, 5,  0,  12, 7,  1,  15, 13, 8, 10, 3,
     7,  4, 12, 5, 6, 11, 0,  14, 9,  2,  7, 11, 4,  1,  9,  12, 14, 2,  0,  6, 10, 13,
     15, 3, 5,  8, 2, 1,  14, 7,  4,  10, 8, 13, 15, 12, 9,  0,  3,  5,  6,  11}};

// Picks bits of `in` (an `in_bits`-wide value) in the order of `table`.
template <size_t N>
std::uint64_t Permute(std::uint64_t in, int in_bits, const unsigned char (&table)[N]) {
  std::uint64_t out = 0;
  // Position 1 is the top bit, hence the subtraction: in a 64-bit value position 58 is read with a
  // shift of 6. The first table entry ends up as the highest bit of the result, which is as many
  // bits wide as the table has entries.
  for (unsigned char pos : table) out = (out << 1) | ((in >> (in_bits - pos)) & 1u);
  return out;
}

// The eight S-boxes each followed by the round permutation, indexed by the 6 input bits.
struct SpTables {
  std::uint32_t sp[8][64];
  SpTables() {
    for (int box = 0; box < 8; ++box) {
      for (int v = 0; v < 64; ++v) {
        // The outer two of the six bits choose the row and the inner four the column. For v = 45,
        // binary 101101, the row is 3 and the column 6, so entry 54 of the box is used.
        int row = ((v >> 4) & 2) | (v & 1);
        int col = (v >> 1) & 15;
        // Box 0 supplies the top four bits of the word and box 7 the lowest four. Since each box
        // has its own bits, also after the permutation, the eight results can later be joined with
        // OR.
        std::uint64_t s = static_cast<std::uint64_t>(kSBoxes[box][row * 16 + col])
                          << (28 - 4 * box);
        sp[box][v] = static_cast<std::uint32_t>(Permute(s, 32, kRoundPermutation));
      }
    }
  }
};

const SpTables& Tables() {
  // Built on the first call; the language guarantees that this happens once even when several
  // threads arrive together.
  static const SpTables tables;
  return tables;
}

// The sixteen round keys, each as eight 6-bit groups.
struct RoundKeys {
  unsigned char k[16][8];
};

RoundKeys Schedule(const DesKey& key) {
  std::uint64_t k64 = 0;
  for (unsigned char b : key) k64 = (k64 << 8) | b;
  std::uint64_t cd = Permute(k64, 64, kKeyChoice1);
  std::uint32_t c = static_cast<std::uint32_t>(cd >> 28) & 0xFFFFFFFu;
  std::uint32_t d = static_cast<std::uint32_t>(cd) & 0xFFFFFFFu;
  RoundKeys out;
  for (int round = 0; round < 16; ++round) {
    // The halves carry over from round to round, so the rotations accumulate and the rounds must
    // be computed in order.
    for (int s = 0; s < kKeyShifts[round]; ++s) {
      // A rotation within 28 bits: the top bit, number 27, comes back as bit 0, and the mask
      // removes what was shifted beyond the half.
      c = ((c << 1) | (c >> 27)) & 0xFFFFFFFu;
      d = ((d << 1) | (d >> 27)) & 0xFFFFFFFu;
    }
    std::uint64_t sub = Permute((static_cast<std::uint64_t>(c) << 28) | d, 56, kKeyChoice2);
    // Group 0 is the top six bits of the 48-bit round key, matching the group order in Feistel.
    for (int g = 0; g < 8; ++g)
      out.k[round][g] = static_cast<unsigned char>((sub >> (42 - 6 * g)) & 63u);
  }
  return out;
}

std::uint32_t Feistel(std::uint32_t r, const unsigned char (&k)[8], const SpTables& t) {
  // The expansion as a 34-bit window: bit 32, bits 1..32, bit 1; group g takes 6 bits at 4g.
  std::uint64_t w =
      (static_cast<std::uint64_t>(r & 1u) << 33) | (static_cast<std::uint64_t>(r) << 1) | (r >> 31);
  std::uint32_t out = 0;
  // Group 0 is read with a shift of 28 and group 7 with a shift of 0. The windows are six bits
  // wide but only four apart, so neighbours share two bits, and this overlap widens 32 bits to 48.
  for (int g = 0; g < 8; ++g) out |= t.sp[g][((w >> (28 - 4 * g)) & 63u) ^ k[g]];
  return out;
}

std::uint64_t EncryptBlock(std::uint64_t block, const RoundKeys& keys, const SpTables& t) {
  std::uint64_t ip = Permute(block, 64, kInitialPermutation);
  std::uint32_t l = static_cast<std::uint32_t>(ip >> 32);
  std::uint32_t r = static_cast<std::uint32_t>(ip);
  for (int round = 0; round < 16; ++round) {
    // The old right half is needed both here and as the new left half, so the result waits in a
    // temporary until it has been moved.
    std::uint32_t next = l ^ Feistel(r, keys.k[round], t);
    l = r;
    r = next;
  }
  // The right half goes on top because the last round must end without the exchange that the loop
  // has just made.
  return Permute((static_cast<std::uint64_t>(r) << 32) | l, 64, kFinalPermutation);
}

}  // namespace

std::string DesEncryptEcb(const DesKey& key, std::string_view data) {
  const SpTables& tables = Tables();
  RoundKeys keys = Schedule(key);
  std::string out;
  // Rounds up to whole blocks: 9 bytes give 16, and empty input gives an empty result.
  out.reserve((data.size() + 7) / 8 * 8);
  for (size_t at = 0; at < data.size(); at += 8) {
    std::uint64_t block = 0;
    for (size_t i = 0; i < 8; ++i) {
      // The cast to unsigned char matters where char is signed: a byte of 0x80 or more would
      // otherwise be extended with ones and overwrite the bytes already in the block.
      unsigned char b = at + i < data.size() ? static_cast<unsigned char>(data[at + i]) : 0;
      block = (block << 8) | b;
    }
    std::uint64_t c = EncryptBlock(block, keys, tables);
    for (int i = 7; i >= 0; --i) out.push_back(static_cast<char>((c >> (8 * i)) & 0xFFu));
  }
  return out;
}

}  // namespace tovik
