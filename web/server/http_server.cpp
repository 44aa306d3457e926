// The listener: binds, accepts, and starts a connection for each peer; the threads.
#include "web/server/http_server.h"

#include <openssl/ssl.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <cstdio>
#include <optional>
#include <thread>
#include <vector>

#include "web/server/connection_start.h"

namespace tovik::web {
namespace {

namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;
using error_code = boost::system::error_code;

}  // namespace

// The order of the members matters: handlers is built before core, which is given it, and io
// before the acceptor and the timer that run on it. Destruction goes the other way round, so those
// two are gone before io is.
struct HttpServer::Impl {
  Impl(const ServerSettings& settings, RequestHandler& handler)
      : handlers(static_cast<size_t>(std::max(1, settings.handler_threads))),
        core{settings, handler, handlers},
        acceptor(io),
        retry_timer(io) {}

  bool Start(std::string& error);
  void Accept();
  void Stop();

  net::thread_pool handlers;
  ServerCore core;
  std::optional<ssl::context> tls;
  net::io_context io;
  tcp::acceptor acceptor;
  net::steady_timer retry_timer;
  std::vector<std::thread> threads;
  unsigned short port = 0;
  bool running = false;
};

bool HttpServer::Impl::Start(std::string& error) {
  const ServerSettings& s = core.settings;
  error_code ec;
  if (s.tls()) {
    // Made only when TLS is configured; Accept later takes an empty tls to mean plain connections.
    tls.emplace(ssl::context::tls_server);
    tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                     ssl::context::no_sslv3 | ssl::context::single_dh_use);
    // The options above shut out SSLv2 and SSLv3 only; this raises the floor to TLS 1.2, which
    // excludes TLS 1.0 and 1.1 as well.
    SSL_CTX_set_min_proto_version(tls->native_handle(), TLS1_2_VERSION);
    tls->use_certificate_chain_file(s.tls_cert_file, ec);
    if (ec) {
      error = "cannot use the certificate " + s.tls_cert_file + ": " + ec.message();
      return false;
    }
    tls->use_private_key_file(s.tls_key_file, ssl::context::pem, ec);
    if (ec) {
      error = "cannot use the key " + s.tls_key_file + ": " + ec.message();
      return false;
    }
  }
  const std::string where = s.listen_address + ":" + std::to_string(s.listen_port);
  net::ip::address address = net::ip::make_address(s.listen_address, ec);
  if (ec) {
    error = "cannot listen on " + where + ": not a numeric address";
    return false;
  }
  tcp::endpoint endpoint(address, s.listen_port);
  // Each step runs only while ec is clear, so the message below gives the reason of the first step
  // that failed.
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.set_option(net::socket_base::reuse_address(true), ec);
  // Keeps an IPv6 listener to IPv6: listening on :: does not take IPv4 peers as well.
  if (!ec && address.is_v6()) acceptor.set_option(net::ip::v6_only(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(net::socket_base::max_listen_connections, ec);
  if (ec) {
    error = "cannot listen on " + where + ": " + ec.message();
    return false;
  }
  // Read back from the socket because with listen_port 0 the system picks the port at bind.
  port = acceptor.local_endpoint().port();
  // The first accept has to be pending before the threads start: io.run() returns at once when it
  // has no work, and the threads would end.
  Accept();
  running = true;
  for (int i = 0; i < std::max(1, s.network_threads); ++i) {
    threads.emplace_back([this] {
      for (;;) {
        // An exception thrown by a completion handler comes out of io.run(). Catching it here and
        // running again costs that one handler, not the thread; a normal return means that io was
        // stopped or ran out of work.
        try {
          io.run();
          return;
        } catch (const std::exception& e) {
          std::fprintf(stderr, "tovik-web: a connection failed: %s\n", e.what());
        }
      }
    });
  }
  return true;
}

// Keeps one accept pending at a time: each completion arms the next, at its end or through the
// retry timer. Every socket gets its own strand, so its handlers do not overlap although several
// threads run io.
void HttpServer::Impl::Accept() {
  acceptor.async_accept(net::make_strand(io), [this](error_code ec, tcp::socket socket) {
    if (ec == net::error::operation_aborted || !acceptor.is_open()) return;
    if (ec) {
      // Out of descriptors or the like: try again in a moment rather than spin.
      retry_timer.expires_after(std::chrono::milliseconds(100));
      retry_timer.async_wait([this](error_code wait_ec) {
        if (!wait_ec) Accept();
      });
      return;
    }
    // The same number bounds the served and the refused connections separately. With
    // max_connections 100, a peer arriving at 100 open and 40 refused is still started, marked
    // over_limit; at 100 open and 100 refused its socket is closed without an answer.
    const size_t most = core.settings.max_connections;
    const bool over_limit = core.open.load() >= most;
    if (over_limit && core.refused.load() >= most) {
      error_code ignored;
      socket.close(ignored);  // beyond even the bound on connections being refused
    } else {
      // Fails when the peer has already gone; the connection is still started, with "unknown" as
      // its address.
      error_code peer_ec;
      tcp::endpoint peer = socket.remote_endpoint(peer_ec);
      std::string address = peer_ec ? std::string("unknown") : peer.address().to_string();
      if (tls)
        StartTlsConnection(core, over_limit, std::move(address), std::move(socket), *tls);
      else
        StartPlainConnection(core, over_limit, std::move(address), std::move(socket));
    }
    Accept();
  });
}

// Does nothing on a second call or after a failed Start, so the destructor can call it in any
// case.
void HttpServer::Impl::Stop() {
  if (!running) return;
  running = false;
  net::post(acceptor.get_executor(), [this] {
    error_code ignored;
    acceptor.close(ignored);
    retry_timer.cancel();
  });
  // Requests in a handler finish (a password hash ends in bounded time); those still
  // waiting for one are dropped, and so is every connection with the network threads.
  handlers.stop();
  // The handler threads are joined while the network threads still run; only then is io stopped.
  handlers.join();
  // Makes io.run() return even with operations pending; without it the joins below could wait
  // forever.
  io.stop();
  for (std::thread& thread : threads) thread.join();
  threads.clear();
}

HttpServer::HttpServer(const ServerSettings& settings, RequestHandler& handler)
    : impl_(std::make_unique<Impl>(settings, handler)) {}

// Has to come before impl_ is destroyed: destroying a std::thread that was not joined ends the
// process.
HttpServer::~HttpServer() { Stop(); }

bool HttpServer::Start(std::string& error) { return impl_->Start(error); }

unsigned short HttpServer::port() const { return impl_->port; }

void HttpServer::Stop() { impl_->Stop(); }

}  // namespace tovik::web
