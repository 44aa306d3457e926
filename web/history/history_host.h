// The history's pages for the administrators: GET /history (the entries newest first,
// filtered by file and by who, 50 to a page), GET /history/ID (the change's diff as
// `tovikctl history show` prints it, and its Revert form) and POST /history/ID/revert
// (the revert as `tovikctl revert` runs it, recorded under the administrator's name).
// Each request holds the site's lock while it reads or writes, waiting for it only a
// little: a handler thread is not kept while another writer works.
#pragma once

#include <string>

#include "web/server/history_pages.h"
#include "web/server/server_settings.h"
#include "web/server/web_app.h"

namespace tovik::web {

// How long a request waits for the site's lock, in seconds.
inline constexpr double kHistoryLockWait = 2;

class HistoryHost : public HistoryPages {
 public:
  HistoryHost(const ServerSettings& settings, LogSink log);
  HttpResponse Handle(const Session& session, const HttpRequest& request) override;

 private:
  HttpResponse List(const Session& session, const HttpRequest& request);
  HttpResponse Show(const Session& session, const HttpRequest& request, const std::string& id);
  HttpResponse Revert(const Session& session, const HttpRequest& request, const std::string& id);

  const std::string base_dir_;  // ends with the separator
  LogSink log_;
};

}  // namespace tovik::web
