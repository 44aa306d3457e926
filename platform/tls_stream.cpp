/*
 * Layers an OpenSSL client session over a TcpStream, with ssl_ as the switch: while it is null,
 * SendAll() and Receive() pass straight to tcp_, and once StartTls() succeeds they go through the
 * session. The calls run Create(), Connect(), optionally StartTls(), then traffic and Close().
 * After StartTls() the socket no longer blocks, so OpenSSL reports what it is waiting for and
 * WaitForSsl() polls for that until a deadline. The descriptor belongs to tcp_; the BIO under the
 * session only borrows it.
 */
#include "platform/tls_stream.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point deadline) {
  // The cast drops fractions, so 0.9 ms left gives 0, which WaitForSsl() takes as run out.
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits until the socket can do what OpenSSL asked for; false on time-out or error.
bool WaitForSsl(int fd, int ssl_error, Clock::time_point deadline) {
  pollfd p{fd, static_cast<short>(ssl_error == SSL_ERROR_WANT_WRITE ? POLLOUT : POLLIN), 0};
  for (;;) {
    int left = MsLeft(deadline);
    if (left <= 0) return false;
    int n = ::poll(&p, 1, left);
    if (n > 0) return true;
    if (n == 0 || errno != EINTR) return false;
  }
}

std::string LibraryError() {
  // Peeking leaves the queue as it is; Fail() empties it once the text has been made.
  unsigned long e = ERR_peek_last_error();
  if (!e) return {};
  char text[256];
  ERR_error_string_n(e, text, sizeof text);
  return text;
}

// The socket under the session, written with MSG_NOSIGNAL: a peer that has closed must
// give an error, not a SIGPIPE that ends the program.
int SocketWrite(BIO* bio, const char* data, int size) {
  int fd = static_cast<int>(reinterpret_cast<intptr_t>(BIO_get_data(bio)));
  BIO_clear_retry_flags(bio);
  ssize_t n = ::send(fd, data, static_cast<size_t>(size), MSG_NOSIGNAL);
  // The retry flag is what makes SSL_get_error() answer WANT_WRITE. Without it a full socket
  // buffer would look like a broken connection.
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
    BIO_set_retry_write(bio);
  return static_cast<int>(n);
}

int SocketRead(BIO* bio, char* data, int size) {
  int fd = static_cast<int>(reinterpret_cast<intptr_t>(BIO_get_data(bio)));
  BIO_clear_retry_flags(bio);
  ssize_t n = ::recv(fd, data, static_cast<size_t>(size), 0);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) BIO_set_retry_read(bio);
  return static_cast<int>(n);
}

// OpenSSL flushes the BIO while it shakes hands and takes 0 as failure, so flush must answer 1
// though nothing is buffered here.
long SocketControl(BIO*, int command, long, void*) { return command == BIO_CTRL_FLUSH ? 1 : 0; }

BIO* NewSocketBio(int fd) {
  // The method table is built once, on first use, and shared by every later BIO, so it must stay
  // alive as long as the program runs.
  static BIO_METHOD* method = [] {
    BIO_METHOD* m =
        BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "socket without SIGPIPE");
    BIO_meth_set_write(m, SocketWrite);
    BIO_meth_set_read(m, SocketRead);
    BIO_meth_set_ctrl(m, SocketControl);
    return m;
  }();
  BIO* bio = BIO_new(method);
  if (!bio) return nullptr;
  // The descriptor number itself is stored in the data pointer, so there is nothing to free with
  // the BIO. OpenSSL refuses to read or write until the init flag is set.
  BIO_set_data(bio, reinterpret_cast<void*>(static_cast<intptr_t>(fd)));
  BIO_set_init(bio, 1);
  return bio;
}

bool IsIpAddress(const std::string& host) {
  unsigned char buf[16];
  return ::inet_pton(AF_INET, host.c_str(), buf) == 1 ||
         ::inet_pton(AF_INET6, host.c_str(), buf) == 1;
}

