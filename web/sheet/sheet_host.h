// The sheets of the logged-in sessions: one SheetSession (and its thread) per session,
// made at its first request for the sheet, at most as many as the server holds
// sessions, and ended with the session (logout, time-out, the server stopping). A
// sweep from time to time ends the sheets of sessions that timed out unseen.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "web/server/server_settings.h"
#include "web/server/session_pages.h"
#include "web/server/web_app.h"
#include "web/sheet/sheet_session.h"

namespace tovik::web {

class SheetHost : public SessionPages {
 public:
  SheetHost(const ServerSettings& settings, SessionStore& sessions, LogSink log,
            std::chrono::milliseconds sweep_every = std::chrono::seconds(10));
  ~SheetHost() override;

  void Handle(const Session& session, const HttpRequest& request,
              RequestHandler::Reply reply) override;
  void SessionEnded(const std::string& session_id) override;

  // Drops the sessions that timed out, and the sheets of sessions no longer live.
  void Sweep();
  std::size_t size();

 private:
  SheetSession* SheetOf(const Session& session);

  const ServerSettings settings_;
  const std::string base_dir_;
  SessionStore& sessions_;
  LogSink log_;
  std::mutex mutex_;
  std::map<std::string, std::unique_ptr<SheetSession>> sheets_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread sweeper_;
};

// The page around the sheet's view: its title, the script and style sheet, the
// session's token, who is logged in, the "History" link and "Log out".
std::string SheetDocument(const std::string& user, const std::string& csrf_token,
                          const std::string& view_html);

}  // namespace tovik::web
