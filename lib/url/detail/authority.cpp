/*
 * Cuts the authority off a URL using string views only, so the host and port it returns point into
 * the caller's text. It strips the credentials first, because a ':' in them would otherwise be
 * taken for the one before the port.
 */
#include "lib/url/detail/authority.h"

#include <algorithm>

namespace url::detail {

Authority take_authority(std::string_view &rest) {
  const std::size_t end = std::min(rest.find_first_of("/\\?#"), rest.size());
  std::string_view authority = rest.substr(0, end);
  rest.remove_prefix(end);

  Authority out;
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    // Every '@' before the last belongs to the credentials, encoded.
    const std::string_view credentials = authority.substr(0, at);
    const std::size_t colon = credentials.find(':');
    // A missing ':' gives npos, which is not 0, so "user" counts as a user name while ":pw" does
    // not.
    out.has_username = colon != 0 && !credentials.empty();
    out.has_password = colon != std::string_view::npos && colon + 1 < credentials.size();
    authority.remove_prefix(at + 1);
  }
  bool inside_brackets = false;
  for (std::size_t i = 0; i < authority.size(); ++i) {
    if (authority[i] == '[') {
      inside_brackets = true;
    } else if (authority[i] == ']') {
      inside_brackets = false;
    } else if (authority[i] == ':' && !inside_brackets) {
      out.host = authority.substr(0, i);
      out.port = authority.substr(i + 1);
      return out;
    }
  }
  out.host = authority;
  return out;
}

} // namespace url::detail
