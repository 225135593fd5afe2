// The header of a renderer request: ":::render[" header "]" or
// ":render[" header "]". It names a renderer profile and gives options as
// name=value pairs separated by blanks, each value a TOML scalar.
#pragma once

#include "lib/toml/date_time.h"
#include "src/markdown/source_range.h"

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zarvo::markdown {

using OptionValue = std::variant<std::string, std::int64_t, double, bool, toml::DateTime>;

struct DirectiveOption {
  OptionValue value;
  SourceRange span; // the value as written, quotes included
};

struct DirectiveHeader {
  std::string profile;
  std::map<std::string, DirectiveOption, std::less<>> options; // by name bytes
};

// A directive that does not read; the analysis reports it as
// InvalidRendererRequest with the same message and span.
struct DirectiveError {
  std::string message;
  SourceRange span;

  friend bool operator==(const DirectiveError &, const DirectiveError &) = default;
};

// The position of the "]" that ends a header starting at `start` of `line`:
// the first one outside a double-quoted (with backslash escapes) or
// single-quoted string. Nothing when the line has none.
std::optional<std::size_t> find_directive_header_end(std::string_view line, std::size_t start);

// Reads a header whose text begins at `base` in the Markdown text; spans are
// offsets in that text. The first fault ends the reading.
std::expected<DirectiveHeader, DirectiveError> parse_directive_options(std::string_view header,
                                                                       std::size_t base);

} // namespace zarvo::markdown
