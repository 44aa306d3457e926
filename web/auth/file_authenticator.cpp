/*
 * Decides logins against the administrators' file, which is read afresh for each attempt that is
 * not throttled. LogIn goes from the cheapest check to the last: the failure limits, the file, one
 * password hash under a HashSlot, then the second factor. Wrong names, passwords and codes end in
 * Fail, which counts and logs them; busy slots, an unusable file and a code not yet given are not
 * counted. A code is accepted only after TakeCodeStep has recorded its step in the file, so the
 * same code cannot log in twice.
 */
#include "web/auth/file_authenticator.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "web/auth/admin_store.h"
#include "web/auth/base32.h"
#include "web/auth/password_hash.h"
#include "web/auth/totp.h"

namespace tovik::web {
namespace {

// Names and addresses come from outside: the limits keep at most this much of each.
constexpr size_t kMaxKeyBytes = 128;

const std::string kPrefix = "tovik-web login: ";

// A text from the request as it goes into a log line: quoted, cut short, and with
// anything but printable ASCII (and the quote and backslash) written as \xNN, so that
// no line can be forged or split by what a client sends.
std::string LogText(std::string_view text) {
  constexpr size_t kShown = 64;
  std::string out = "'";
  for (size_t i = 0; i < text.size() && i < kShown; ++i) {
    // Unsigned, so that byte 0xe9 is written as \xe9; a negative char would widen to ffffffe9 and
    // not fit in `hex`.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7f && c != '\'' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  out += text.size() > kShown ? "'..." : "'";
  return out;
}

// Names that agree in their first 128 bytes share one failure count; the lookup in the file still
// uses the whole name.
std::string Key(std::string_view text) { return std::string(text.substr(0, kMaxKeyBytes)); }

std::string Seconds(std::int64_t s) { return std::to_string(s) + " s"; }

// At least 1, so a throttled client is never told to retry after 0 seconds, and at most 2^30,
// which fits an int.
int ClampedSeconds(std::int64_t s) {
  return static_cast<int>(std::clamp<std::int64_t>(s, 1, 1 << 30));
}

// A hash slot, given back when it goes.
class HashSlot {
 public:
  // Waits up to `wait` for a slot. On a timeout held_ stays false and the destructor gives nothing
  // back, which keeps the semaphore's count right.
  HashSlot(std::counting_semaphore<FileAuthenticator::kMaxConcurrentHashes>& s,
           std::chrono::milliseconds wait)
      : s_(s), held_(s.try_acquire_for(wait)) {}
  ~HashSlot() {
    if (held_) s_.release();
  }
  bool held() const { return held_; }

 private:
  std::counting_semaphore<FileAuthenticator::kMaxConcurrentHashes>& s_;
  bool held_;
};

}  // namespace

// The slot count is kept between 1 and kMaxConcurrentHashes: with 0 no password could be checked,
// and the semaphore's type allows no more than the maximum.
FileAuthenticator::FileAuthenticator(FileAuthenticatorOptions options)
    : options_(std::move(options)),
      clock_(options_.clock ? *options_.clock : platform::SystemClock()),
      limits_(options_.limits),
      hashing_(std::clamp(options_.concurrent_hashes, 1, kMaxConcurrentHashes)) {
  // With a supplied `verify` the dummy is a fixed text, and no real hash is worked out at
  // construction.
  if (options_.verify) {
    dummy_hash_ = std::string(kPasswordHashPrefix) + "v=19$m=65536,t=2,p=1$stand-in";
  } else {
    options_.verify = [](const std::string& hash, const std::string& password) {
      return VerifyPassword(hash, password);
    };
    // A name that does not exist is checked against this, at the same cost as a real one.
    auto hash = HashPassword(NewTotpSecret());
    // Without a dummy hash, LogIn would have nothing to check unknown names against, so
    // construction fails.
    if (!hash) throw std::runtime_error("no memory for a password hash");
    dummy_hash_ = *hash;
  }
}

// Takes no lock, so a supplied `log` must cope with calls from several threads. It gets the line
// without a line end.
void FileAuthenticator::Log(const std::string& line) const {
  if (options_.log) {
    options_.log(line);
  } else {
    std::cerr << line << "\n" << std::flush;
  }
}

LoginResult FileAuthenticator::LogIn(const LoginAttempt& attempt) {
  const std::string who = LogText(attempt.name) + " from " + LogText(attempt.client_address);
  const std::string account = Key(attempt.name), address = Key(attempt.client_address);
  // Read once, so the limits and the code are judged by the same moment.
  const std::int64_t now = clock_.Now();

  const LoginLimits::Wait wait = limits_.RetryAfter(account, address, now);
  // Comes before the file and the hash, so a throttled attempt costs neither, and it is not
  // counted as a further failure.
  if (wait.longest() > 0) {
    Log(kPrefix + who + ": throttled: too many failures for the " +
        (wait.account >= wait.address ? "account" : "address") + ", retry after " +
        Seconds(wait.longest()));
    return {LoginResult::Kind::kThrottled, ClampedSeconds(wait.longest())};
  }

  std::vector<AdminRecord> admins;
  std::string error;
  // Since nothing is cached, a changed password or a removed administrator counts from the next
  // attempt on.
  const bool file_read = ReadAdminFile(options_.admins_path, admins, error) == AdminFileRead::kRead;
  if (!file_read) {
    Log(kPrefix + who + ": refused: the administrators' file cannot be used: " +
        (error.empty() ? options_.admins_path + ": there is no such file" : error));
    return {LoginResult::Kind::kRefused, 0};
  }
  // Points into `admins`, which must stay unchanged until the end of the function.
  const AdminRecord* admin = FindAdmin(admins, attempt.name);

  bool password_right = false;
  {
    // The inner block frees the slot right after the one hash, before the account holder check and
    // the file update.
    HashSlot slot(hashing_, options_.hash_wait);
    if (!slot.held()) {
      Log(kPrefix + who + ": throttled: every password check is busy, retry after " +
          Seconds(options_.busy_retry_seconds));
      return {LoginResult::Kind::kThrottled, ClampedSeconds(options_.busy_retry_seconds)};
    }
    // A name that does not exist costs one hash too.
    password_right = options_.verify(admin ? admin->password_hash : dummy_hash_, attempt.password);
  }
  // Asked for administrators' names too, but used only when there is no such administrator. A name
  // found in the file is judged by its record alone, so a holder's password cannot get round the
  // second factor.
  const bool holder_right =
      options_.account_holder && options_.account_holder(attempt.name, attempt.password);
  if (!admin && holder_right) {
    limits_.CountSuccess(account);
    Log(kPrefix + who + ": logged in as an account holder");
    return {LoginResult::Kind::kLoggedIn, 0, true};
  }
  if (!admin)
    return Fail(account, address, who, now,
                options_.account_holder ? "no such administrator or account holder"
                                        : "no such administrator");
  // Tested before anything about the second factor, so only someone with the right password learns
  // that a code is needed.
  if (!password_right) return Fail(account, address, who, now, "wrong password");

  if (!admin->has_second_factor()) {
    if (options_.require_second_factor) {
      Log(kPrefix + who + ": refused: a second factor is required and " + admin->name +
          " has none (tovikctl web-admin reset-totp gives one)");
      return {LoginResult::Kind::kRefused, 0};
    }
    limits_.CountSuccess(account);
    Log(kPrefix + who + ": logged in");
    return {LoginResult::Kind::kLoggedIn, 0};
  }
  // Counts neither as a failure nor as a success. The next attempt must bring name and password
  // again along with the code, as nothing is remembered between calls.
  if (attempt.code.empty()) {
    Log(kPrefix + who + ": password right, code asked");
    return {LoginResult::Kind::kNeedCode, 0};
  }
  // ParseAdminFile has already decoded this secret once and refuses the file when that fails.
  const auto key = Base32Decode(admin->totp_secret);
  const TotpMatch match = MatchTotp(key.value_or(""), attempt.code, now, admin->last_step);
  if (match.kind == TotpMatch::Kind::kNone) return Fail(account, address, who, now, "wrong code");
  if (match.kind == TotpMatch::Kind::kUsed) return Fail(account, address, who, now, "code used already");
  // MatchTotp judged by the file as it was read at the start. Two logins with a code of step 100
  // can both pass it while last_step is 99; the first to get here stores 100, and the second finds
  // 100 >= 100 and fails.
  switch (TakeCodeStep(admin->name, admin->totp_secret, match.step, error)) {
    case CodeUse::kTaken:
      break;
    case CodeUse::kUsed:
      return Fail(account, address, who, now, "code used already");
    case CodeUse::kNotRecorded:
      // The code was right, but letting it in unrecorded would leave it good for another login.
      Log(kPrefix + who + ": refused: the code's use cannot be recorded: " + error);
      return {LoginResult::Kind::kRefused, 0};
  }
  limits_.CountSuccess(account);
  Log(kPrefix + who + ": logged in with a code");
  return {LoginResult::Kind::kLoggedIn, 0};
}

LoginResult FileAuthenticator::Fail(const std::string& account, const std::string& address,
                                    const std::string& who, std::int64_t now, const std::string& why) {
  // One failure counts against both the account and the address, so both waits are looked at. The
  // caller gets a plain kRefused even when a lockout begins.
  const LoginLimits::Wait lockout = limits_.CountFailure(account, address, now);
  Log(kPrefix + who + ": failed: " + why);
  if (lockout.account > 0)
    Log(kPrefix + "account " + LogText(account) + " locked out for " + Seconds(lockout.account) +
        " after " + std::to_string(options_.limits.failures) + " failures");
  if (lockout.address > 0)
    Log(kPrefix + "address " + LogText(address) + " locked out for " + Seconds(lockout.address) +
        " after " + std::to_string(options_.limits.failures) + " failures");
  return {LoginResult::Kind::kRefused, 0};
}

FileAuthenticator::CodeUse FileAuthenticator::TakeCodeStep(const std::string& name,
                                                           const std::string& secret,
                                                           std::uint64_t step, std::string& error) {
  // Threads of this process queue here, other processes at the directory lock in UpdateAdminFile.
  std::lock_guard lock(file_mutex_);
  bool used = false;
  const bool written = UpdateAdminFile(
      options_.admins_path, false,
      [&](std::vector<AdminRecord>& admins, std::string& why) {
        AdminRecord* admin = FindAdmin(admins, name);
        // The step belongs to the secret the code was checked with; if that was replaced
        // meanwhile, storing it would mark a step as used for the new secret.
        if (!admin || admin->totp_secret != secret) {
          why = "the administrator changed meanwhile";
          return AdminChange::kRefuse;
        }
        // Another login (here or in another process) may have taken it meanwhile.
        if (admin->last_step >= step) {
          used = true;
          // kKeep makes UpdateAdminFile return true with nothing written, so `used` is what tells
          // this case from a recorded step.
          return AdminChange::kKeep;
        }
        admin->last_step = step;
        return AdminChange::kWrite;
      },
      error);
  if (!written) return CodeUse::kNotRecorded;
  return used ? CodeUse::kUsed : CodeUse::kTaken;
}

}  // namespace tovik::web
