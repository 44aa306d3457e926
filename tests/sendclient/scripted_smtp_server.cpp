/*
 * Runs one SMTP session for a test client on a thread of its own. The constructor opens a
 * listening loopback port and starts Serve, which accepts a single client and hands it to Session;
 * there command lines are turned into replies by the script and sent through Connection, which
 * hides whether TLS is on. Results gather in members that the test reads after the thread is
 * joined, which Received, ConnectionMade and the destructor do.
 */
#include "tests/sendclient/scripted_smtp_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

namespace sendclient_testing {
namespace {

// Bounds every wait so a broken test cannot hang.
constexpr int kWaitMs = 20000;

bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, kWaitMs) > 0;
}

// The session's connection: the socket, or the TLS session over it once there is one.
struct Connection {
  int fd = -1;
  SSL_CTX* ctx = nullptr;
  SSL* ssl = nullptr;

  // SSL_shutdown tells the client that the stream ends on purpose. fd is left open, as Serve
  // closes it after Session has returned and this destructor has run.
  ~Connection() {
    if (ssl) {
      SSL_shutdown(ssl);
      SSL_free(ssl);
    }
    if (ctx) SSL_CTX_free(ctx);
  }

  void Send(const std::string& bytes) {
    if (ssl) {
      SSL_write(ssl, bytes.data(), static_cast<int>(bytes.size()));
    } else {
      ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }
  }

  // At most `size` bytes; <= 0 at the end, on error or after the bounded wait.
  long Receive(char* buffer, size_t size) {
    // OpenSSL may hold decrypted bytes that poll on the socket cannot show, so this branch does
    // not wait in Readable; the receive timeout set in Accept bounds it instead.
    if (ssl) return SSL_read(ssl, buffer, static_cast<int>(size));
    if (!Readable(fd)) return -1;
    return ::recv(fd, buffer, size, 0);
  }

  // The server's side of the handshake; false when the client broke it off.
  bool Accept(const std::string& key_pem, const std::string& cert_pem, int max_version) {
    ctx = SSL_CTX_new(TLS_server_method());
    if (max_version) {
      SSL_CTX_set_security_level(ctx, 0);  // old protocols are allowed to be offered
      // 0 means the lowest version the library supports, so a maximum of TLS 1.1 does not meet a
      // higher default minimum.
      SSL_CTX_set_min_proto_version(ctx, 0);
      SSL_CTX_set_max_proto_version(ctx, max_version);
    }
    BIO* bio = BIO_new_mem_buf(cert_pem.data(), static_cast<int>(cert_pem.size()));
    X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    bio = BIO_new_mem_buf(key_pem.data(), static_cast<int>(key_pem.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    SSL_CTX_use_certificate(ctx, cert);
    SSL_CTX_use_PrivateKey(ctx, key);
    X509_free(cert);
    EVP_PKEY_free(key);
    timeval wait{kWaitMs / 1000, 0};  // blocking reads, but never for ever
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    ssl = SSL_new(ctx);
    SSL_set_fd(ssl, fd);
    bool ok = SSL_accept(ssl) == 1;
    if (!ok) {
      // With ssl null again the destructor skips SSL_shutdown, which must not follow a failed
      // handshake.
      SSL_free(ssl);
      ssl = nullptr;
      ERR_clear_error();
    }
    return ok;
  }
};

void SendChunks(Connection& c, const std::vector<std::string>& chunks) {
  for (size_t i = 0; i < chunks.size(); ++i) {
    if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));  // separate segments
    c.Send(chunks[i]);
  }
}

// Upper-cases ASCII letters only (subtracting 32 turns 'a', 97, into 'A', 65), so "mail
// from:<a@x>" gives "MAIL". A line with no space or colon is taken whole, which is how "." gets
// through.
std::string Verb(const std::string& line) {
  std::string verb = line.substr(0, line.find_first_of(" :"));
  for (char& c : verb)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return verb;
}

}  // namespace

std::vector<std::string> ScriptedSmtpServer::DefaultReply(const std::string& line) {
  std::string verb = Verb(line);
  if (verb == ".") return {"250 queued\r\n"};
  if (verb == "DATA") return {"354 go ahead\r\n"};
  if (verb == "QUIT") return {"221 bye\r\n"};
  if (verb == "HELO" || verb == "MAIL" || verb == "RCPT" || verb == "RSET") return {"250 ok\r\n"};
  if (verb == "STARTTLS") return {"220 2.0.0 ready to start TLS\r\n"};
  return {"500 unknown\r\n"};
}

std::vector<std::string> ScriptedSmtpServer::DefaultAuth(const std::string& line, int step) {
  // AUTH LOGIN takes three steps: two 334 prompts, then 235. Other mechanisms are accepted at step
  // 0, whatever they carry.
  if (step == 0)
    return {line.rfind("AUTH LOGIN", 0) == 0 ? "334 VXNlcm5hbWU6\r\n" : "235 2.7.0 accepted\r\n"};
  return {step == 1 ? "334 UGFzc3dvcmQ6\r\n" : "235 2.7.0 accepted\r\n"};
}

ScriptedSmtpServer::ScriptedSmtpServer(Script script) : script_(std::move(script)) {
  // The TLS library writes to the socket without MSG_NOSIGNAL: a client that has gone
  // must not end the test program.
  ::signal(SIGPIPE, SIG_IGN);
  if (!script_.reply) script_.reply = DefaultReply;
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  // sin_port stays 0, so the system picks a free port and getsockname below tells which.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::listen(listen_fd_, 1);
  socklen_t len = sizeof addr;
  ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  ::pipe(wake_);
  // Started last, because Serve uses the socket, the pipe and the script at once. The port already
  // listens, so a client may connect before the thread runs.
  thread_ = std::thread([this] { Serve(); });
}

