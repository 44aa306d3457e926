// An SMTP server on a loopback port, run on its own thread for one session, that
// answers by script and records every byte the client sends (after a TLS handshake,
// the decrypted bytes). It can also misbehave: fall silent, close, send garbage or an
// endless line, or stop reading the data; with a certificate it speaks STARTTLS or TLS
// from the first byte and can spoil the handshake.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sendclient_testing {

class ScriptedSmtpServer {
 public:
  // The reply to one command line (CR LF dropped; "." for the end of data), as the
  // chunks to send one after another; no chunks means no reply.
  using Replier = std::function<std::vector<std::string>(const std::string& line)>;

  struct Script {
    std::vector<std::string> greeting = {"220 test ready\r\n"};
    Replier reply;  // empty: DefaultReply
    // Counting the greeting as 0 and the commands from 1 (the end of data counts):
    int silent_from = -1;      // stop answering here, read on until the client closes
    int close_from = -1;       // close instead of answering here
    bool ignore_data = false;  // after the DATA reply, read nothing more

    // EHLO replies before and after TLS; empty: EHLO goes to `reply` like any command.
    std::string ehlo = "250-test greets you\r\n250-STARTTLS\r\n250 8BITMIME\r\n";
    std::string ehlo_secured = "250-test greets you\r\n250-AUTH PLAIN LOGIN\r\n250 8BITMIME\r\n";
    // The replies of an AUTH exchange: step 0 for the AUTH line, then 1, 2 ... for each
    // line the client sends while the last reply was 334. Empty: DefaultAuth.
    std::function<std::vector<std::string>(const std::string& line, int step)> auth;

    // TLS: the server's key and certificate (PEM). With them STARTTLS is answered by
    // `reply` (DefaultReply: 220) and then the handshake.
    std::string tls_key, tls_certificate;
    bool implicit_tls = false;  // the handshake comes before the greeting
    enum class TlsFault {
      None,
      Garbage,   // plain text instead of the handshake
      Close,     // closes instead of the handshake
      Silent,    // never answers the handshake
      Injected,  // a reply line sent right behind the 220 to STARTTLS, in the clear
    } tls_fault = TlsFault::None;
    int tls_max_version = 0;  // e.g. TLS1_1_VERSION: offers nothing newer; 0: any
  };

  explicit ScriptedSmtpServer(Script script);
  ~ScriptedSmtpServer();

  std::uint16_t port() const { return port_; }
  // Waits for the session to end (the client closed) and gives every byte received.
  std::string Received();
  // Whether a client connected: stops waiting for one that has not come (a session that
  // came is waited for, as by Received()).
  bool ConnectionMade();

  static std::vector<std::string> DefaultReply(const std::string& line);
  static std::vector<std::string> DefaultAuth(const std::string& line, int step);
  // Whether the session reached a TLS session (after Received()).
  bool secured() const { return secured_; }
  // The host name the client named in its handshake (SNI); empty when none.
  std::string server_name() const { return server_name_; }

 private:
  void Serve();
  void Session(int fd);

  Script script_;
  int listen_fd_ = -1;
  int wake_[2] = {-1, -1};  // written by ConnectionMade() to end the wait for a client
  bool connected_ = false;
  std::uint16_t port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::string received_;
  bool secured_ = false;
  std::string server_name_;
};

}  // namespace sendclient_testing
