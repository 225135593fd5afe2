/*
 * Finds where a renderer request's header ends in its line, and reads the header's text into a
 * profile name and typed options. The reader takes the profile name first and then one option
 * after another, each starting where the one before ended, until the text is used up. An option's
 * value is first cut out by its quotes or by white space, and only then given to the TOML parser,
 * which decides its type. Positions are relative to the header while reading; the base offset is
 * added when a span is stored.
 */
#include "src/markdown/directive/header.h"

#include "lib/ascii/ascii.h"
#include "lib/toml/parse.h"
#include "lib/utf8/utf8.h"
#include "lib/utf8/white_space.h"

namespace zarvo::markdown {
namespace {

constexpr std::string_view kNameProfile = "renderer request must name a profile";
constexpr std::string_view kSeparated = "renderer request options must be separated by spaces";
constexpr std::string_view kNameValue = "renderer request option must use name = value";
constexpr std::string_view kScalar = "renderer request option must use a TOML scalar value";
constexpr std::string_view kRepeat = "renderer request must not repeat an option";

bool is_separator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool is_name_start(char c) {
  return ascii::is_letter(c) || c == '_';
}
bool is_name_char(char c) {
  return is_name_start(c) || ascii::is_digit(c);
}

// Returns `from` itself when no name character stands there. Digits count here, so callers test
// the first character with is_name_start to keep a name from beginning with one.
std::size_t name_end(std::string_view text, std::size_t from) {
  while (from < text.size() && is_name_char(text[from])) {
    ++from;
  }
  return from;
}

class HeaderReader {
public:
  HeaderReader(std::string_view header, std::size_t base) : header_(header), base_(base) {}

  std::expected<DirectiveHeader, DirectiveError> read();

private:
  std::unexpected<DirectiveError> fail(std::string_view message, std::size_t from,
                                       std::size_t to) const {
    return std::unexpected(DirectiveError{std::string(message), {base_ + from, base_ + to}});
  }
  // The one-byte span may lie just past the header: in "diagram alt=", which has 12 bytes, the
  // missing value is reported at 12 to 13.
  std::unexpected<DirectiveError> fail_at(std::string_view message, std::size_t at) const {
    return fail(message, at, at + 1);
  }

  std::size_t skip_separators(std::size_t from) const {
    while (from < header_.size() && is_separator(header_[from])) {
      ++from;
    }
    return from;
  }

  // The end of the value text that begins at `v`, or nothing when it is
  // unterminated or empty.
  std::optional<std::size_t> value_end(std::size_t v) const;
  std::expected<std::size_t, DirectiveError> read_option(std::size_t p, DirectiveHeader &header);

