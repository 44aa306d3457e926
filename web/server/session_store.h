// The logged-in sessions: each under a fresh random identifier, with its own form
// token, ended by logging out, by the idle time-out or by the absolute time-out. The
// number held at once is bounded. Safe to use from several threads at once.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/clock.h"

namespace tovik::web {

struct Session {
  std::string id;          // the cookie's value
  std::string csrf_token;  // required on every POST of the session
  std::string user;
  std::string client_address;  // where it logged in from, for the log
  std::int64_t created = 0;    // clock seconds
  std::int64_t last_used = 0;
};

class SessionStore {
 public:
  SessionStore(platform::Clock& clock, std::chrono::seconds idle_timeout,
               std::chrono::seconds absolute_timeout, std::size_t max_sessions);

  // A new session for `user`; nullopt when the store is full.
  std::optional<Session> Create(const std::string& user, const std::string& client_address);
  // The live session of that identifier, its idle time started again; nullopt when
  // unknown or timed out (a timed-out one is dropped).
  std::optional<Session> Use(const std::string& id);
  // Ends the session; false when there was none.
  bool End(const std::string& id);
  std::size_t size();
  // Drops every session (the server stops).
  void Clear();

 private:
  bool Expired(const Session& session, std::int64_t now) const;
  void DropExpired(std::int64_t now);

  platform::Clock& clock_;
  const std::int64_t idle_seconds_;
  const std::int64_t absolute_seconds_;
  const std::size_t max_sessions_;
  std::mutex mutex_;
  std::unordered_map<std::string, Session> sessions_;
};

}  // namespace tovik::web
