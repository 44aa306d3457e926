// The headers every answer carries, and the small page of an error status; the network
// layer's own answers (413, 431, 408, 503 ...) use them too.
#pragma once

#include <string>
#include <string_view>

#include "web/server/http_types.h"

namespace tovik::web {

enum class Caching { kNever, kRevalidate };

// Content-Security-Policy, X-Content-Type-Options, Referrer-Policy, Cache-Control and,
// under TLS, Strict-Transport-Security.
void AddStandardHeaders(HttpResponse& response, bool tls, Caching caching = Caching::kNever);

// A short HTML page for `status` with the standard headers.
HttpResponse StatusPage(int status, bool tls);

// The HTML page `body` answered with `status` and the standard headers.
HttpResponse HtmlPage(int status, std::string body, bool tls);

// "Not Found" for 404 and the rest.
std::string_view StatusText(int status);

}  // namespace tovik::web
