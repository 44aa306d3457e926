// A blocking TCP client stream with bounded waits: connect by host text and port (the
// text is first taken as a dotted IPv4 address, else looked up), send all bytes,
// receive at most n bytes, close. Every wait has a time-out, so a silent peer can
// never hold the caller for ever.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct TcpTimeouts {
  int connect_ms = 30000;  // an expired connect is a failed connect
  int write_ms = 60000;    // a peer that stops reading for this long fails the send
};

struct TlsProblem;  // platform/tls_stream.h

// What a client needs from a stream connection; TcpStream is the real one.
class StreamConnection {
 public:
  virtual ~StreamConnection() = default;
  // Creates the socket; false when the system refuses one.
  virtual bool Create() = 0;
  virtual bool Connect(const std::string& host, std::uint16_t port) = 0;
  // Repeats partial writes until every byte is out; false on error, closed peer or
  // time-out.
  virtual bool SendAll(std::string_view bytes) = 0;
  // Waits at most `timeout_ms` for data; returns the count received (> 0), 0 at the
  // end of the stream, -1 on error or time-out.
  virtual long Receive(char* buffer, std::size_t size, int timeout_ms) = 0;
  virtual void Close() = 0;
  // The local end's address as numeric text ("192.0.2.1", "2001:db8::1"); empty when
  // not connected or not known.
  virtual std::string LocalAddress() const { return {}; }
  // Turns the connected stream into a TLS session: after it, SendAll and Receive go
  // through the session. False, with the reason in `problem`, when that fails; a plain
  // stream answers TlsFailure::Unsupported.
  virtual bool StartTls(TlsProblem& problem);
};

class TcpStream : public StreamConnection {
 public:
  explicit TcpStream(TcpTimeouts timeouts = {}) : timeouts_(timeouts) {}
  ~TcpStream() override;
  TcpStream(const TcpStream&) = delete;
  TcpStream& operator=(const TcpStream&) = delete;

  bool Create() override;
  bool Connect(const std::string& host, std::uint16_t port) override;
  bool SendAll(std::string_view bytes) override;
  long Receive(char* buffer, std::size_t size, int timeout_ms) override;
  void Close() override;
  std::string LocalAddress() const override;

  void set_timeouts(TcpTimeouts timeouts) { timeouts_ = timeouts; }
  const TcpTimeouts& timeouts() const { return timeouts_; }
  // The socket, for a layer that runs its own protocol over it; -1 when closed.
  int native_handle() const { return fd_; }

 private:
  int fd_ = -1;
  TcpTimeouts timeouts_;
};

}  // namespace platform