ScriptedSmtpServer::~ScriptedSmtpServer() {
  if (thread_.joinable()) thread_.join();
  ::close(listen_fd_);
  ::close(wake_[0]);
  ::close(wake_[1]);
}

std::string ScriptedSmtpServer::Received() {
  if (thread_.joinable()) thread_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

bool ScriptedSmtpServer::ConnectionMade() {
  ::write(wake_[1], "x", 1);
  if (thread_.joinable()) thread_.join();
  return connected_;
}

void ScriptedSmtpServer::Serve() {
  pollfd waits[2] = {{listen_fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
  // Only the listening socket is tested, so a client that is already waiting is served even when
  // the wake byte has arrived too.
  if (::poll(waits, 2, kWaitMs) <= 0 || !(waits[0].revents & POLLIN)) return;
  int fd = ::accept(listen_fd_, nullptr, nullptr);
  if (fd < 0) return;
  connected_ = true;
  Session(fd);
  ::close(fd);
}

void ScriptedSmtpServer::Session(int fd) {
  using TlsFault = Script::TlsFault;
  Connection conn{fd};
  std::string pending;
  // Bytes go to pending for parsing and to received_ for the test, so erasing from pending loses
  // no record. Handshake bytes read by SSL_accept do not pass here, but in the Garbage and Silent
  // cases the raw hello does.
  auto receive_more = [&]() {
    char buf[65536];
    long n = conn.Receive(buf, sizeof buf);
    if (n <= 0) return false;
    pending.append(buf, static_cast<size_t>(n));
    std::lock_guard<std::mutex> lock(mutex_);
    received_.append(buf, static_cast<size_t>(n));
    return true;
  };
  auto drain = [&]() {
    while (receive_more()) pending.clear();
  };
  // The handshake as the script wants it; false ends the session.
  auto handshake = [&]() {
    switch (script_.tls_fault) {
      case TlsFault::Garbage:
        receive_more();  // the client's hello
        conn.Send("this is not TLS at all\r\n");
        drain();
        return false;
      case TlsFault::Close:
        return false;
      case TlsFault::Silent:
        drain();
        return false;
      case TlsFault::None:
      case TlsFault::Injected:
        break;
    }
    if (!conn.Accept(script_.tls_key, script_.tls_certificate, script_.tls_max_version))
      return false;
    secured_ = true;
    if (const char* name = SSL_get_servername(conn.ssl, TLSEXT_NAMETYPE_host_name))
      server_name_ = name;
    return true;
  };
  if (script_.silent_from == 0) return drain();
  if (script_.close_from == 0) return;
  if (script_.implicit_tls && !handshake()) return;
  SendChunks(conn, script_.greeting);

  bool in_data = false;
  int auth_step = -1;  // inside an AUTH exchange: the step of the next line
  for (int index = 0;;) {
    std::string line;
    if (in_data) {
      size_t end, from = 0;
      while ((end = pending.find("\r\n.\r\n", from)) == std::string::npos) {
        // The terminator is 5 bytes and may be split over reads, so the last 4 are searched again:
        // "\r\n.\r" followed by "\n" is found.
        from = pending.size() < 4 ? 0 : pending.size() - 4;
        if (!receive_more()) return;
      }
      pending.erase(0, end + 5);
      line.assign(1, '.');  // the end of data
      in_data = false;
    } else {
      size_t lf;
      while ((lf = pending.find('\n')) == std::string::npos)
        if (!receive_more()) return;
      line = pending.substr(0, lf);
      pending.erase(0, lf + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
    }
    ++index;  // index counts the greeting as 0
    if (index == script_.silent_from) return drain();
    if (index == script_.close_from) return;
    std::string verb = Verb(line);
    std::vector<std::string> reply;
    if (auth_step >= 0 || verb == "AUTH") {
      int step = verb == "AUTH" && auth_step < 0 ? 0 : auth_step;
      reply = script_.auth ? script_.auth(line, step) : DefaultAuth(line, step);
      // A LOGIN exchange goes step 0, 334, step 1, 334, step 2, 235, then -1. The last chunk
      // decides and must itself start with 334 for the exchange to go on.
      auth_step = !reply.empty() && reply.back().rfind("334", 0) == 0 ? step + 1 : -1;
    } else if (verb == "EHLO" && !script_.ehlo.empty()) {
      reply = {secured_ ? script_.ehlo_secured : script_.ehlo};
    } else {
      reply = script_.reply(line);
    }
    // Added to the same chunk as the end of the 220 reply, so it precedes any handshake bytes.
    if (verb == "STARTTLS" && script_.tls_fault == TlsFault::Injected && !reply.empty())
      reply.back() += "250 injected in the clear\r\n";
    SendChunks(conn, reply);
    // Needs a 2xx reply, so a scripted 454 leaves the session in plain text. Whatever the client
    // sent behind STARTTLS is dropped unanswered.
    if (verb == "STARTTLS" && !reply.empty() && reply.front()[0] == '2' && !secured_) {
      pending.clear();
      if (!handshake()) return;
      continue;
    }
    if (verb == "DATA" && !reply.empty() && reply.front()[0] == '3') {
      if (script_.ignore_data) {
        // Read nothing for longer than the client waits to write, then let it go.
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        return drain();
      }
      in_data = true;
    }
    // Tested after the AUTH branch, so QUIT ends the session even when auth_step still takes lines
    // as login answers.
    if (verb == "QUIT") return drain();
  }
}

}  // namespace sendclient_testing
