/*
 * Runs one IPv4 socket through Create(), Connect(), SendAll() or Receive(), then Close(), with fd_
 * at -1 meaning there is none. Apart from the host lookup, waiting is done in poll(), and the
 * socket calls themselves are made not to block. A failed call leaves the descriptor open, so the
 * owner ends it with Close(), a new Create() or destruction.
 */
#include "platform/tcp_stream.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/tls_stream.h"

namespace platform {
namespace {

// Waits for `events` on `fd`; false on time-out or error.
bool WaitFor(int fd, short events, int timeout_ms) {
  // True means only that the next call will not block: poll() also wakes for an error or hang-up,
  // which that call then reports. A negative time-out becomes 0, since poll() would take it as no
  // limit.
  pollfd p{fd, events, 0};
  for (;;) {
    int n = ::poll(&p, 1, timeout_ms < 0 ? 0 : timeout_ms);
    if (n > 0) return true;
    if (n == 0) return false;
    if (errno != EINTR) return false;
  }
}

// The host text as a dotted IPv4 address, else the first IPv4 address of a lookup.
bool ResolveHost(const std::string& host, in_addr& out) {
  if (::inet_pton(AF_INET, host.c_str(), &out) == 1) return true;
  addrinfo hints{};
  // Create() makes an AF_INET socket, so an IPv6 result would be no use to Connect().
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* result = nullptr;
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &result) != 0 || !result) return false;
  out = reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr;
  ::freeaddrinfo(result);
  return true;
}

}  // namespace

bool StreamConnection::StartTls(TlsProblem& problem) {
  problem = {TlsFailure::Unsupported, {}};
  return false;
}

TcpStream::~TcpStream() { Close(); }

bool TcpStream::Create() {
  Close();
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  return fd_ >= 0;
}

bool TcpStream::Connect(const std::string& host, std::uint16_t port) {
  if (fd_ < 0) return false;
  in_addr address{};
  if (host.empty() || !ResolveHost(host, address)) return false;
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(port);
  target.sin_addr = address;

  // Connect without blocking so the wait can be bounded, then go back to blocking.
  int flags = ::fcntl(fd_, F_GETFL, 0);
  if (flags < 0 || ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK) < 0) return false;
  int rc = ::connect(fd_, reinterpret_cast<sockaddr*>(&target), sizeof target);
  if (rc < 0 && errno != EINPROGRESS) return false;
  if (rc < 0) {
    if (!WaitFor(fd_, POLLOUT, timeouts_.connect_ms)) return false;
    // Writable means only that the attempt has ended; SO_ERROR tells whether it succeeded.
    int error = 0;
    socklen_t len = sizeof error;
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &len) < 0 || error != 0) return false;
  }
  return ::fcntl(fd_, F_SETFL, flags) == 0;
}

bool TcpStream::SendAll(std::string_view bytes) {
  if (fd_ < 0) return false;
  while (!bytes.empty()) {
    // If 10 bytes are left and the kernel takes 4, the loop goes on with 6. The write time-out
    // applies to each wait, not to the whole call. MSG_NOSIGNAL turns a closed peer into an error
    // instead of a SIGPIPE.
    ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
        WaitFor(fd_, POLLOUT, timeouts_.write_ms))
      continue;
    return false;
  }
  return true;
}

long TcpStream::Receive(char* buffer, std::size_t size, int timeout_ms) {
  if (fd_ < 0) return -1;
  if (!WaitFor(fd_, POLLIN, timeout_ms)) return -1;
  for (;;) {
    // `size` must be above 0, or the 0 returned would read as the end of the stream. With 100
    // bytes waiting and a size of 40, the other 60 stay for the next call.
    ssize_t n = ::recv(fd_, buffer, size, MSG_DONTWAIT);
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    return -1;
  }
}

std::string TcpStream::LocalAddress() const {
  if (fd_ < 0) return {};
  sockaddr_storage local{};
  socklen_t len = sizeof local;
  if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &len) != 0) return {};
  char text[INET6_ADDRSTRLEN] = {};
  const void* address = nullptr;
  if (local.ss_family == AF_INET) {
    address = &reinterpret_cast<const sockaddr_in*>(&local)->sin_addr;
  } else if (local.ss_family == AF_INET6) {
    address = &reinterpret_cast<const sockaddr_in6*>(&local)->sin6_addr;
  }
  if (!address || !::inet_ntop(local.ss_family, address, text, sizeof text)) return {};
  return text;
}

void TcpStream::Close() {
  if (fd_ >= 0) ::close(fd_);
  // Resetting to -1 lets Close() run again, as the destructor does, without closing a reused
  // descriptor number.
  fd_ = -1;
}

}  // namespace platform
