// A request and an answer as the server's own code sees them: plain strings, no
// HTTP library in sight, so that the pages and the rules over them compile and test
// without the network layer.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tovik::web {

struct HttpRequest {
  std::string method;                                        // as sent: "GET", "POST" ...
  std::string target;                                        // path and query, as sent
  std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
  std::string body;
  std::string client_address;  // the peer's address as text
  bool secure = false;         // arrived over TLS

  // The first header of that name (lower case); empty when absent.
  std::string_view Header(std::string_view lower_case_name) const;
  // The target without its query.
  std::string_view Path() const;
};

struct HttpResponse {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;  // in the order sent
  std::string body;

  void Add(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
  }
  // The first header of that name (any case); empty when absent.
  std::string_view Header(std::string_view name) const;
};

}  // namespace tovik::web