// The name check is part of OpenSSL's certificate verification, so a wrong host arrives here as a
// verify result like an expired date or an unknown issuer does.
TlsFailure FromVerifyResult(long result) {
  switch (result) {
    case X509_V_ERR_CERT_HAS_EXPIRED:
      return TlsFailure::Expired;
    case X509_V_ERR_CERT_NOT_YET_VALID:
      return TlsFailure::NotYetValid;
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
      return TlsFailure::WrongName;
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
      return TlsFailure::UnknownIssuer;
    default:
      return TlsFailure::Untrusted;
  }
}

}  // namespace

TlsStream::TlsStream(TcpTimeouts timeouts, TlsSettings settings)
    : tcp_(timeouts), settings_(std::move(settings)) {}

TlsStream::~TlsStream() { Close(); }

bool TlsStream::Create() {
  // Dropping the old session and context first means a new connection starts plain and the next
  // StartTls() loads the trusted certificates again.
  Close();
  return tcp_.Create();
}

bool TlsStream::Connect(const std::string& host, std::uint16_t port) {
  return tcp_.Connect(host, port);
}

bool TlsStream::Fail(TlsProblem& problem, TlsFailure failure, std::string detail) {
  problem = {failure, std::move(detail)};
  if (ssl_) SSL_free(ssl_);
  ssl_ = nullptr;
  // `detail` was built before this call, so clearing the queue cannot lose its text. It keeps old
  // errors from being blamed on a later OpenSSL call.
  ERR_clear_error();
  return false;
}

bool TlsStream::StartTls(TlsProblem& problem) {
  int fd = tcp_.native_handle();
  if (fd < 0 || ssl_) return Fail(problem, TlsFailure::Unsupported, {});
  if (!ctx_) {
    ctx_ = SSL_CTX_new(TLS_client_method());
    if (!ctx_) return Fail(problem, TlsFailure::NotTls, LibraryError());
    SSL_CTX_set_min_proto_version(ctx_, TLS1_2_VERSION);
    // Partial writes let SendAll() advance after each piece that is taken. The moving-buffer mode
    // lets a retried write pass a different address for the same bytes.
    SSL_CTX_set_mode(ctx_, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    // The extra file adds to the system's certificates and does not replace them.
    SSL_CTX_set_default_verify_paths(ctx_);
    if (!settings_.ca_file.empty() &&
        SSL_CTX_load_verify_file(ctx_, settings_.ca_file.c_str()) != 1)
      return Fail(problem, TlsFailure::CaFile, LibraryError());
  }
  ssl_ = SSL_new(ctx_);
  if (!ssl_) return Fail(problem, TlsFailure::NotTls, LibraryError());
  const std::string& host = settings_.host;
  // SNI carries host names only, so an address is not sent.
  if (!IsIpAddress(host)) SSL_set_tlsext_host_name(ssl_, host.c_str());
  if (settings_.verify) {
    SSL_set_verify(ssl_, SSL_VERIFY_PEER, nullptr);
    // An address is matched against the certificate's IP entries and a name against its host
    // names, hence two setters. If neither can be set, the handshake is not started, as it would
    // run without a name check.
    bool named = IsIpAddress(host)
                     ? X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), host.c_str())
                     : SSL_set1_host(ssl_, host.c_str());
    if (!named) return Fail(problem, TlsFailure::WrongName, "the host name cannot be checked");
  } else {
    SSL_set_verify(ssl_, SSL_VERIFY_NONE, nullptr);
  }
  // From here the socket does not block: every wait is a bounded poll.
  int flags = ::fcntl(fd, F_GETFL, 0);
  BIO* bio = flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0 ? nullptr : NewSocketBio(fd);
  if (!bio) return Fail(problem, TlsFailure::NotTls, "the socket cannot be used");
  // The session takes over the BIO, used for both directions, and SSL_free() releases it without
  // closing the socket.
  SSL_set_bio(ssl_, bio, bio);

  // One deadline covers the whole handshake: of 30000 ms, waits that used 12000 leave 18000 for
  // the remaining round trips.
  const auto deadline = Clock::now() + std::chrono::milliseconds(settings_.handshake_timeout_ms);
  ERR_clear_error();
  for (;;) {
    int rc = SSL_connect(ssl_);
    if (rc == 1) return true;
    int error = SSL_get_error(ssl_, rc);
    if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
      if (WaitForSsl(fd, error, deadline)) continue;
      return Fail(problem, TlsFailure::TimedOut, {});
    }
    // A refused certificate also surfaces as a general handshake error, so the verify result is
    // asked first; otherwise it would be reported as NotTls. With verify off, OpenSSL may still
    // record a bad result, which is then ignored.
    long verified = SSL_get_verify_result(ssl_);
    if (settings_.verify && verified != X509_V_OK)
      return Fail(problem, FromVerifyResult(verified), X509_verify_cert_error_string(verified));
    // The end of the connection can show up as a close notice, a system error with an empty queue,
    // or a library error with its own reason; all three become Closed.
    unsigned long reason = ERR_GET_REASON(ERR_peek_error());
    if (error == SSL_ERROR_ZERO_RETURN || (error == SSL_ERROR_SYSCALL && !ERR_peek_error()) ||
        reason == SSL_R_UNEXPECTED_EOF_WHILE_READING)
      return Fail(problem, TlsFailure::Closed, {});
    return Fail(problem, TlsFailure::NotTls, LibraryError());
  }
}

