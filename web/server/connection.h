// One connection's life (internal to the network layer): the TLS handshake, reading
// each request within the limits and its deadline, handing it to the handler thread,
// writing the answer, and closing. Included by the two starters only: it is the slow
// part to compile.
#pragma once

#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <cstdio>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "web/server/connection_start.h"
#include "web/server/response_headers.h"

namespace tovik::web {
namespace connection_detail {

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
      stream_.async_handshake(
          ssl::stream_base::server,
          [self = this->shared_from_this()](beast::error_code ec) { self->OnHandshake(ec); });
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
    http::async_read(
        stream_, buffer_, *parser_,
        [self = this->shared_from_this()](beast::error_code ec, size_t) { self->OnRead(ec); });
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
        net::post(self->stream_.get_executor(), [self, response = std::move(response)]() mutable {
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
    http::async_write(
        stream_, *message,
        [self = this->shared_from_this(), message, close](beast::error_code ec, size_t) {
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
      stream_.async_shutdown(
          [self = this->shared_from_this()](beast::error_code) { self->Tcp().close(); });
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

}  // namespace connection_detail
}  // namespace tovik::web
