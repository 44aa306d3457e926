// The Authenticator over the administrators' file: argon2id passwords, TOTP second
// factors whose codes are taken once (the last step used is kept in the file, so a
// restart does not take a code again), the failure limits per account and per client
// address, and a bound on how many password hashes are worked out at once, each of
// which takes 64 MiB. Every login, failure and refusal is logged; never a password, a
// code or a secret.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <semaphore>
#include <string>

#include "platform/clock.h"
#include "web/auth/authenticator.h"
#include "web/auth/login_limits.h"

namespace tovik::web {

struct FileAuthenticatorOptions {
  std::string admins_path;
  // Every administrator must log in with a code: an account without one is refused.
  bool require_second_factor = false;
  LoginLimitSettings limits;
  // At most this many hashes at once; a login that finds them all busy waits up to
  // `hash_wait` and is then refused as throttled, to try again after `busy_retry_seconds`.
  int concurrent_hashes = 2;
  std::chrono::milliseconds hash_wait{5000};
  int busy_retry_seconds = 5;
  // The time for the codes and the limits; the system clock when null.
  platform::Clock* clock = nullptr;
  // Where each log line goes (without its line end); standard error when empty.
  std::function<void(const std::string&)> log;
  // Checks a password against a hash string; VerifyPassword when empty. A test's
  // stand-in is also given the stand-in hash used for names that do not exist.
  std::function<bool(const std::string& hash, const std::string& password)> verify;
  // The site's account holders, when they may log in: whether `name` is a holder who may
  // change his own account and `password` is his. It is asked for every attempt that
  // reaches the password check, administrators' names too (whose answer is not used:
  // a name that is both logs in as the administrator only), so that every refusal
  // costs the same work.
  std::function<bool(const std::string& name, const std::string& password)> account_holder;
};

class FileAuthenticator : public Authenticator {
 public:
  // Works out, once, the hash that a name that does not exist is checked against
  // (std::runtime_error when there is no memory for it).
  explicit FileAuthenticator(FileAuthenticatorOptions options);
  LoginResult LogIn(const LoginAttempt& attempt) override;

  static constexpr int kMaxConcurrentHashes = 64;

 private:
  enum class CodeUse { kTaken, kUsed, kNotRecorded };
  LoginResult Fail(const std::string& account, const std::string& address, const std::string& who,
                   std::int64_t now, const std::string& why);
  CodeUse TakeCodeStep(const std::string& name, const std::string& secret, std::uint64_t step,
                       std::string& error);
  void Log(const std::string& line) const;

  FileAuthenticatorOptions options_;
  platform::Clock& clock_;
  std::string dummy_hash_;
  LoginLimits limits_;
  std::counting_semaphore<kMaxConcurrentHashes> hashing_;
  std::mutex file_mutex_;  // one update of the file at a time in this process
};

}  // namespace tovik::web
