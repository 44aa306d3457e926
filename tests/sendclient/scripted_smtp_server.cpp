#include "tests/sendclient/scripted_smtp_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace sendclient_testing {
namespace {

// Bounds every wait so a broken test cannot hang.
constexpr int kWaitMs = 20000;

bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, kWaitMs) > 0;
}

void SendChunks(int fd, const std::vector<std::string>& chunks) {
  for (size_t i = 0; i < chunks.size(); ++i) {
    if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));  // separate segments
    ::send(fd, chunks[i].data(), chunks[i].size(), MSG_NOSIGNAL);
  }
}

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
  return {"500 unknown\r\n"};
}

ScriptedSmtpServer::ScriptedSmtpServer(Script script) : script_(std::move(script)) {
  if (!script_.reply) script_.reply = DefaultReply;
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::listen(listen_fd_, 1);
  socklen_t len = sizeof addr;
  ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

ScriptedSmtpServer::~ScriptedSmtpServer() {
  if (thread_.joinable()) thread_.join();
  ::close(listen_fd_);
}

std::string ScriptedSmtpServer::Received() {
  if (thread_.joinable()) thread_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

void ScriptedSmtpServer::Serve() {
  if (!Readable(listen_fd_)) return;
  int fd = ::accept(listen_fd_, nullptr, nullptr);
  if (fd < 0) return;
  Session(fd);
  ::close(fd);
}

void ScriptedSmtpServer::Session(int fd) {
  std::string pending;
  auto receive_more = [&]() {
    if (!Readable(fd)) return false;
    char buf[65536];
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return false;
    pending.append(buf, static_cast<size_t>(n));
    std::lock_guard<std::mutex> lock(mutex_);
    received_.append(buf, static_cast<size_t>(n));
    return true;
  };
  auto drain = [&]() {
    while (receive_more()) pending.clear();
  };
  if (script_.silent_from == 0) return drain();
  if (script_.close_from == 0) return;
  SendChunks(fd, script_.greeting);

  bool in_data = false;
  for (int index = 0;;) {
    std::string line;
    if (in_data) {
      size_t end, from = 0;
      while ((end = pending.find("\r\n.\r\n", from)) == std::string::npos) {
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
    std::vector<std::string> reply = script_.reply(line);
    SendChunks(fd, reply);
    if (Verb(line) == "DATA" && !reply.empty() && reply.front()[0] == '3') {
      if (script_.ignore_data) {
        // Read nothing for longer than the client waits to write, then let it go.
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        return drain();
      }
      in_data = true;
    }
    if (Verb(line) == "QUIT") return drain();
  }
}

}  // namespace sendclient_testing
