/*
 * Turns passwords into upper-case hex text with DES in ECB mode. The two encoders use the password
 * differently: for an account it forms the key and the login is encrypted, while for POP the host
 * forms the key and the password is encrypted.
 */
#include "admin/accounts/password_encoding.h"

#include "admin/accounts/des.h"

namespace tovik {
namespace {

// The text padded with zero bytes to a multiple of 8 (no padding when it already is one).
std::string Padded(std::string_view text) {
  std::string out(text);
  // Rounds up: 5 bytes become 8, 8 stay 8, and an empty text stays empty.
  out.resize((out.size() + 7) / 8 * 8, '\0');
  return out;
}

}  // namespace

std::string HexUpper(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

std::string EncodeAccountPassword(std::string_view login, std::string_view password) {
  DesKey key{};
  // Characters eight apart are added modulo 256: in a ten-character password, the first and ninth
  // share key byte 0.
  for (size_t i = 0; i < password.size(); ++i)
    key[i % 8] = static_cast<unsigned char>(key[i % 8] + static_cast<unsigned char>(password[i]));
  return HexUpper(DesEncryptEcb(key, Padded(login)));
}

std::string EncodePopPassword(std::string_view host, std::string_view password) {
  DesKey key{};
  // Bytes past the eighth are not used; a shorter host leaves the remaining key bytes zero.
  for (size_t i = 0; i < host.size() && i < key.size(); ++i)
    key[i] = static_cast<unsigned char>(host[i]);
  return HexUpper(DesEncryptEcb(key, Padded(password)));
}

}  // namespace tovik
