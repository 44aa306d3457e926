// What the network layer hands each whole request to. It is called on a handler
// thread, never on a network thread, so it may block (a password hash, a page waiting
// on its session); `reply` may also be kept and called later, from any thread, once.
#pragma once

#include <functional>

#include "web/server/http_types.h"

namespace tovik::web {

class RequestHandler {
 public:
  using Reply = std::function<void(HttpResponse)>;
  virtual ~RequestHandler() = default;
  virtual void Handle(HttpRequest request, Reply reply) = 0;
};

}  // namespace tovik::web
