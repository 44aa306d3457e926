/*
 * Makes and checks argon2id hash strings through libsodium, which is initialised before either
 * call uses it.
 */
#include "web/auth/password_hash.h"

#include <sodium.h>

#include <stdexcept>

namespace tovik::web {
namespace {

// The static is set once, even with several threads; a failed start is remembered, so each later
// call throws too.
void InitialiseOnce() {
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw std::runtime_error("libsodium cannot be initialised");
}

}  // namespace

std::optional<std::string> HashPassword(std::string_view password) {
  InitialiseOnce();
  char out[crypto_pwhash_argon2id_STRBYTES];
  if (crypto_pwhash_argon2id_str(out, password.data(), password.size(),
                                 crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE,
                                 crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE) != 0)
    return std::nullopt;
  // libsodium ends the string with a zero, which gives its length here.
  return std::string(out);
}

bool VerifyPassword(const std::string& hash, std::string_view password) {
  InitialiseOnce();
  return crypto_pwhash_argon2id_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace tovik::web
