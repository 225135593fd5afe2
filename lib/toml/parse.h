// Reading TOML 1.1 text into a Document.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "lib/toml/document.h"

namespace toml {

// Why a text is not a TOML document: a bare message (no line, column or key
// path) and the byte range of the fault.
struct Error {
  std::string message;
  Span span;

  friend bool operator==(const Error &, const Error &) = default;
};

// Parses `text` as a TOML 1.1 document. The text must outlive the result.
//
// Beyond TOML's own rules: integers are kept from -2^127 to 2^128 - 1
// (further out: "integer number overflowed"); a float whose written value
// is beyond the double range fails with "floating-point number overflowed";
// arrays and inline tables nest at most 128 levels deep; texts of 4 GiB or
// more are refused. A leading UTF-8 byte order mark is skipped.
std::expected<Document, Error> parse(std::string_view text);

// The error with its place for people reading a terminal:
// "TOML parse error at line L, column C: message", where L and C count from
// 1 and C counts characters of the line.
std::string describe_error(std::string_view text, const Error &error);

} // namespace toml
