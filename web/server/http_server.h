// The network side of tovik-web: listens on one address, over plain TCP or TLS, reads
// whole requests within the limits (body, header size, time to send, open connections),
// answers the ones beyond them with their status itself, and hands each whole request
// to the RequestHandler on a handler thread.
//
// Threads: a few network threads run every socket (reads, writes, TLS, time-outs) and
// never block; the handler runs on a separate pool of handler threads and answers
// through its Reply, which may also come later from another thread (a session's own
// thread, for instance), while the connection waits without holding any thread.
#pragma once

#include <memory>
#include <string>

#include "web/server/request_handler.h"
#include "web/server/server_settings.h"

namespace tovik::web {

class HttpServer {
 public:
  HttpServer(const ServerSettings& settings, RequestHandler& handler);
  ~HttpServer();  // stops it if still running
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Reads the certificate (under TLS), binds, listens and starts the threads. False,
  // with the reason in `error`, when any of that fails.
  bool Start(std::string& error);
  // The port listened on (the chosen one when the settings asked for port 0).
  unsigned short port() const;
  // Stops listening, drops every connection and joins the threads.
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tovik::web
