/*
 * Wraps a socket in a shared Connection over TLS and starts it at once; no pointer to it stays
 * here.
 */
#include "web/server/connection.h"

namespace tovik::web {

void StartTlsConnection(ServerCore& core, bool over_limit, std::string peer,
                        boost::asio::ip::tcp::socket socket, boost::asio::ssl::context& tls) {
  using namespace connection_detail;
  std::make_shared<Connection<TlsStream>>(core, over_limit, std::move(peer), std::move(socket), tls)
      ->Start();
}

}  // namespace tovik::web
