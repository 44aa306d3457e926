// An SMTP server on a loopback port, run on its own thread for one session, that
// answers by script and records every byte the client sends. It can also misbehave:
// fall silent, close, send garbage or an endless line, or stop reading the data.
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
  };

  explicit ScriptedSmtpServer(Script script);
  ~ScriptedSmtpServer();

  std::uint16_t port() const { return port_; }
  // Waits for the session to end (the client closed) and gives every byte received.
  std::string Received();

  static std::vector<std::string> DefaultReply(const std::string& line);

 private:
  void Serve();
  void Session(int fd);

  Script script_;
  int listen_fd_ = -1;
  std::uint16_t port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::string received_;
};

}  // namespace sendclient_testing
