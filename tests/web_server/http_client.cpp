/*
 * Sends requests over a socket and takes the answers apart, with helpers to build requests and
 * form bodies and to find cookies and hidden fields. Exchange runs Connect, Send and Read in turn;
 * tests can also call them singly to keep a connection open or send a request in pieces. Received
 * bytes gather in pending_, from which Read cuts one answer at a time.
 */
#include "tests/web_server/http_client.h"

#include <cctype>
#include <chrono>
#include <cstdio>

#include "platform/ascii_case.h"
#include "platform/tls_stream.h"

namespace web_testing {

std::string RawResponse::Header(std::string_view name) const {
  for (const auto& [n, v] : headers)
    if (platform::EqualsIgnoringCase(n, name)) return v;
  return {};
}

std::vector<std::string> RawResponse::Headers(std::string_view name) const {
  std::vector<std::string> found;
  for (const auto& [n, v] : headers)
    if (platform::EqualsIgnoringCase(n, name)) found.push_back(v);
  return found;
}

std::string RawResponse::Cookie(std::string_view name) const {
  for (const std::string& line : Headers("Set-Cookie")) {
    std::string prefix = std::string(name) + "=";
    // For "sid=abc; Path=/" the value starts at 4 and the semicolon is at 7, so 3 characters are
    // taken. Without a semicolon the count is huge and substr stops at the end of the line.
    if (line.rfind(prefix, 0) == 0)
      return line.substr(prefix.size(), line.find(';') - prefix.size());
  }
  return {};
}

// The result begins with the first semicolon, as in "; Path=/"; it is empty when the cookie is
// absent or has no attributes.
std::string RawResponse::CookieAttributes(std::string_view name) const {
  for (const std::string& line : Headers("Set-Cookie"))
    if (line.rfind(std::string(name) + "=", 0) == 0)
      return line.find(';') == std::string::npos ? std::string() : line.substr(line.find(';'));
  return {};
}

std::string BuildRequest(std::string_view method, std::string_view target,
                         const std::vector<std::string>& extra, std::string_view body) {
  std::string request =
      std::string(method) + " " + std::string(target) + " HTTP/1.1\r\nHost: test\r\n";
  for (const std::string& line : extra) request += line + "\r\n";
  // A POST without a body still announces a length of 0.
  if (!body.empty() || method == "POST")
    request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  request += "\r\n";
  request += body;
  return request;
}

// Finds the field only when value follows name directly, and returns the text as it stands in the
// HTML, with references not decoded.
std::string FormValue(std::string_view html, std::string_view name) {
  std::string key = "name=\"" + std::string(name) + "\" value=\"";
  size_t at = html.find(key);
  if (at == std::string_view::npos) return {};
  at += key.size();
  return std::string(html.substr(at, html.find('"', at) - at));
}

HttpClient::HttpClient(unsigned short port, std::string ca_file)
    : port_(port), ca_file_(std::move(ca_file)) {}

// Replaces any earlier stream. The TLS handshake comes last, as it needs the connected socket.
bool HttpClient::Connect() {
  platform::TcpTimeouts timeouts{5000, 5000};
  if (ca_file_.empty()) {
    stream_ = std::make_unique<platform::TcpStream>(timeouts);
  } else {
    platform::TlsSettings tls;
    tls.host = "127.0.0.1";
    tls.ca_file = ca_file_;
    tls.handshake_timeout_ms = 5000;
    stream_ = std::make_unique<platform::TlsStream>(timeouts, tls);
  }
  if (!stream_->Create() || !stream_->Connect("127.0.0.1", port_)) return false;
  if (!ca_file_.empty()) {
    platform::TlsProblem problem;
    if (!stream_->StartTls(problem)) return false;
  }
  return true;
}

bool HttpClient::Send(std::string_view bytes) { return stream_ && stream_->SendAll(bytes); }

// The time-out covers the whole answer, not each receive. After a time-out, the bytes already
// received stay in pending_, so a later call can go on from there.
std::optional<RawResponse> HttpClient::Read(int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  auto receive_more = [&] {
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    deadline - std::chrono::steady_clock::now())
                                    .count());
    if (left <= 0) return false;
    char buffer[16384];
    long n = stream_->Receive(buffer, sizeof buffer, left);
    if (n <= 0) return false;
    pending_.append(buffer, static_cast<size_t>(n));
    return true;
  };
  size_t header_end;
  while ((header_end = pending_.find("\r\n\r\n")) == std::string::npos)
    if (!receive_more()) return std::nullopt;
  RawResponse response;
  std::string_view head(pending_.data(), header_end);
  size_t line_end = head.find("\r\n");
  std::string_view status_line = head.substr(0, line_end);
  // "HTTP/1.1 200" is the shortest line accepted: 9 characters up to the status, then its 3
  // digits.
  if (status_line.size() < 12) return std::nullopt;
  response.status = std::stoi(std::string(status_line.substr(9, 3)));
  // Without a Content-Length the body is taken as empty.
  size_t length = 0;
  // The blank line is not part of `head`, so the last header has no line end after it, and that
  // ends the loop.
  while (line_end != std::string_view::npos) {
    size_t start = line_end + 2;
    line_end = head.find("\r\n", start);
    std::string_view line = head.substr(
        start, line_end == std::string_view::npos ? std::string_view::npos : line_end - start);
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string name(line.substr(0, colon));
    std::string value(line.substr(colon + 1));
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    if (platform::EqualsIgnoringCase(name, "Content-Length")) length = std::stoul(value);
    response.headers.emplace_back(std::move(name), std::move(value));
  }
  const size_t body_start = header_end + 4;
  while (pending_.size() < body_start + length)
    if (!receive_more()) return std::nullopt;
  response.body = pending_.substr(body_start, length);
  // Removes this answer only; bytes of the next one stay for the next Read.
  pending_.erase(0, body_start + length);
  return response;
}

// Needs a connection made before. Bytes that still arrive are thrown away while it waits for the
// end.
bool HttpClient::ClosedWithin(int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  char buffer[4096];
  for (;;) {
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    deadline - std::chrono::steady_clock::now())
                                    .count());
    if (left <= 0) return false;
    long n = stream_->Receive(buffer, sizeof buffer, left);
    if (n == 0) return true;
    // A negative result may be an error or the time-out; before the deadline it is taken as an
    // error.
    if (n < 0) return std::chrono::steady_clock::now() < deadline;  // reset: closed too
  }
}

std::optional<RawResponse> HttpClient::Exchange(std::string_view request) {
  if (!Connect() || !Send(request)) return std::nullopt;
  return Read();
}

// Fields go out in the map's order, sorted by name. Names are not escaped, so they must be plain;
// a space in a value becomes %20.
std::string FormBody(const std::map<std::string, std::string>& fields) {
  std::string body;
  for (const auto& [name, value] : fields) {
    if (!body.empty()) body += '&';
    body += name + '=';
    // Unsigned, because isalnum is undefined for negative values and the hex form must stay at two
    // digits.
    for (unsigned char c : value) {
      if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
        body += static_cast<char>(c);
      } else {
        char escaped[4];
        std::snprintf(escaped, sizeof escaped, "%%%02X", c);
        body += escaped;
      }
    }
  }
  return body;
}

}  // namespace web_testing
