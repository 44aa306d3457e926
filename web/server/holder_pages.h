// The page an account holder's session works in ("My account"), as the request rules
// hand it its requests: a GET of kAccountPath, or a POST there whose session token was
// checked. Only an account holder's session is handed to it.
#pragma once

#include "web/server/http_types.h"
#include "web/server/session_store.h"

namespace tovik::web {

inline constexpr char kAccountPath[] = "/account";

class HolderPages {
 public:
  virtual ~HolderPages() = default;
  virtual HttpResponse Handle(const Session& session, const HttpRequest& request) = 0;
};

}  // namespace tovik::web
