/*
 * Counts failed logins under two separate keys, account and address, and turns too many of them
 * into lock-outs of growing length. LoginLimits takes its mutex once per call and hands on to both
 * counters, which lock nothing themselves. No timer clears old entries: CountFailure trims or
 * resets its own key, and MakeRoom sweeps the rest when the map is full.
 */
#include "web/auth/login_limits.h"

#include <algorithm>

namespace tovik::web {

std::int64_t FailureCounter::RetryAfter(const std::string& key, std::int64_t now) const {
  auto it = entries_.find(key);
  if (it == entries_.end() || it->second.locked_until <= now) return 0;
  return it->second.locked_until - now;
}

std::int64_t FailureCounter::CountFailure(const std::string& key, std::int64_t now) {
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    MakeRoom(now);
    it = entries_.emplace(key, Entry{}).first;
  }
  Entry& e = it->second;
  // Long quiet since the last lock-out ended: the doubling starts over, so the next lock-out is a
  // first one again.
  if (e.lockouts > 0 && e.locked_until <= now && now - e.locked_until >= settings_.forget_after_seconds)
    e = Entry{};
  std::erase_if(e.failures, [&](std::int64_t t) { return now - t >= settings_.window_seconds; });
  e.failures.push_back(now);
  e.last_failure = now;
  if (static_cast<int>(e.failures.size()) < settings_.failures) return 0;
  std::int64_t lockout = settings_.first_lockout_seconds;
  // With the default settings lock-outs last 900, 1800, 3600 seconds and so on; the eighth would
  // be 115200 and is cut to 86400. Stopping at the longest also keeps the doubling from
  // overflowing.
  for (int i = 0; i < e.lockouts && lockout < settings_.longest_lockout_seconds; ++i) lockout *= 2;
  lockout = std::min(lockout, settings_.longest_lockout_seconds);
  // Cleared, so a full set of new failures is needed before the next lock-out.
  e.failures.clear();
  e.locked_until = now + lockout;
  ++e.lockouts;
  return lockout;
}

// A key with past lock-outs is held longer, as dropping it would lose its doubling.
bool FailureCounter::Stale(const Entry& e, std::int64_t now) const {
  if (e.locked_until > now || now - e.last_failure < settings_.window_seconds) return false;
  return e.lockouts == 0 || now - e.locked_until >= settings_.forget_after_seconds;
}

void FailureCounter::MakeRoom(std::int64_t now) {
  if (entries_.size() < settings_.max_entries) return;
  std::erase_if(entries_, [&](const auto& kv) { return Stale(kv.second, now); });
  if (entries_.size() < settings_.max_entries) return;
  // Still full: the key quiet longest goes, one not locked out before one that is.
  auto victim = std::min_element(entries_.begin(), entries_.end(), [&](const auto& a, const auto& b) {
    const bool a_locked = a.second.locked_until > now, b_locked = b.second.locked_until > now;
    if (a_locked != b_locked) return !a_locked;
    return a.second.last_failure < b.second.last_failure;
  });
  entries_.erase(victim);
}

LoginLimits::Wait LoginLimits::RetryAfter(const std::string& account, const std::string& address,
                                          std::int64_t now) const {
  std::lock_guard lock(mutex_);
  return {accounts_.RetryAfter(account, now), addresses_.RetryAfter(address, now)};
}

LoginLimits::Wait LoginLimits::CountFailure(const std::string& account, const std::string& address,
                                            std::int64_t now) {
  std::lock_guard lock(mutex_);
  return {accounts_.CountFailure(account, now), addresses_.CountFailure(address, now)};
}

// Only the account is cleared: the address keeps its failures, whichever account they were for.
void LoginLimits::CountSuccess(const std::string& account) {
  std::lock_guard lock(mutex_);
  accounts_.Forget(account);
}

}  // namespace tovik::web
