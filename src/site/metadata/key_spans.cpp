/*
 * Finds where a key stands in the raw text of a definition, so that a message can be labelled at
 * the key. Both searches split the text into lines and hand each candidate line to one shared
 * matcher; they differ only in which lines they offer it. The first match wins, and the caller's
 * fallback is returned when there is none.
 */
#include "src/site/metadata/key_spans.h"

#include "lib/quoted_form/quoted_form.h"
#include "src/files/text_lines.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace zarvo::site {
namespace {

constexpr std::string_view white_space = " \t\r\n\f\v";

std::string_view trimmed(std::string_view line) {
  const std::size_t first = line.find_first_not_of(white_space);
  if (first == std::string_view::npos) {
    return {};
  }
  // For "  [toc]\r" the first kept byte is 2 and the last is 6, so the length is 6 + 1 - 2 = 5.
  return line.substr(first, line.find_last_not_of(white_space) + 1 - first);
}

// The key where it begins `line` after its leading white space, spelt as
// it is, in quoted form or between single quotes, with "=" after it.
std::optional<toml::Span> key_at_line_start(const files::TextLine &line, std::string_view key) {
  // A blank line gives npos, which substr would reject by throwing; capping it at the line's size
  // leaves an empty rest that matches no spelling before "=".
  const std::size_t indent = std::min(line.text.find_first_not_of(white_space), line.text.size());
  const std::string_view rest = line.text.substr(indent);
  const std::array<std::string, 3> spellings{std::string(key), quoted_form::text(key),
                                             "'" + std::string(key) + "'"};
  for (const std::string &spelling : spellings) {
    if (!rest.starts_with(spelling)) {
      continue;
    }
    // The "=" check keeps a key from matching a longer one: `title` does not match `title_x = 1`,
    // because the byte after the spelling is "_".
    const std::size_t after = std::min(rest.find_first_not_of(" \t", spelling.size()), rest.size());
    if (after < rest.size() && rest[after] == '=') {
      const auto start = static_cast<std::uint32_t>(line.offset + indent);
      return toml::Span{start, start + static_cast<std::uint32_t>(spelling.size())};
    }
  }
  return std::nullopt;
}

} // namespace

toml::Span find_table_key_span(std::string_view text, toml::Span fallback, std::string_view table,
                               std::string_view key) {
  const std::string header = "[" + std::string(table) + "]";
  const std::vector<files::TextLine> lines = files::split_lines(text);
  auto line = std::ranges::find_if(
      lines, [&](const files::TextLine &l) { return trimmed(l.text) == header; });
  if (line == lines.end()) {
    return fallback;
  }
  // The header line itself is stepped over first, as it begins with "[" and would end the loop at
  // once.
  for (++line; line != lines.end() && !trimmed(line->text).starts_with('['); ++line) {
    if (const std::optional<toml::Span> found = key_at_line_start(*line, key)) {
      return *found;
    }
  }
  return fallback;
}

toml::Span quote_field_name(std::string_view text, toml::Span fallback, std::string_view key) {
  for (const files::TextLine &line : files::split_lines(text)) {
    if (const std::optional<toml::Span> found = key_at_line_start(line, key)) {
      return *found;
    }
  }
  return fallback;
}

} // namespace zarvo::site
