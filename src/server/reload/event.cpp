/*
 * Reads the generation a page already shows out of a query string, and writes the event that
 * announces a newer one to the browser.
 */
#include "src/server/reload/reload.h"

#include "lib/json/writer.h"
#include "src/server/detail/decimal.h"

namespace zarvo::server {

std::optional<std::uint64_t> requested_generation(std::optional<std::string_view> query) {
  if (!query) {
    return std::nullopt;
  }
  std::string_view rest = *query;
  for (;;) {
    // Without another '&' amp is npos and substr takes all that is left, so the last piece is
    // still tested. For "a=1&generation=9" the second round parses 9.
    const std::size_t amp = rest.find('&');
    const std::string_view piece = rest.substr(0, amp);
    const std::size_t eq = piece.find('=');
    if (eq != std::string_view::npos && piece.substr(0, eq) == "generation") {
      return detail::parse_u64_decimal(piece.substr(eq + 1));
    }
    if (amp == std::string_view::npos) {
      return std::nullopt;
    }
    rest.remove_prefix(amp + 1);
  }
}

std::string reload_event(std::string_view base_path, std::uint64_t generation) {
  std::string data;
  json::Writer writer(data);
  writer.begin_object()
      .key("base_path")
      .string(base_path)
      .key("generation")
      .unsigned_integer(generation)
      .end_object();
  return "event: reload\ndata: " + data + "\n\n";
}

} // namespace zarvo::server
