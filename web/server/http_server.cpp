// The only file that sees the HTTP and socket library: keep it that way, it is slow to
// compile.
#include "web/server/http_server.h"

#include <openssl/ssl.h>

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <cstdio>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

#include "web/server/response_headers.h"

namespace tovik::web {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

// How long a peer may take to take in an answer, and to finish after one that closes.
constexpr std::chrono::seconds kWriteTimeout{30};
constexpr std::chrono::seconds kCloseTimeout{1};
constexpr size_t kMostDrained = 1024 * 1024;

// What every connection shares with the server.
struct ServerCore {
  ServerSettings settings;
  RequestHandler& handler;
  net::thread_pool& handlers;
  std::atomic<size_t> open{0};     // connections being served
  std::atomic<size_t> refused{0};  // connections being told 503
};

template <class Stream>
class Connection : public std::enable_shared_from_this<Connection<Stream>> {
  static constexpr bool kTls = std::is_same_v<Stream, TlsStream>;

 public:
  template <class... StreamArgs>
  Connection(ServerCore& core, bool over_limit, std::string peer, StreamArgs&&... args)
      : core_(core),
        over_limit_(over_limit),
        peer_(std::move(peer)),
        stream_(std::forward<StreamArgs>(args)...),
        deadline_(stream_.get_executor()) {
    ++(over_limit_ ? core_.refused : core_.open);
  }
  ~Connection() { --(over_limit_ ? core_.refused : core_.open); }

  void Start() {
    if constexpr (kTls) {
      StartDeadline();
      stream_.async_handshake(ssl::stream_base::server,
                              [self = this->shared_from_this()](beast::error_code ec) {
                                self->OnHandshake(ec);
                              });
    } else {
      OnHandshake({});
    }
  }

 private:
  beast::tcp_stream& Tcp() { return beast::get_lowest_layer(stream_); }

  void OnHandshake(beast::error_code ec) {
    StopDeadline();
    if (ec || timed_out_) return Tcp().close();
    if (over_limit_) return Send(StatusPage(503, kTls), true);
    ReadRequest();
  }

  // One deadline for the whole of a request (or the TLS handshake): when it passes, the
  // read is cancelled, whatever trickled in so far.
  void StartDeadline() {
    timed_out_ = false;
    const unsigned generation = ++deadline_generation_;
    deadline_.expires_after(core_.settings.request_timeout);
    deadline_.async_wait([self = this->shared_from_this(), generation](beast::error_code ec) {
      if (ec || generation != self->deadline_generation_) return;
      self->timed_out_ = true;
      self->Tcp().cancel();
    });
  }
  void StopDeadline() {
    ++deadline_generation_;
    deadline_.cancel();
  }

  void ReadRequest() {
    parser_.emplace();
    parser_->body_limit(core_.settings.max_body_bytes);
    parser_->header_limit(static_cast<std::uint32_t>(core_.settings.max_header_bytes));
    Tcp().expires_never();
    StartDeadline();
    http::async_read(stream_, buffer_, *parser_,
                     [self = this->shared_from_this()](beast::error_code ec, size_t) {
                       self->OnRead(ec);
                     });
  }

  void OnRead(beast::error_code ec) {
    StopDeadline();
    if (ec && timed_out_) {
      // Silence on an idle connection just ends it; a request begun and not finished
      // in time is told so.
      if (parser_->got_some() || buffer_.size() > 0) return Send(StatusPage(408, kTls), true);
      return Tcp().close();
    }
    if (ec == http::error::body_limit) return Send(StatusPage(413, kTls), true);
    if (ec == http::error::header_limit) return Send(StatusPage(431, kTls), true);
    if (ec == http::error::end_of_stream) return Tcp().close();
    if (ec && ec.category() == http::make_error_code(http::error::bad_target).category())
      return Send(StatusPage(400, kTls), true);
    if (ec) return Tcp().close();
    Dispatch();
  }

  void Dispatch() {
    auto& message = parser_->get();
    HttpRequest request;
    request.method = std::string(message.method_string());
    request.target = std::string(message.target());
    for (const auto& field : message) {
      std::string name(field.name_string());
      for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      request.headers.emplace_back(std::move(name), std::string(field.value()));
    }
    request.body = std::move(message.body());
    request.client_address = peer_;
    request.secure = kTls;
    keep_alive_ = message.keep_alive();
    net::post(core_.handlers, [self = this->shared_from_this(),
                               request = std::move(request)]() mutable {
      auto reply = [self](HttpResponse response) {
        net::post(self->stream_.get_executor(),
                  [self, response = std::move(response)]() mutable {
                    self->Send(std::move(response), !self->keep_alive_);
                  });
      };
      try {
        self->core_.handler.Handle(std::move(request), reply);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "tovik-web: a request failed: %s\n", e.what());
        reply(StatusPage(500, kTls));
      }
    });
  }

