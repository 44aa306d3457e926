// The logged-in sessions: each under a fresh random identifier, with its own form
// token, ended by logging out, by the idle time-out or by the absolute time-out. The
// number held at once is bounded. Safe to use from several threads at once.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/clock.h"

namespace tovik::web {

struct Session {
  std::string id;          // the cookie's value
  std::string csrf_token;  // required on every POST of the session
  std::string user;
  std::string client_address;  // where it logged in from, for the log
  std::int64_t created = 0;    // clock seconds
  std::int64_t last_used = 0;
  // An account holder's session: it reaches his own account's page and nothing of the
  // administrators'. Kept here, never taken from the request.
  bool account_holder = false;
};

class SessionStore {
 public:
  SessionStore(platform::Clock& clock, std::chrono::seconds idle_timeout,
               std::chrono::seconds absolute_timeout, std::size_t max_sessions);

  // A new session for `user`; nullopt when the store is full.
  std::optional<Session> Create(const std::string& user, const std::string& client_address,
                                bool account_holder = false);
  // The live session of that identifier, its idle time started again; nullopt when
  // unknown or timed out (a timed-out one is dropped).
  std::optional<Session> Use(const std::string& id);
  // Ends the session; false when there was none.
  bool End(const std::string& id);
  std::size_t size();
  // Drops every session (the server stops).
  void Clear();
  // Whether the session is live, without starting its idle time again.
  bool Live(const std::string& id);
  // Drops the sessions that timed out (called from time to time, so that what a session
  // holds is let go even when no request comes).
  void Sweep();
  // Called with the identifier of every session that ends, however it ends (after the
  // store's own lock is let go). Set before the store is used.
  void SetEndHandler(std::function<void(const std::string& id)> handler) {
    on_end_ = std::move(handler);
  }

 private:
  bool Expired(const Session& session, std::int64_t now) const;
  // The identifiers of the sessions dropped.
  std::vector<std::string> DropExpired(std::int64_t now);
  void Ended(const std::vector<std::string>& ids);

  platform::Clock& clock_;
  const std::int64_t idle_seconds_;
  const std::int64_t absolute_seconds_;
  const std::size_t max_sessions_;
  std::mutex mutex_;
  std::unordered_map<std::string, Session> sessions_;
  std::function<void(const std::string& id)> on_end_;
};

}  // namespace tovik::web
