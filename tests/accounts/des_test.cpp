/*
 * Checks DesEncryptEcb against fixed vectors, against rules that any DES in ECB mode must keep,
 * and against the openssl program where that is usable. Keys and blocks are written as hex text,
 * turned into bytes by FromHex and KeyFromHex, and results are compared as upper-case hex.
 */
#include "admin/accounts/des.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "admin/accounts/password_encoding.h"
#include "tests/support/temp_dir.h"

namespace tovik {
namespace {

// Takes two digits for each byte, so 0123 gives the bytes 01 and 23. A single digit left at the
// end is dropped, and stoi throws on a pair that does not start with a hex digit.
std::string FromHex(std::string_view hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

// Needs at least 16 digits, because eight bytes are read by index without a check.
DesKey KeyFromHex(std::string_view hex) {
  std::string bytes = FromHex(hex);
  DesKey key{};
  for (size_t i = 0; i < 8; ++i) key[i] = static_cast<unsigned char>(bytes[i]);
  return key;
}

struct KnownAnswer {
  const char* key;
  const char* plain;
  const char* cipher;
};

// Published known-answer vectors (variable plaintext, variable key, and classic examples).
constexpr KnownAnswer kKnownAnswers[] = {
    {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
    {"0E329232EA6D0D73", "8787878787878787", "0000000000000000"},
    {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
    {"0101010101010101", "8000000000000000", "95F8A5E5DD31D900"},
    {"0101010101010101", "4000000000000000", "DD7F121CA5015619"},
    {"0101010101010101", "0000000000000001", "166B40B44ABA4BD6"},
    {"8001010101010101", "0000000000000000", "95A8D72813DAA94D"},
    {"4001010101010101", "0000000000000000", "0EEC1487DD8C26D5"},
    {"0000000000000000", "0000000000000000", "8CA64DE9C1B123A7"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "7359B2163E4EDC58"},
};

TEST(DesEncryptEcb, KnownAnswers) {
  for (const auto& v : kKnownAnswers)
    EXPECT_EQ(HexUpper(DesEncryptEcb(KeyFromHex(v.key), FromHex(v.plain))), v.cipher) << v.key;
}

TEST(DesEncryptEcb, ParityBitsPlayNoPart) {
  // 0000... and 0101... differ only in parity bits.
  EXPECT_EQ(DesEncryptEcb(KeyFromHex("0000000000000000"), FromHex("0000000000000000")),
            DesEncryptEcb(KeyFromHex("0101010101010101"), FromHex("0000000000000000")));
}

TEST(DesEncryptEcb, BlocksAreEncryptedOnTheirOwn) {
  DesKey key = KeyFromHex("133457799BBCDFF1");
  std::string one = DesEncryptEcb(key, FromHex("0123456789ABCDEF"));
  // Equal blocks give equal output and no padding is added: 16 bytes in, 16 bytes out, and nothing
  // for an empty text.
  EXPECT_EQ(DesEncryptEcb(key, FromHex("0123456789ABCDEF0123456789ABCDEF")), one + one);
  EXPECT_EQ(DesEncryptEcb(key, ""), "");
}

// The same blocks through the openssl command line, when it and its legacy provider exist.
TEST(DesEncryptEcb, AgreesWithOpenSsl) {
  testing_support::TempDir dir;
  std::string probe =
      "openssl enc -des-ecb -nopad -provider legacy -provider default -K 0000000000000000 -in "
      "/dev/null -out " +
      dir / "probe" + " 2>/dev/null";
  if (std::system(probe.c_str()) != 0)
    GTEST_SKIP() << "openssl with the legacy provider is missing";
  // The fixed seed gives the same keys and texts on each run, so a failure can be repeated.
  std::mt19937 rng(20240611);
  for (int round = 0; round < 8; ++round) {
    DesKey key;
    for (auto& b : key) b = static_cast<unsigned char>(rng());
    // One to four whole blocks, 8 to 32 bytes; with -nopad openssl refuses a text that does not
    // fill its last block.
    std::string plain(8 * (1 + rng() % 4), '\0');
    for (char& c : plain) c = static_cast<char>(rng());
    testing_support::WriteFile(dir / "in", plain);
    std::string key_hex = HexUpper(std::string(key.begin(), key.end()));
    std::string cmd = "openssl enc -des-ecb -nopad -provider legacy -provider default -K " +
                      key_hex + " -in " + dir / "in" + " -out " + dir / "out";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(HexUpper(DesEncryptEcb(key, plain)), HexUpper(testing_support::ReadFile(dir / "out")))
        << key_hex;
  }
}

}  // namespace
}  // namespace tovik