  // A view of the caller's text, which must outlive the reader. The profile and the option names
  // are copied out of it.
  std::string_view header_;
  std::size_t base_;
};

// Needs v < header_.size(), as the first byte is read unchecked; read_option makes sure of that.
// Only the extent is found here, and read_scalar judges whether the text is valid TOML.
std::optional<std::size_t> HeaderReader::value_end(std::size_t v) const {
  if (header_[v] == '"') {
    for (std::size_t i = v + 1; i < header_.size(); ++i) {
      // The byte after a backslash is passed over unseen, so an escaped quote does not end the
      // string.
      if (header_[i] == '\\') {
        ++i;
      } else if (header_[i] == '"') {
        return i + 1;
      }
    }
    return std::nullopt;
  }
  // TOML literal strings have no escapes, so the next single quote closes the value even after a
  // backslash.
  if (header_[v] == '\'') {
    const std::size_t close = header_.find('\'', v + 1);
    return close == std::string_view::npos ? std::nullopt : std::optional(close + 1);
  }
  std::size_t end = v;
  while (end < header_.size()) {
    const utf8::Decoded c = utf8::decode(header_, end);
    if (utf8::is_white_space(c.scalar)) {
      break;
    }
    end += c.length;
  }
  // The value is empty when white space directly follows the equals sign, as in "alt= x".
  return end == v ? std::nullopt : std::optional(end);
}

// Puts the text into a one-key document so that the TOML parser picks the type: 640 gives an
// integer, 1.5 a float. In w=640#px the parser takes "#px" as a comment, so the value is 640.
std::optional<OptionValue> read_scalar(std::string_view value_text) {
  const std::string document = "value = " + std::string(value_text);
  const auto parsed = toml::parse(document);
  if (!parsed) {
    return std::nullopt;
  }
  const auto value = parsed->root().get("value");
  if (!value) {
    return std::nullopt;
  }
  switch (value->kind()) {
  case toml::Kind::string:
    return OptionValue(std::string(value->as_string()));
  case toml::Kind::integer:
    // An integer that to_i64 cannot give refuses the option; it is not turned into a float.
    if (const auto i = value->as_integer().to_i64()) {
      return OptionValue(*i);
    }
    return std::nullopt;
  case toml::Kind::floating:
    return OptionValue(value->as_float());
  case toml::Kind::boolean:
    return OptionValue(value->as_boolean());
  case toml::Kind::date_time:
    return OptionValue(value->as_date_time());
  // Arrays and tables end here: they are valid TOML but not scalars.
  default:
    return std::nullopt;
  }
}

std::expected<std::size_t, DirectiveError> HeaderReader::read_option(std::size_t p,
                                                                     DirectiveHeader &header) {
  const std::size_t q = skip_separators(p);
  // The first option needs a separator too: in "diagram-x" the profile name stops at 7, and the
  // hyphen there is the fault.
  if (q == p) {
    return fail_at(kSeparated, p);
  }
  // Separators must lead to another option, so a header with a trailing blank is refused.
  if (q == header_.size()) {
    return fail_at(kNameValue, header_.size());
  }
  // The name must run straight up to the equals sign, which is why "alt = 'x'" fails. The size is
  // compared before header_[name_stop] is read, because the name may reach the header's end.
  const std::size_t name_stop = name_end(header_, q);
  if (!is_name_start(header_[q]) || name_stop == header_.size() || header_[name_stop] != '=') {
    return fail_at(kNameValue, q);
  }
  const std::size_t v = name_stop + 1;
  if (v == header_.size()) {
    return fail_at(kScalar, v);
  }
  const auto end = value_end(v);
  if (!end) {
    return fail_at(kScalar, v);
  }
  auto value = read_scalar(header_.substr(v, *end - v));
  if (!value) {
    return fail(kScalar, v, *end);
  }
  // For a repeated name try_emplace keeps the first option and reports no insertion; the reading
  // then fails with the span of the second name.
  const auto [_, inserted] =
      header.options.try_emplace(std::string(header_.substr(q, name_stop - q)),
                                 DirectiveOption{std::move(*value), {base_ + v, base_ + *end}});
  if (!inserted) {
    return fail(kRepeat, q, name_stop);
  }
  return *end;
}

std::expected<DirectiveHeader, DirectiveError> HeaderReader::read() {
  const std::size_t start = skip_separators(0);
  // The fault has no single place, so its span is the whole header: 0 to 6 for "9lives", 0 to 0
  // for an empty one.
  if (start == header_.size() || !is_name_start(header_[start])) {
    return fail(kNameProfile, 0, header_.size());
  }
  std::size_t p = name_end(header_, start);
  DirectiveHeader header{std::string(header_.substr(start, p - start)), {}};
  while (p < header_.size()) {
    auto next = read_option(p, header);
    if (!next) {
      return std::unexpected(std::move(next.error()));
    }
    // A successful read_option has passed at least a separator, a name and an equals sign, so p
    // grows on each round and the loop ends.
    p = *next;
  }
  return header;
}

} // namespace

std::optional<std::size_t> find_directive_header_end(std::string_view line, std::size_t start) {
  enum class Quote { none, double_quote, single_quote } quote = Quote::none;
  bool escaped = false;
  for (std::size_t i = start; i < line.size(); ++i) {
    const char c = line[i];
    switch (quote) {
    case Quote::none:
      if (c == '"') {
        quote = Quote::double_quote;
      } else if (c == '\'') {
        quote = Quote::single_quote;
      } else if (c == ']') {
        return i;
      }
      break;
    case Quote::double_quote:
      // A backslash escapes only when it is not escaped itself. After two backslashes in a row the
      // flag is clear again, and a quote that follows closes the string.
      if (c == '\\' && !escaped) {
        escaped = true;
      } else {
        if (c == '"' && !escaped) {
          quote = Quote::none;
        }
        escaped = false;
      }
      break;
    case Quote::single_quote:
      if (c == '\'') {
        quote = Quote::none;
      }
      break;
    }
  }
  // An unclosed quote hides the brackets after it, so "[x 'open]" has no end.
  return std::nullopt;
}

std::expected<DirectiveHeader, DirectiveError> parse_directive_options(std::string_view header,
                                                                       std::size_t base) {
  return HeaderReader(header, base).read();
}

} // namespace zarvo::markdown
