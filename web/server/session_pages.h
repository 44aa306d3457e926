// The pages a logged-in session works in (the sheet), as the request rules hand them
// their requests: a GET of the page or its view, or a POST whose session token was
// checked. They answer through `reply`, now or later, from any thread, once.
#pragma once

#include <string>

#include "web/server/http_types.h"
#include "web/server/request_handler.h"
#include "web/server/session_store.h"

namespace tovik::web {

class SessionPages {
 public:
  virtual ~SessionPages() = default;
  // `path` is "/", "/sheet", "/sheet/view" (GET) or "/sheet/event" (POST).
  virtual void Handle(const Session& session, const HttpRequest& request,
                      RequestHandler::Reply reply) = 0;
  // The session ended (logout, time-out, the server stopping): what it held goes.
  virtual void SessionEnded(const std::string& session_id) = 0;
};

}  // namespace tovik::web
