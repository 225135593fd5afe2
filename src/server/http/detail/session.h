// One accepted connection. Included only by the server's own .cpp files:
// it pulls in the networking library.
#pragma once

#include "src/server/http/router.h"

#include <boost/asio/ip/tcp.hpp>

namespace zarvo::server::http::detail {

// Serves HTTP/1.1 requests on `socket` (whose executor should be a strand)
// until the peer closes, a response asks to close, or an error occurs.
void start_session(boost::asio::ip::tcp::socket socket, SharedServerState state,
                   std::shared_ptr<const Router> router);

} // namespace zarvo::server::http::detail
