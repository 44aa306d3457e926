// Second-factor codes against the RFCs' own tables, the drift of one step either way,
// codes taken once, and the base32 the secrets are written in.
#include <gtest/gtest.h>

#include <vector>

#include "web/auth/base32.h"
#include "web/auth/totp.h"

namespace tovik::web {
namespace {

// The RFCs' SHA-1 key: the ASCII digits "1234567890" twice.
const std::string kKey = "12345678901234567890";

TEST(Totp, Rfc6238Sha1Vectors) {
  // RFC 6238, appendix B: the 8-digit values of SHA-1; six digits are their last six, as
  // the reference code's modulus gives them.
  struct Case {
    // Needs 64 bits: the last time, 20000000000, does not fit in 32.
    std::int64_t time;
    const char* eight_digits;
  } cases[] = {{59, "94287082"},         {1111111109, "07081804"}, {1111111111, "14050471"},
               {1234567890, "89005924"}, {2000000000, "69279037"}, {20000000000, "65353130"}};
  // Time 59 is in step 1 and gives 94287082, whose last six digits are 287082. 1111111109 and
  // 1111111111 lie on either side of a step's start, in steps 37037036 and 37037037. Codes are
  // text, so leading zeros stay: 07081804 becomes 081804.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    EXPECT_EQ(HotpCode(kKey, TotpStep(c.time), 8), c.eight_digits);
    EXPECT_EQ(HotpCode(kKey, TotpStep(c.time)), std::string(c.eight_digits).substr(2));
  }
}

TEST(Totp, Rfc4226HotpVectors) {
  // The index is the counter. Entry 1, 287082, is also the six-digit code for time 59 above, as
  // TOTP is HOTP with the step as its counter.
  const char* codes[] = {"755224", "287082", "359152", "969429", "338314",
                         "254676", "287922", "162583", "399871", "520489"};
  for (std::uint64_t counter = 0; counter < 10; ++counter)
    EXPECT_EQ(HotpCode(kKey, counter), codes[counter]) << counter;
}

TEST(Totp, OneStepOfDriftEitherWayAndEachCodeOnce) {
  const std::int64_t now = 1234567890;
  const std::uint64_t step = TotpStep(now);
  struct Case {
    std::int64_t code_step_offset;
    // The latest step already taken, 0 for none. A code is used when its step is not later than
    // this one, so with the current step taken the code before it is refused too, while the next
    // is still fresh. Two steps away nothing matches at all.
    std::uint64_t last_used;
    TotpMatch::Kind kind;
  } cases[] = {
      {0, 0, TotpMatch::Kind::kFresh},         {-1, 0, TotpMatch::Kind::kFresh},
      {+1, 0, TotpMatch::Kind::kFresh},        {-2, 0, TotpMatch::Kind::kNone},
      {+2, 0, TotpMatch::Kind::kNone},         {0, step, TotpMatch::Kind::kUsed},
      {-1, step, TotpMatch::Kind::kUsed},      {+1, step, TotpMatch::Kind::kFresh},
      {0, step - 1, TotpMatch::Kind::kFresh},  {0, step + 1, TotpMatch::Kind::kUsed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.code_step_offset) + " last " + std::to_string(c.last_used));
    // The offset turns unsigned in this sum; -1 wraps around and still gives the step before.
    const std::uint64_t code_step = step + c.code_step_offset;
    TotpMatch m = MatchTotp(kKey, HotpCode(kKey, code_step), now, c.last_used);
    EXPECT_EQ(m.kind, c.kind);
    // The matched step is checked just for fresh codes, where it is what has to be remembered as
    // taken.
    if (c.kind == TotpMatch::Kind::kFresh) {
      EXPECT_EQ(m.step, code_step);
    }
  }
}

TEST(Totp, CodesNotOfSixDigitsNeverMatch) {
  const std::int64_t now = 59;
  const std::string right = HotpCode(kKey, TotpStep(now));
  // The right code is 287082, tried with a digit missing, with one too many, as its eight-digit
  // form, and with a space in place of the last digit.
  for (const std::string& code :
       std::vector<std::string>{"", right.substr(1), right + "0", "94287082", "28708 "})
    EXPECT_EQ(MatchTotp(kKey, code, now, 0).kind, TotpMatch::Kind::kNone) << code;
}

TEST(Totp, NewSecretsAreBase32Of160RandomBits) {
  const std::string a = NewTotpSecret(), b = NewTotpSecret();
  EXPECT_NE(a, b);
  auto bytes = Base32Decode(a);
  ASSERT_TRUE(bytes);
  // 160 bits are 20 bytes, written as 32 characters with nothing left over.
  EXPECT_EQ(bytes->size(), 20u);
}

TEST(Totp, OtpauthUri) {
  // The digits and period must agree with what HotpCode and TotpStep use, or the app would show
  // codes that never match.
  EXPECT_EQ(OtpauthUri("jane.doe", "JBFHX9CSUMMI2IFV"),
            "otpauth://totp/Tovik:jane.doe?secret=JBFHX9CSUMMI2IFV&issuer=Tovik&algorithm=SHA1"
            "&digits=6&period=30");
}

TEST(Base32, Rfc4648VectorsBothWays) {
  // RFC 4648, section 10, without the padding.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},           {"f", "MY"},          {"fo", "MZXQ"},        {"foo", "MZXW6"},
      {"foob", "MZXW6YQ"}, {"fooba", "MZXW6YTB"}, {"foobar", "MZXW6YTBOI"}};
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(Base32Encode(bytes), text);
    // For the empty text this asks for an empty string, not for a refusal.
    EXPECT_EQ(Base32Decode(text), bytes);
  }
}

TEST(Base32, RefusesWhatNoEncodingGives) {
  // Lower case, padding, characters outside the alphabet, and lengths that no whole number of
  // bytes gives (1, 3 and 6). The last two have leftover bits that are not zero: MZXQ is "fo", and
  // MZXR would be the same two bytes with a stray bit, so one value would have two spellings.
  for (const char* text : {"my", "MY==", "M", "MZX", "MZXW6Y", "MZ1Q", "MZ Q", "MZ", "MZXR"})
    EXPECT_FALSE(Base32Decode(text)) << text;
}

}  // namespace
}  // namespace tovik::web
