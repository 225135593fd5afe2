/*
 * Connects a blocking TCP socket to the loopback address and reads it through one buffer,
 * `pending_`. read_until only appends to that buffer, while response cuts one head and one body
 * off its front, so bytes that arrive beyond a response stay for the next call.
 */
#include "src/server/testing/http_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zarvo::server::testing {

Client::Client(std::uint16_t port) : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  connected_ = connect(fd_.get(), reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
}

bool Client::send(std::string_view text) {
  return ::send(fd_.get(), text.data(), text.size(), MSG_NOSIGNAL) ==
         static_cast<ssize_t>(text.size());
}

bool Client::read_until(std::string_view marker) {
  while (pending_.find(marker) == std::string::npos) {
    char buffer[8192];
    const ssize_t got = recv(fd_.get(), buffer, sizeof buffer, 0);
    if (got <= 0) {
      return false;
    }
    pending_.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

std::pair<std::string, std::string> Client::response(bool head_request) {
  if (!read_until("\r\n\r\n")) {
    return {"(no response) " + pending_, ""};
  }
  // The 4 keeps the blank line with the head, so the body starts at the front of what is left.
  const std::size_t end = pending_.find("\r\n\r\n") + 4;
  std::string head = pending_.substr(0, end);
  pending_.erase(0, end);
  std::size_t length = 0;
  // The name is matched by exact case, and 16 is its length with the colon and space. Without it
  // the length stays 0 and the body is empty.
  if (const std::size_t at = head.find("Content-Length: "); at != std::string::npos) {
    length = std::stoul(head.substr(at + 16));
  }
  if (head_request) {
    return {head, ""};
  }
  // Part of the body may have come with the head. A peer that closes early leaves a short body,
  // not an error.
  while (pending_.size() < length) {
    char buffer[8192];
    const ssize_t got = recv(fd_.get(), buffer, sizeof buffer, 0);
    if (got <= 0) {
      break;
    }
    pending_.append(buffer, static_cast<std::size_t>(got));
  }
  std::string body = pending_.substr(0, length);
  pending_.erase(0, length);
  return {head, body};
}

} // namespace zarvo::server::testing
