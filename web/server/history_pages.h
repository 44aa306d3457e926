// The administrators' view of the site's history, as the request rules hand it its
// requests: a GET of kHistoryPath or below it, or a POST below it whose session token
// was checked. Only an administrator's session is handed to it.
#pragma once

#include "web/server/http_types.h"
#include "web/server/session_store.h"

namespace tovik::web {

inline constexpr char kHistoryPath[] = "/history";

class HistoryPages {
 public:
  virtual ~HistoryPages() = default;
  virtual HttpResponse Handle(const Session& session, const HttpRequest& request) = 0;
};

}  // namespace tovik::web
