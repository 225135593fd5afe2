/*
 * Turns the raw site values into settings, or into the first failure found, which carries a
 * message and the span of the value at fault. validate_site_settings runs the three checks and
 * stores what each gives. The base path passes through unchanged, the origin is parsed and written
 * out again in the URL library's form, and the time zone is looked up by name.
 */
#include "src/config/site_settings.h"

#include "src/config/names.h"

#include <algorithm>

namespace zarvo::config {
namespace {

// The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
// pass the comparison.
bool is_ascii(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The segments between the leading and the trailing "/".
std::vector<std::string_view> inner_segments(std::string_view path) {
  std::vector<std::string_view> segments;
  // Needs a path of at least two characters, since the length would wrap around for "/".
  // "/docs//api/" leaves "docs//api", which splits into docs, an empty segment and api; "//"
  // leaves nothing, which still counts as one empty segment.
  const std::string_view inner = path.substr(1, path.size() - 2);
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = inner.find('/', start);
    // In the last round slash is npos, so the count is far too large and substr cuts it off at the
    // end of the text.
    segments.push_back(inner.substr(start, slash - start));
    if (slash == std::string_view::npos) {
      return segments;
    }
    start = slash + 1;
  }
}

} // namespace

Checked<std::string> validate_base_path(const Spanned<std::string> &base_path) {
  const std::string &path = base_path.value;
  if (path.empty() || path.front() != '/') {
    return config_failure("site.base_path must start with '/'; for example, '/docs/'",
                          base_path.span);
  }
  if (path.back() != '/') {
    return config_failure("site.base_path must end with '/'; for example, '/docs/'",
                          base_path.span);
  }
  if (!is_ascii(path)) {
    return config_failure("site.base_path must use ASCII URL-path characters; percent-encode "
                          "non-ASCII characters",
                          base_path.span);
  }
  // The root has nothing between its slashes and would be refused below for an empty segment, so
  // it returns first.
  if (path == "/") {
    return path;
  }
  const auto segments = inner_segments(path);
  for (const std::string_view segment : segments) {
    if (segment.empty() || segment == "." || segment == "..") {
      return config_failure("site.base_path must not contain empty, '.' or '..' path segments",
                            base_path.span);
    }
  }
  if (!std::ranges::all_of(segments, is_url_path_text)) {
    return config_failure("site.base_path must use URL-path characters and uppercase percent "
                          "escapes; percent-encode spaces and reserved characters",
                          base_path.span);
  }
  return path;
}

Checked<SiteOrigin> validate_origin(const Spanned<std::string> &origin) {
  auto parsed = url::parse_origin(origin.value);
  if (!parsed) {
    // A wrong scheme gets its own message; other parse errors are passed on in the parser's words.
    if (parsed.error() == url::ParseError::unsupported_scheme) {
      return config_failure("site.origin must use the http or https scheme", origin.span);
    }
    return config_failure("site.origin must be an absolute HTTP(S) origin: " +
                              std::string(url::message(parsed.error())),
                          origin.span);
  }
  if (parsed->has_username || parsed->has_password) {
    return config_failure("site.origin must not include user credentials", origin.span);
  }
  if (parsed->has_path || parsed->has_query || parsed->has_fragment) {
    return config_failure("site.origin must contain only scheme, host, and an optional port; "
                          "put a deployment path in site.base_path",
                          origin.span);
  }
  // The text must be made before the parsed URL is moved into the result.
  std::string text = url::serialize(*parsed);
  return SiteOrigin{std::move(*parsed), std::move(text)};
}

Checked<SiteTimeZone> validate_time_zone(const Spanned<std::string> &time_zone) {
  auto zone = find_time_zone(time_zone.value);
  if (!zone) {
    return config_failure("site.time_zone " + time_zone.value +
                              " is not a known IANA time-zone name",
                          time_zone.span);
  }
  return std::move(*zone);
}

Checked<SiteSettings> validate_site_settings(const RawSiteSettings &raw) {
  SiteSettings settings;
  // The base path is checked in every case, while an origin or time zone that was not written
  // leaves its optional empty.
  if (auto failure = store(settings.base_path, validate_base_path(raw.base_path))) {
    return std::unexpected(std::move(*failure));
  }
  if (raw.origin) {
    if (auto failure = store(settings.origin, validate_origin(*raw.origin))) {
      return std::unexpected(std::move(*failure));
    }
  }
  if (raw.time_zone) {
    if (auto failure = store(settings.time_zone, validate_time_zone(*raw.time_zone))) {
      return std::unexpected(std::move(*failure));
    }
  }
  return settings;
}

} // namespace zarvo::config
