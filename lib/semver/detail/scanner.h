// The character-level reading shared by the version and requirement parsers.
#pragma once

#include "lib/semver/error.h"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace semver::detail {

/// A read position in a text, with the small look-ahead the grammars need.
class Scanner {
public:
  explicit Scanner(std::string_view text) : text_(text) {}

  bool at_end() const { return pos_ == text_.size(); }
  /// The next byte, or '\0' at the end.
  char peek() const { return at_end() ? '\0' : text_[pos_]; }
  /// Consumes `c` when it is next.
  bool accept(char c);
  /// Consumes `s` when the text continues with it.
  bool accept(std::string_view s);
  void advance() { ++pos_; }
  /// Skips ASCII spaces and tabs.
  void skip_spaces();
  /// Names what comes next for a message: "end of input", "'x'", "U+00E9".
  std::string describe_next() const;

private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

/// The pre-release part (after '-') or the build metadata (after '+').
enum class IdentifierKind { prerelease, build };

/// The error "<prefix>, found <what comes next>".
ParseError found(const Scanner &scanner, std::string_view prefix);

/// Reads a SemVer numeric identifier (digits, no leading zero, at most
/// 2^64 - 1). `what` names it in errors, e.g. "minor version number".
std::expected<std::uint64_t, ParseError> read_number(Scanner &scanner, std::string_view what);

/// Reads the dot-separated identifiers that follow '-' or '+', stopping at
/// the first byte that is neither an identifier character nor '.'. Refuses
/// empty identifiers and leading zeros in numeric pre-release identifiers.
std::expected<std::string, ParseError> read_identifiers(Scanner &scanner, IdentifierKind kind);

} // namespace semver::detail
