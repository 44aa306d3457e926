/*
 * Holds the waiting logins in a map under one mutex. There is no timer: Add and Take each drop the
 * expired entries first, so an old one stays in memory until the next call or the destructor.
 */
#include "web/server/pending_logins.h"

#include <openssl/crypto.h>

#include "web/server/secret_tokens.h"

namespace tovik::web {

void WipeSecret(std::string& secret) {
  // Unlike a plain memset, this is not optimised away when the string is not read again.
  OPENSSL_cleanse(secret.data(), secret.size());
  secret.clear();
}

PendingLogins::~PendingLogins() {
  for (auto& [id, entry] : pending_) WipeSecret(entry.login.password);
}

// The caller holds mutex_. A login created at 1000 is kept at 1299 and dropped at 1300.
void PendingLogins::DropOld(std::int64_t now) {
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (now - it->second.created >= kLifetimeSeconds) {
      WipeSecret(it->second.login.password);
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
}

std::string PendingLogins::Add(PendingLogin login) {
  std::lock_guard lock(mutex_);
  const std::int64_t now = clock_.Now();
  DropOld(now);
  if (pending_.size() >= max_pending_) {
    WipeSecret(login.password);
    return {};
  }
  std::string id = NewSecretToken();
  pending_.emplace(id, Entry{std::move(login), now});
  return id;
}

std::optional<PendingLogin> PendingLogins::Take(const std::string& id) {
  std::lock_guard lock(mutex_);
  DropOld(clock_.Now());
  auto it = pending_.find(id);
  if (it == pending_.end()) return std::nullopt;
  PendingLogin login = std::move(it->second.login);
  pending_.erase(it);
  return login;
}

}  // namespace tovik::web
