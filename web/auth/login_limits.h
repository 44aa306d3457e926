// How many failed logins an account and a client address may have: after `failures`
// within `window_seconds`, the next attempts are refused for a lock-out, which doubles
// each time the limit is reached again (up to `longest_lockout_seconds`); a key that has
// been quiet for a day after its last lock-out starts afresh. Kept in memory, at most
// `max_entries` keys of each kind (the stale ones go first, then the longest quiet).
// Safe to use from several threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace tovik::web {

struct LoginLimitSettings {
  int failures = 5;
  std::int64_t window_seconds = 15 * 60;
  std::int64_t first_lockout_seconds = 15 * 60;
  std::int64_t longest_lockout_seconds = 24 * 60 * 60;
  std::int64_t forget_after_seconds = 24 * 60 * 60;  // after a lock-out ends
  std::size_t max_entries = 10000;
};

// The failures of one kind of key (account names, or client addresses).
class FailureCounter {
 public:
  explicit FailureCounter(const LoginLimitSettings& settings) : settings_(settings) {}

  // Seconds until `key` may try again; 0 when it may now.
  std::int64_t RetryAfter(const std::string& key, std::int64_t now) const;
  // Counts a failure of `key`. Returns the length of the lock-out it began, 0 for none.
  std::int64_t CountFailure(const std::string& key, std::int64_t now);
  void Forget(const std::string& key) { entries_.erase(key); }
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::vector<std::int64_t> failures;  // within the window, oldest first
    std::int64_t locked_until = 0;
    std::int64_t last_failure = 0;
    int lockouts = 0;  // lock-outs so far: the next one lasts 2^lockouts first ones
  };
  bool Stale(const Entry& e, std::int64_t now) const;
  void MakeRoom(std::int64_t now);

  LoginLimitSettings settings_;
  std::unordered_map<std::string, Entry> entries_;
};

class LoginLimits {
 public:
  explicit LoginLimits(const LoginLimitSettings& settings = {})
      : accounts_(settings), addresses_(settings) {}

  struct Wait {
    std::int64_t account = 0, address = 0;  // seconds until each may try again
    std::int64_t longest() const { return account > address ? account : address; }
  };
  Wait RetryAfter(const std::string& account, const std::string& address, std::int64_t now) const;
  // Counts a failure of both; returns the lock-outs it began (0: none).
  Wait CountFailure(const std::string& account, const std::string& address, std::int64_t now);
  // A login that succeeded: the account's failures are forgotten.
  void CountSuccess(const std::string& account);

 private:
  mutable std::mutex mutex_;
  FailureCounter accounts_, addresses_;
};

}  // namespace tovik::web
