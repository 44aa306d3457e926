// Between the listener and the connections it starts (internal to the network layer):
// what every connection shares with the server, and one starter per kind of stream,
// each in its own file so that the two slow-to-compile halves build side by side.
#pragma once

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/thread_pool.hpp>
#include <cstddef>
#include <string>

#include "web/server/request_handler.h"
#include "web/server/server_settings.h"

namespace tovik::web {

// What every connection shares with the server.
struct ServerCore {
  ServerSettings settings;
  RequestHandler& handler;
  boost::asio::thread_pool& handlers;
  std::atomic<size_t> open{0};     // connections being served
  std::atomic<size_t> refused{0};  // connections being told 503
};

// Serves one accepted connection until it ends; over_limit: only tells it 503.
void StartPlainConnection(ServerCore& core, bool over_limit, std::string peer,
                          boost::asio::ip::tcp::socket socket);
void StartTlsConnection(ServerCore& core, bool over_limit, std::string peer,
                        boost::asio::ip::tcp::socket socket, boost::asio::ssl::context& tls);

}  // namespace tovik::web
