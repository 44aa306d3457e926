/*
 * Works out HMAC-based codes and matches a typed one against the steps around the present.
 * MatchTotp only reports the step of a fresh code: the caller has to store it and pass it as
 * last_used_step next time, or the same code is taken again.
 */
#include "web/auth/totp.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <array>
#include <stdexcept>

#include "web/auth/base32.h"

namespace tovik::web {

std::string HotpCode(std::string_view key, std::uint64_t counter, int digits) {
  unsigned char message[8];
  // The counter goes in big-endian, its lowest byte last.
  for (int i = 7; i >= 0; --i, counter >>= 8) message[i] = static_cast<unsigned char>(counter);
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int mac_size = 0;
  if (!HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), message, sizeof message, mac,
            &mac_size) ||
      mac_size != 20)
    throw std::runtime_error("HMAC-SHA1 is not available");
  // The offset is 0 to 15, so the four bytes read end at index 18 at most, within the 20. The top
  // bit is masked off, leaving 31 bits.
  const int offset = mac[19] & 0x0f;
  const std::uint32_t binary = (std::uint32_t{mac[offset]} & 0x7f) << 24 |
                               std::uint32_t{mac[offset + 1]} << 16 |
                               std::uint32_t{mac[offset + 2]} << 8 | mac[offset + 3];
  std::uint32_t modulus = 1;
  for (int i = 0; i < digits; ++i) modulus *= 10;
  std::string code(static_cast<size_t>(digits), '0');
  // Filled from the right: a value of 42 with six digits gives 000042.
  for (std::uint32_t v = binary % modulus, i = digits; i-- > 0; v /= 10) code[i] = '0' + v % 10;
  return code;
}

TotpMatch MatchTotp(std::string_view key, std::string_view code, std::int64_t now,
                    std::uint64_t last_used_step) {
  TotpMatch result;
  // The comparison below reads six bytes of the code, so the length must be right first.
  if (code.size() != kTotpDigits) return result;
  const std::uint64_t current = TotpStep(now);
  // Every candidate is worked out and compared; the choice is made afterwards, so that
  // the time taken says nothing of which one (if any) matched.
  for (std::uint64_t step = current == 0 ? 0 : current - 1; step <= current + 1; ++step) {
    const std::string expected = HotpCode(key, step);
    const bool same = CRYPTO_memcmp(expected.data(), code.data(), kTotpDigits) == 0;
    if (!same) continue;
    // At time 59 the steps tried are 0, 1 and 2; with 1 used last, only a code of step 2 is fresh.
    // A fresh match replaces an earlier kUsed one.
    if (step > last_used_step) {
      result = {TotpMatch::Kind::kFresh, step};
    } else if (result.kind == TotpMatch::Kind::kNone) {
      result.kind = TotpMatch::Kind::kUsed;
    }
  }
  return result;
}

std::string NewTotpSecret() {
  std::array<unsigned char, kTotpSecretBytes> bytes;
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
    throw std::runtime_error("no random bytes for the secret");
  std::string secret = Base32Encode(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  OPENSSL_cleanse(bytes.data(), bytes.size());
  return secret;
}

std::string OtpauthUri(std::string_view name, std::string_view secret_base32) {
  // Administrator names are letters, digits, '.', '_' and '-': nothing to escape.
  return "otpauth://totp/Tovik:" + std::string(name) + "?secret=" + std::string(secret_base32) +
         "&issuer=Tovik&algorithm=SHA1&digits=6&period=30";
}

}  // namespace tovik::web
