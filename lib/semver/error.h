// The error of the version and requirement readers.
#pragma once

#include <string>

namespace semver {

/// Why a text is not a valid version or requirement: one line of plain
/// English, such as "expected '.' after the minor version number, found end
/// of input". It names the offending character but not its position, so it
/// can be embedded in a larger message about the text as written.
struct ParseError {
  std::string message;

  friend bool operator==(const ParseError &, const ParseError &) = default;
};

} // namespace semver
