/*
 * Compares the encoded password texts with ones built directly from the DES and hex helpers. For
 * an account the login name is the text encrypted and the password makes the key; for a POP
 * password the host makes the key and the password is the text. Both pad the text with zero bytes
 * to whole blocks of eight, and each block becomes 16 hex digits.
 */
#include "admin/accounts/password_encoding.h"

#include <gtest/gtest.h>

#include "admin/accounts/des.h"

namespace tovik {
namespace {

// Stops at eight bytes without folding, so a test with a longer password must add the remaining
// bytes itself. Shorter input leaves zeros at the end of the key.
DesKey Key(std::string_view bytes) {
  DesKey key{};
  for (size_t i = 0; i < bytes.size() && i < 8; ++i) key[i] = static_cast<unsigned char>(bytes[i]);
  return key;
}

TEST(EncodeAccountPassword, EncryptsThePaddedLoginUnderTheFoldedPassword) {
  std::string login = "jsmith";
  // The explicit length keeps the two padding zeros, which a plain C string would lose.
  std::string expected = HexUpper(DesEncryptEcb(Key("secret"), std::string("jsmith\0\0", 8)));
  EXPECT_EQ(EncodeAccountPassword(login, "secret"), expected);
  // Bytes 9 onwards are added onto key bytes 1 to 8 again, modulo 256.
  DesKey folded = Key("abcdefgh");
  folded[0] = static_cast<unsigned char>('a' + 'i');
  // 98 + 255 = 353, which wraps to 97.
  folded[1] = static_cast<unsigned char>('b' + 0xFF);
  EXPECT_EQ(EncodeAccountPassword(login, "abcdefghi\xFF"),
            HexUpper(DesEncryptEcb(folded, std::string("jsmith\0\0", 8))));
}

struct LengthCase {
  std::string login;
  size_t digits;
};

TEST(EncodeAccountPassword, LengthFollowsTheLoginName) {
  // Nine characters need a second block, while exactly 16 fill two blocks and add no third.
  const LengthCase cases[] = {
      {"", 0}, {"a", 16}, {"abcdefgh", 16}, {"abcdefghi", 32}, {std::string(16, 'x'), 32}};
  for (const auto& c : cases)
    EXPECT_EQ(EncodeAccountPassword(c.login, "pw").size(), c.digits) << c.login;
  // The second half of a 9-character name encrypts its ninth character and seven zero bytes.
  EXPECT_EQ(EncodeAccountPassword("abcdefghi", "pw").substr(16),
            HexUpper(DesEncryptEcb(Key("pw"), std::string("i\0\0\0\0\0\0\0", 8))));
}

TEST(EncodeAccountPassword, PasswordsThatFoldAlikeGiveTheSameText) {
  // Bytes exchanged between positions equal modulo 8, and a change in a parity bit only.
  EXPECT_EQ(EncodeAccountPassword("bob", "ab345678cd"), EncodeAccountPassword("bob", "cd345678ab"));
  // p is 0x70 and q is 0x71: they differ in the lowest bit, which DES ignores in a key byte.
  EXPECT_EQ(EncodeAccountPassword("bob", "pass"), EncodeAccountPassword("bob", "qass"));
  EXPECT_NE(EncodeAccountPassword("bob", "pass"), EncodeAccountPassword("ann", "pass"));
  EXPECT_EQ(EncodeAccountPassword("bob", ""),
            HexUpper(DesEncryptEcb(DesKey{}, std::string("bob\0\0\0\0\0", 8))));
}

TEST(EncodeAccountPassword, UsesUpperCaseDigits) {
  std::string text = EncodeAccountPassword("somebody", "x");
  EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF"), std::string::npos);
}

TEST(EncodePopPassword, KeyIsTheFirstEightCharactersOfTheHost) {
  EXPECT_EQ(EncodePopPassword("pop.example.com", "pw"),
            HexUpper(DesEncryptEcb(Key("pop.exam"), std::string("pw\0\0\0\0\0\0", 8))));
  // Both hosts begin with pop.exam, so what follows cannot change the result.
  EXPECT_EQ(EncodePopPassword("pop.exam-one", "pw"), EncodePopPassword("pop.exam-two", "pw"));
  EXPECT_EQ(EncodePopPassword("mail", "12345678"),
            HexUpper(DesEncryptEcb(Key("mail"), "12345678")));
  EXPECT_EQ(EncodePopPassword("", "pw"),
            HexUpper(DesEncryptEcb(DesKey{}, std::string("pw\0\0\0\0\0\0", 8))));
  // An empty password has no block to encrypt, hence no digits.
  EXPECT_EQ(EncodePopPassword("pop.example.com", ""), "");
}

}  // namespace
}  // namespace tovik
