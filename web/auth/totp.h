// One-time codes of the second factor: HOTP (RFC 4226) over HMAC-SHA1 and TOTP
// (RFC 6238) with 30-second steps and six digits, as authenticator apps make them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovik::web {

inline constexpr int kTotpStepSeconds = 30;
inline constexpr int kTotpDigits = 6;
inline constexpr int kTotpSecretBytes = 20;  // 160 bits, the size of an SHA-1 key

// The code of `counter` under `key`: the dynamic truncation of its HMAC-SHA1, the last
// `digits` decimal digits (1 to 9), leading zeros kept.
std::string HotpCode(std::string_view key, std::uint64_t counter, int digits = kTotpDigits);

// The time step of a moment (seconds since 1970 UTC).
inline std::uint64_t TotpStep(std::int64_t unix_seconds) {
  return unix_seconds < 0 ? 0 : static_cast<std::uint64_t>(unix_seconds) / kTotpStepSeconds;
}

struct TotpMatch {
  enum class Kind { kNone, kUsed, kFresh };
  Kind kind = Kind::kNone;
  std::uint64_t step = 0;  // kFresh: the step the code belongs to
};

// Whether `code` is the code of the step of `now` or of the one before or after it (a
// clock that is off by up to a step either way). A code of a step not later than
// `last_used_step` has been used, or is older than one that was: kUsed. Every candidate
// is compared in constant time, whatever matched.
TotpMatch MatchTotp(std::string_view key, std::string_view code, std::int64_t now,
                    std::uint64_t last_used_step);

// A new random secret, base32 as the file and the apps hold it.
std::string NewTotpSecret();

// The address an authenticator app reads (typed or from the QR code) to add the account.
std::string OtpauthUri(std::string_view name, std::string_view secret_base32);

}  // namespace tovik::web
