// Splitting the authority of an http or https URL into credentials, host and
// port, the way the authority and host states of the WHATWG parser do.
#pragma once

#include <optional>
#include <string_view>

namespace url::detail {

struct Authority {
  /// Whether the credentials hold a non-empty user name or password.
  bool has_username = false;
  bool has_password = false;
  /// The host as written (percent escapes and all); empty when missing.
  std::string_view host;
  /// The text after the host's ':', when there is one.
  std::optional<std::string_view> port;
};

/// Takes the authority off the front of `rest`, which follows the scheme's
/// slashes: it runs to the first '/', '\', '?' or '#'. The credentials end
/// at the last '@'; the host at the first ':' outside brackets.
Authority take_authority(std::string_view &rest);

} // namespace url::detail
