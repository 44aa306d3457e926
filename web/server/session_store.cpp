#include "web/server/session_store.h"

#include "web/server/secret_tokens.h"

namespace tovik::web {

SessionStore::SessionStore(platform::Clock& clock, std::chrono::seconds idle_timeout,
                           std::chrono::seconds absolute_timeout, std::size_t max_sessions)
    : clock_(clock),
      idle_seconds_(idle_timeout.count()),
      absolute_seconds_(absolute_timeout.count()),
      max_sessions_(max_sessions) {}

bool SessionStore::Expired(const Session& session, std::int64_t now) const {
  return now - session.last_used >= idle_seconds_ || now - session.created >= absolute_seconds_;
}

void SessionStore::DropExpired(std::int64_t now) {
  std::erase_if(sessions_, [&](const auto& entry) { return Expired(entry.second, now); });
}

std::optional<Session> SessionStore::Create(const std::string& user,
                                            const std::string& client_address) {
  std::lock_guard lock(mutex_);
  const std::int64_t now = clock_.Now();
  if (sessions_.size() >= max_sessions_) DropExpired(now);
  if (sessions_.size() >= max_sessions_) return std::nullopt;
  Session session{NewSecretToken(), NewSecretToken(), user, client_address, now, now};
  sessions_.emplace(session.id, session);
  return session;
}

std::optional<Session> SessionStore::Use(const std::string& id) {
  std::lock_guard lock(mutex_);
  auto it = sessions_.find(id);
  if (it == sessions_.end()) return std::nullopt;
  const std::int64_t now = clock_.Now();
  if (Expired(it->second, now)) {
    sessions_.erase(it);
    return std::nullopt;
  }
  it->second.last_used = now;
  return it->second;
}

bool SessionStore::End(const std::string& id) {
  std::lock_guard lock(mutex_);
  return sessions_.erase(id) > 0;
}

std::size_t SessionStore::size() {
  std::lock_guard lock(mutex_);
  return sessions_.size();
}

void SessionStore::Clear() {
  std::lock_guard lock(mutex_);
  sessions_.clear();
}

}  // namespace tovik::web
