/*
 * Runs a connection over bare TCP; the shared_ptr made here is temporary, so the connection
 * outlives Start() only through references taken elsewhere.
 */
#include "web/server/connection.h"

namespace tovik::web {

void StartPlainConnection(ServerCore& core, bool over_limit, std::string peer,
                          boost::asio::ip::tcp::socket socket) {
  using namespace connection_detail;
  std::make_shared<Connection<beast::tcp_stream>>(core, over_limit, std::move(peer),
                                                  std::move(socket))
      ->Start();
}

}  // namespace tovik::web
