// A small HTTP/1.1 client over a raw socket (plain or TLS) for the server's tests: it
// sends exactly the bytes given and reads answers with a Content-Length.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/tcp_stream.h"

namespace web_testing {

struct RawResponse {
  int status = 0;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  std::string Header(std::string_view name) const;  // the first; empty when absent
  std::vector<std::string> Headers(std::string_view name) const;
  // The value of the cookie `name` among the Set-Cookie headers, and its attributes.
  std::string Cookie(std::string_view name) const;
  std::string CookieAttributes(std::string_view name) const;
};

// Builds a request: Host and Content-Length added, `extra` lines ("Name: value") as given.
std::string BuildRequest(std::string_view method, std::string_view target,
                         const std::vector<std::string>& extra = {}, std::string_view body = {});

// The fields as an application/x-www-form-urlencoded body (letters, digits and "-_." as
// they are, every other byte %XX).
std::string FormBody(const std::map<std::string, std::string>& fields);

// The value of <input name="NAME" value="..."> in a page; empty when absent.
std::string FormValue(std::string_view html, std::string_view name);

class HttpClient {
 public:
  // ca_file non-empty: a TLS connection checked against that certificate.
  explicit HttpClient(unsigned short port, std::string ca_file = {});
  bool Connect();
  bool Send(std::string_view bytes);
  // One whole answer; nullopt when the connection ends or `timeout_ms` passes first.
  std::optional<RawResponse> Read(int timeout_ms = 5000);
  // True when the server closes the connection within `timeout_ms`.
  bool ClosedWithin(int timeout_ms);
  // Connects, sends and reads one answer.
  std::optional<RawResponse> Exchange(std::string_view request);

 private:
  unsigned short port_;
  std::string ca_file_;
  std::unique_ptr<platform::StreamConnection> stream_;
  std::string pending_;  // bytes received beyond the last answer
};

}  // namespace web_testing
