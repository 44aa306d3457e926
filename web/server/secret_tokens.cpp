/*
 * Makes tokens and signatures with OpenSSL and writes both through Hex, so they are plain ASCII.
 */
#include "web/server/secret_tokens.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <cstdio>
#include <cstdlib>

namespace tovik::web {
namespace {

std::string Hex(const unsigned char* bytes, size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    // High half first: the byte 0xa7 gives "a7".
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

}  // namespace

std::string NewSecretToken() {
  unsigned char bytes[32];
  if (RAND_bytes(bytes, sizeof bytes) != 1) {
    // Without a working generator no token can be trusted: stop rather than hand out
    // guessable sessions.
    std::fputs("tovik-web: the system's random generator failed\n", stderr);
    std::abort();
  }
  return Hex(bytes, sizeof bytes);
}

bool TokensEqual(std::string_view a, std::string_view b) {
  // CRYPTO_memcmp needs equal lengths; returning early here tells a caller's timing no more than
  // that the lengths differ.
  if (a.size() != b.size()) return false;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string SignToken(std::string_view key, std::string_view data) {
  // Has room for the largest digest; HMAC sets size to the 32 bytes that SHA-256 fills, giving 64
  // digits.
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(data.data()), data.size(), mac, &size);
  return Hex(mac, size);
}

}  // namespace tovik::web
