// Parsing the origin of a site: an absolute http or https URL read with the
// WHATWG URL Standard's basic URL parser, without a base URL.
#pragma once

#include "lib/url/error.h"
#include "lib/url/host.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace url {

/// What the parser found in an http or https URL: the parts of its origin,
/// and whether anything beyond them was written.
struct Origin {
  /// "http" or "https", lower case.
  std::string scheme;
  Host host;
  /// The port, absent when not written or equal to the scheme's default
  /// (80 for http, 443 for https).
  std::optional<std::uint16_t> port;
  /// A non-empty user name or password. Empty credentials ("http://@host",
  /// "http://:@host") vanish in parsing and leave these false.
  bool has_username = false;
  bool has_password = false;
  /// The path is anything but "/" (after dot segments are resolved, so
  /// "http://host/./" still has the path "/").
  bool has_path = false;
  /// A query or fragment is present, even an empty one ("http://host/?").
  bool has_query = false;
  bool has_fragment = false;

  friend bool operator==(const Origin &, const Origin &) = default;
};

/// Parses `input` as the WHATWG basic URL parser does without a base:
/// leading and trailing C0 controls and spaces are dropped, tabs and
/// newlines removed, the scheme lower-cased, the host parsed with
/// parse_host(), the port checked. Texts without a scheme give
/// relative_url_without_base; any scheme but http and https gives
/// unsupported_scheme, since only those two are parsed.
std::expected<Origin, ParseError> parse_origin(std::string_view input);

/// The URL serialization of the scheme, host and port with the path "/":
/// "https://xn--bcher-kva.example/", "http://192.0.2.10:8080/". It is the
/// whole URL when there are no credentials, path, query or fragment.
std::string serialize(const Origin &origin);

} // namespace url
