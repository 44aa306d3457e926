/*
 * Keeps the login sessions in one map under a mutex and tells an end handler which identifiers
 * have gone. Methods that drop sessions gather the identifiers under the lock, let it go, and then
 * call Ended, so a handler may call back into the store without blocking on the mutex. Nothing
 * removes a timed-out entry by itself: it stays in the map until some call, such as Use or Sweep,
 * takes it out.
 */
#include "web/server/session_store.h"

#include "web/server/secret_tokens.h"

namespace tovik::web {

SessionStore::SessionStore(platform::Clock& clock, std::chrono::seconds idle_timeout,
                           std::chrono::seconds absolute_timeout, std::size_t max_sessions)
    : clock_(clock),
      idle_seconds_(idle_timeout.count()),
      absolute_seconds_(absolute_timeout.count()),
      max_sessions_(max_sessions) {}

// Either limit ends a session, and the exact second counts as expired: with an idle limit of 900
// s, a session last used at 1000 is live at 1899 and expired at 1900.
bool SessionStore::Expired(const Session& session, std::int64_t now) const {
  return now - session.last_used >= idle_seconds_ || now - session.created >= absolute_seconds_;
}

std::vector<std::string> SessionStore::DropExpired(std::int64_t now) {
  std::vector<std::string> dropped;
  for (auto it = sessions_.begin(); it != sessions_.end();) {
    if (Expired(it->second, now)) {
      dropped.push_back(it->first);
      it = sessions_.erase(it);
    } else {
      ++it;
    }
  }
  return dropped;
}

void SessionStore::Ended(const std::vector<std::string>& ids) {
  if (!on_end_) return;
  for (const std::string& id : ids) on_end_(id);
}

std::optional<Session> SessionStore::Create(const std::string& user,
                                            const std::string& client_address,
                                            bool account_holder) {
  std::vector<std::string> dropped;
  std::optional<Session> created;
  {
    std::lock_guard lock(mutex_);
    const std::int64_t now = clock_.Now();
    // The search for timed-out entries is made only at the limit: with a limit of 64 and 64 live
    // sessions, the 65th is refused.
    if (sessions_.size() >= max_sessions_) dropped = DropExpired(now);
    if (sessions_.size() < max_sessions_) {
      Session session{NewSecretToken(), NewSecretToken(), user, client_address, now, now,
                      account_holder};
      sessions_.emplace(session.id, session);
      created = std::move(session);
    }
  }
  Ended(dropped);
  return created;
}

std::optional<Session> SessionStore::Use(const std::string& id) {
  {
    std::lock_guard lock(mutex_);
    auto it = sessions_.find(id);
    if (it == sessions_.end()) return std::nullopt;
    const std::int64_t now = clock_.Now();
    if (!Expired(it->second, now)) {
      // Only the idle time restarts; created stays as it was, so steady use cannot outlast the
      // absolute limit.
      it->second.last_used = now;
      return it->second;
    }
    sessions_.erase(it);
  }
  Ended({id});
  return std::nullopt;
}

bool SessionStore::End(const std::string& id) {
  bool ended;
  {
    std::lock_guard lock(mutex_);
    ended = sessions_.erase(id) > 0;
  }
  if (ended) Ended({id});
  return ended;
}

// A timed-out session is reported as not live but left in the map, so no end handler runs from
// here.
bool SessionStore::Live(const std::string& id) {
  std::lock_guard lock(mutex_);
  auto it = sessions_.find(id);
  return it != sessions_.end() && !Expired(it->second, clock_.Now());
}

void SessionStore::Sweep() {
  std::vector<std::string> dropped;
  {
    std::lock_guard lock(mutex_);
    dropped = DropExpired(clock_.Now());
  }
  Ended(dropped);
}

std::size_t SessionStore::size() {
  std::lock_guard lock(mutex_);
  return sessions_.size();
}

void SessionStore::Clear() {
  std::vector<std::string> dropped;
  {
    std::lock_guard lock(mutex_);
    for (const auto& entry : sessions_) dropped.push_back(entry.first);
    sessions_.clear();
  }
  Ended(dropped);
}

}  // namespace tovik::web