  void Send(HttpResponse response, bool close) {
    auto message = std::make_shared<http::response<http::string_body>>();
    message->version(11);
    message->result(static_cast<unsigned>(response.status));
    for (const auto& [name, value] : response.headers) message->insert(name, value);
    message->body() = std::move(response.body);
    message->keep_alive(!close);
    message->prepare_payload();
    Tcp().expires_after(kWriteTimeout);
    http::async_write(stream_, *message,
                      [self = this->shared_from_this(), message, close](beast::error_code ec,
                                                                        size_t) {
                        if (ec) return self->Tcp().close();
                        if (close) return self->Finish();
                        self->ReadRequest();
                      });
  }

  // After an answer that ends the connection: the peer gets the time to read it before
  // the socket closes (closing with its bytes unread would reset the connection and
  // could lose the answer).
  void Finish() {
    Tcp().expires_after(kCloseTimeout);
    if constexpr (kTls) {
      stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) {
        self->Tcp().close();
      });
    } else {
      beast::error_code ignored;
      Tcp().socket().shutdown(tcp::socket::shutdown_send, ignored);
      Drain();
    }
  }

  void Drain() {
    drained_buffer_.resize(16 * 1024);
    Tcp().async_read_some(net::buffer(drained_buffer_),
                          [self = this->shared_from_this()](beast::error_code ec, size_t n) {
                            self->drained_ += n;
                            if (ec || self->drained_ > kMostDrained) return self->Tcp().close();
                            self->Drain();
                          });
  }

  ServerCore& core_;
  const bool over_limit_;
  const std::string peer_;
  Stream stream_;
  net::steady_timer deadline_;
  unsigned deadline_generation_ = 0;
  bool timed_out_ = false;
  bool keep_alive_ = false;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::vector<char> drained_buffer_;
  size_t drained_ = 0;
};

}  // namespace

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
  beast::error_code ec;
  if (s.tls()) {
    tls.emplace(ssl::context::tls_server);
    tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                     ssl::context::no_sslv3 | ssl::context::single_dh_use);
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
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.set_option(net::socket_base::reuse_address(true), ec);
  if (!ec && address.is_v6()) acceptor.set_option(net::ip::v6_only(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(net::socket_base::max_listen_connections, ec);
  if (ec) {
    error = "cannot listen on " + where + ": " + ec.message();
    return false;
  }
  port = acceptor.local_endpoint().port();
  Accept();
  running = true;
  for (int i = 0; i < std::max(1, s.network_threads); ++i) {
    threads.emplace_back([this] {
      for (;;) {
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

void HttpServer::Impl::Accept() {
  acceptor.async_accept(net::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
    if (ec == net::error::operation_aborted || !acceptor.is_open()) return;
    if (ec) {
      // Out of descriptors or the like: try again in a moment rather than spin.
      retry_timer.expires_after(std::chrono::milliseconds(100));
      retry_timer.async_wait([this](beast::error_code wait_ec) {
        if (!wait_ec) Accept();
      });
      return;
    }
    const size_t most = core.settings.max_connections;
    const bool over_limit = core.open.load() >= most;
    if (over_limit && core.refused.load() >= most) {
      beast::error_code ignored;
      socket.close(ignored);  // beyond even the bound on connections being refused
    } else {
      beast::error_code peer_ec;
      tcp::endpoint peer = socket.remote_endpoint(peer_ec);
      std::string address = peer_ec ? std::string("unknown") : peer.address().to_string();
      if (tls)
        std::make_shared<Connection<TlsStream>>(core, over_limit, std::move(address),
                                                std::move(socket), *tls)
            ->Start();
      else
        std::make_shared<Connection<beast::tcp_stream>>(core, over_limit, std::move(address),
                                                        std::move(socket))
            ->Start();
    }
    Accept();
  });
}

void HttpServer::Impl::Stop() {
  if (!running) return;
  running = false;
  net::post(acceptor.get_executor(), [this] {
    beast::error_code ignored;
    acceptor.close(ignored);
    retry_timer.cancel();
  });
  // Requests in a handler finish (a password hash ends in bounded time); those still
  // waiting for one are dropped, and so is every connection with the network threads.
  handlers.stop();
  handlers.join();
  io.stop();
  for (std::thread& thread : threads) thread.join();
  threads.clear();
}

HttpServer::HttpServer(const ServerSettings& settings, RequestHandler& handler)
    : impl_(std::make_unique<Impl>(settings, handler)) {}

HttpServer::~HttpServer() { Stop(); }

bool HttpServer::Start(std::string& error) { return impl_->Start(error); }

unsigned short HttpServer::port() const { return impl_->port; }

void HttpServer::Stop() { impl_->Stop(); }

}  // namespace tovik::web
