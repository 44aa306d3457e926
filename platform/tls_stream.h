// A TCP client stream that can become a TLS session (OpenSSL): plain until StartTls(),
// which runs the handshake, checks the server's certificate against the system's
// trusted certificates (and those of an extra file) and its name against the host, and
// from then on encrypts everything sent and received. Waits are bounded as on the TCP
// stream.
#pragma once

#include <string>

#include "platform/tcp_stream.h"

struct ssl_st;
struct ssl_ctx_st;

namespace platform {

// Why a stream could not be made a TLS session.
enum class TlsFailure {
  None,
  Unsupported,    // the stream cannot do TLS
  CaFile,         // the file of extra trusted certificates cannot be used
  NotTls,         // the peer's answer is not TLS, or the handshake broke down
  Closed,         // the peer closed the connection during the handshake
  TimedOut,       // the handshake did not finish in time
  Expired,        // the peer's certificate has expired
  NotYetValid,    // the peer's certificate is not valid yet
  WrongName,      // the peer's certificate is for another name
  UnknownIssuer,  // the certificate's issuer is not trusted (a self-signed one included)
  Untrusted,      // any other reason the certificate was not accepted
};

struct TlsProblem {
  TlsFailure failure = TlsFailure::None;
  std::string detail;  // what the TLS library said, for the message
};

struct TlsSettings {
  std::string host;     // the name the certificate must carry; also sent as SNI
  std::string ca_file;  // PEM file of extra trusted certificates; empty: none
  bool verify = true;   // false: any certificate is taken (the user's explicit choice)
  int handshake_timeout_ms = 30000;
};

class TlsStream : public StreamConnection {
 public:
  TlsStream(TcpTimeouts timeouts, TlsSettings settings);
  ~TlsStream() override;
  TlsStream(const TlsStream&) = delete;
  TlsStream& operator=(const TlsStream&) = delete;

  bool Create() override;
  bool Connect(const std::string& host, std::uint16_t port) override;
  bool SendAll(std::string_view bytes) override;
  long Receive(char* buffer, std::size_t size, int timeout_ms) override;
  void Close() override;
  std::string LocalAddress() const override { return tcp_.LocalAddress(); }
  bool StartTls(TlsProblem& problem) override;

  bool secured() const { return ssl_ != nullptr; }
  // The protocol agreed ("TLSv1.3"); empty before the handshake.
  std::string protocol() const;

 private:
  bool Fail(TlsProblem& problem, TlsFailure failure, std::string detail);

  TcpStream tcp_;
  TlsSettings settings_;
  ssl_ctx_st* ctx_ = nullptr;
  ssl_st* ssl_ = nullptr;
};

// Whether `path` is a readable file holding at least one certificate; `why` says what
// is wrong otherwise.
bool CheckCaFile(const std::string& path, std::string& why);

}  // namespace platform