bool TlsStream::SendAll(std::string_view bytes) {
  if (!ssl_) return tcp_.SendAll(bytes);
  int fd = tcp_.native_handle();
  while (!bytes.empty()) {
    size_t written = 0;
    ERR_clear_error();
    if (SSL_write_ex(ssl_, bytes.data(), bytes.size(), &written) == 1) {
      bytes.remove_prefix(written);
      continue;
    }
    // The _ex calls return 0 on failure, which is the value SSL_get_error() needs. A write may
    // have to wait for reading too, when the protocol needs a message from the peer first.
    int error = SSL_get_error(ssl_, 0);
    // The deadline is set afresh for each wait, so write_ms limits a stall and not the length of a
    // large send.
    const auto deadline = Clock::now() + std::chrono::milliseconds(tcp_.timeouts().write_ms);
    if ((error == SSL_ERROR_WANT_WRITE || error == SSL_ERROR_WANT_READ) &&
        WaitForSsl(fd, error, deadline))
      continue;
    return false;
  }
  return true;
}

long TlsStream::Receive(char* buffer, std::size_t size, int timeout_ms) {
  if (!ssl_) return tcp_.Receive(buffer, size, timeout_ms);
  int fd = tcp_.native_handle();
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
  for (;;) {
    size_t got = 0;
    ERR_clear_error();
    // Reading comes before waiting because the session may already hold decrypted bytes while the
    // socket has nothing new; a poll first could time out with data at hand.
    if (SSL_read_ex(ssl_, buffer, size, &got) == 1) return static_cast<long>(got);
    int error = SSL_get_error(ssl_, 0);
    if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
      if (WaitForSsl(fd, error, deadline)) continue;
      return -1;
    }
    if (error == SSL_ERROR_ZERO_RETURN) return 0;
    if (error == SSL_ERROR_SYSCALL && !ERR_peek_error()) return 0;  // closed without notice
    return -1;
  }
}

void TlsStream::Close() {
  if (ssl_) {
    // This has to come before tcp_.Close(), since the notice is sent through the socket.
    SSL_shutdown(ssl_);  // one close notice, not waited for
    SSL_free(ssl_);
    ssl_ = nullptr;
  }
  if (ctx_) {
    SSL_CTX_free(ctx_);
    ctx_ = nullptr;
  }
  ERR_clear_error();
  tcp_.Close();
}

std::string TlsStream::protocol() const { return ssl_ ? SSL_get_version(ssl_) : std::string(); }

bool CheckCaFile(const std::string& path, std::string& why) {
  // Opening the file first separates one that cannot be read from one without certificates, which
  // the store's loader reports alike. `why` is left untouched on success.
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fclose(f);
  } else {
    why = "cannot be read";
    return false;
  }
  X509_STORE* store = X509_STORE_new();
  bool ok = store && X509_STORE_load_file(store, path.c_str()) == 1;
  X509_STORE_free(store);
  ERR_clear_error();
  if (!ok) why = "holds no certificate in PEM form";
  return ok;
}

}  // namespace platform
