/*
 * Holds both ends of live reload. The injected tag carries the page's generation in the script's
 * URL, the script copies it to the event stream's URL, and the query parser reads it back there.
 * Events then carry a base path and generation to the script, so the names in the script text and
 * in the functions must stay the same.
 */
#include "src/server/reload/reload.h"

#include "lib/html/escape.h"
#include "lib/json/writer.h"
#include "src/server/detail/decimal.h"

namespace zarvo::server {

// The view points at a literal and stays valid for the whole run. In the script,
// "/docs/__zarvo/reload.js" less 17 characters gives "/docs/", and "events" resolves to
// "/docs/__zarvo/events" without the query, which is why the generation is copied over. If the
// base moves to "/v2/", a page at "/docs/a" goes to "/v2/a".
std::string_view reload_script() {
  // The marker's length (17) is what separates the base path from the
  // script's own path; the generation travels from the script's URL to the
  // event stream so that the server can skip the generation the page shows.
  return R"js((() => {
  const script = document.currentScript;
  if (!script) {
    return;
  }
  const source = new URL(script.src, document.baseURI);
  const marker = "__zarvo/reload.js";
  const basePath = source.pathname.slice(0, source.pathname.length - marker.length);
  const events = new URL("events", source);
  if (source.searchParams.has("generation")) {
    events.searchParams.set("generation", source.searchParams.get("generation"));
  }
  const stream = new EventSource(events.href);
  stream.addEventListener("reload", (event) => {
    const nextBasePath = JSON.parse(event.data)["base_path"];
    if (nextBasePath === basePath) {
      window.location.reload();
      return;
    }
    const path = window.location.pathname;
    const rest = path.startsWith(basePath) ? path.slice(basePath.length) : "";
    window.location.assign(nextBasePath + rest + window.location.search + window.location.hash);
  });
})();
)js";
}

std::optional<std::uint64_t> requested_generation(std::optional<std::string_view> query) {
  if (!query) {
    return std::nullopt;
  }
  std::string_view rest = *query;
  for (;;) {
    const std::size_t amp = rest.find('&');
    const std::string_view piece = rest.substr(0, amp);
    const std::size_t eq = piece.find('=');
    // Only the first '=' splits a piece, so "x=generation=5" is named x and is passed over.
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
  // The empty line ends the event. One data line is enough because JSON writes a line feed inside
  // a string as an escape.
  return "event: reload\ndata: " + data + "\n\n";
}

std::string inject_reload_script(std::string_view document, std::string_view base_path,
                                 std::uint64_t generation) {
  const std::string url = std::string(base_path) + std::string(reload_script_path) +
                          "?generation=" + std::to_string(generation);
  std::string tag = "<script defer src=\"";
  // A quote in the base path would otherwise end the src attribute early.
  html::append_escaped(tag, url, html::Escape::Attribute);
  tag += "\"></script>";
  const std::size_t at = std::min(document.find("</head>"), document.size());
  std::string out;
  out.reserve(document.size() + tag.size());
  out.append(document.substr(0, at));
  out.append(tag);
  out.append(document.substr(at));
  return out;
}

} // namespace zarvo::server
