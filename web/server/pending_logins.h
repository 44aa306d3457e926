// Logins waiting for their second factor: the name and password that were right are
// held here (never in the page) under a random identifier until the code comes, for a
// few minutes at most. Bounded; safe from several threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/clock.h"

namespace tovik::web {

struct PendingLogin {
  std::string name;
  std::string password;
  std::string login_token;  // the form token it was started with
};

class PendingLogins {
 public:
  static constexpr std::int64_t kLifetimeSeconds = 300;

  PendingLogins(platform::Clock& clock, std::size_t max_pending)
      : clock_(clock), max_pending_(max_pending) {}
  ~PendingLogins();

  // Its identifier; empty when too many are waiting.
  std::string Add(PendingLogin login);
  // Takes it out (each is used once); nullopt when unknown or too old.
  std::optional<PendingLogin> Take(const std::string& id);

 private:
  struct Entry {
    PendingLogin login;
    std::int64_t created;
  };
  void DropOld(std::int64_t now);

  platform::Clock& clock_;
  const std::size_t max_pending_;
  std::mutex mutex_;
  std::unordered_map<std::string, Entry> pending_;
};

// Overwrites a password before its memory is given back.
void WipeSecret(std::string& secret);

}  // namespace tovik::web
