/*
 * Implements descriptor ownership and header editing for responses. Header names are matched
 * without regard to ASCII case, and setting one leaves a single entry of that name.
 */
#include "src/server/response.h"

#include "lib/ascii/ascii.h"

#include <algorithm>
#include <unistd.h>

namespace zarvo::server {
UniqueFd &UniqueFd::operator=(UniqueFd &&other) noexcept {
  // Without this check a self-move would close the descriptor and then keep its number.
  if (this != &other) {
    if (fd_ >= 0) {
      close(fd_);
    }
    fd_ = other.release();
  }
  return *this;
}

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) {
    close(fd_);
  }
}

const std::string *Response::header(std::string_view name) const {
  // The result points into the vector, so a later change to the headers can invalidate it.
  const auto it = std::ranges::find_if(
      headers, [&](const Header &h) { return ascii::equal_ignoring_case(h.name, name); });
  return it == headers.end() ? nullptr : &it->value;
}

void Response::set_header(std::string_view name, std::string value) {
  const auto first = std::ranges::find_if(
      headers, [&](const Header &h) { return ascii::equal_ignoring_case(h.name, name); });
  if (first == headers.end()) {
    headers.push_back({std::string(name), std::move(value)});
    return;
  }
  first->value = std::move(value);
  // Starts after the first match to keep its place: setting X in A, X, B, x leaves A, X, B.
  const auto rest = std::remove_if(first + 1, headers.end(), [&](const Header &h) {
    return ascii::equal_ignoring_case(h.name, name);
  });
  headers.erase(rest, headers.end());
}

Response empty_response(unsigned status) {
  Response response;
  response.status = status;
  return response;
}

Response with_no_store_headers(Response response) {
  response.set_header("Cache-Control", "no-store");
  response.set_header("X-Content-Type-Options", "nosniff");
  return response;
}

bool is_header_value(std::string_view value) {
  // Bytes from 0x80 up fail whether char is signed or not. An empty value passes.
  return std::ranges::all_of(value, [](char c) { return (c >= 0x20 && c < 0x7f) || c == '\t'; });
}

} // namespace zarvo::server
