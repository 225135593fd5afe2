// Component arguments: "key = value" pairs separated by white space, read
// by turning them into the body of a TOML inline table.
#include "src/markdown/component/detail/arguments.h"

#include "lib/ascii/ascii.h"
#include "lib/utf8/utf8.h"
#include "lib/utf8/white_space.h"

#include "lib/toml/parse.h"

#include <cmath>

namespace zarvo::markdown::component::detail {
namespace {

constexpr std::string_view kSyntax =
    "component arguments must use literal TOML scalar values, such as kind = \"warning\"";
constexpr std::string_view kKinds = "component arguments must be strings, numbers, or booleans";

bool is_word_start(char c) {
  return ascii::is_letter(c) || c == '_';
}
bool is_word_char(char c) {
  return is_word_start(c) || ascii::is_digit(c);
}

// Whether `rest` (the text from a white-space character on) begins, once
// trimmed, with a bare word followed by "=".
bool starts_next_argument(std::string_view rest) {
  rest = utf8::trim_white_space(rest);
  if (rest.empty() || !is_word_start(rest.front())) {
    return false;
  }
  std::size_t n = 1;
  while (n < rest.size() && is_word_char(rest[n])) {
    ++n;
  }
  return utf8::trim_white_space(rest.substr(n)).starts_with('=');
}

// The argument text with a comma in place of each white-space character
// that separates two arguments; quoted values are copied as they are.
std::string separate_arguments(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  char quote = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const utf8::Decoded c = utf8::decode(text, pos);
    const std::string_view bytes = text.substr(pos, c.length);
    if (quote != 0) {
      if (bytes == "\\" && pos + 1 < text.size()) {
        const std::size_t next = utf8::decode(text, pos + 1).length;
        out.append(text.substr(pos, 1 + next));
        pos += 1 + next;
        continue;
      }
      if (bytes.size() == 1 && bytes[0] == quote) {
        quote = 0;
      }
      out.append(bytes);
    } else if (bytes == "\"" || bytes == "'") {
      quote = bytes[0];
      out.append(bytes);
    } else if (utf8::is_white_space(c.scalar) && starts_next_argument(text.substr(pos))) {
      out.push_back(',');
    } else {
      out.append(bytes);
    }
    pos += c.length;
  }
  return out;
}

std::unexpected<MarkdownError> failure(std::string_view message, SourceRange header) {
  return std::unexpected(MarkdownError(ComponentFailed{header, std::string(message)}));
}

std::optional<ComponentArgumentValue> argument_value(const toml::Value &value) {
  if (value.is_string()) {
    return std::string(value.as_string());
  }
  if (value.is_boolean()) {
    return value.as_boolean();
  }
  if (value.is_float() && std::isfinite(value.as_float())) {
    return value.as_float();
  }
  if (value.is_integer()) {
    const toml::Integer n = value.as_integer();
    if (!n.negative) {
      if (const auto u = n.to_u64()) {
        return *u;
      }
    } else if (const auto i = n.to_i64()) {
      return *i;
    }
  }
  return std::nullopt;
}

} // namespace

std::expected<ComponentArguments, MarkdownError> read_component_arguments(std::string_view text,
                                                                          SourceRange header) {
  ComponentArguments arguments;
  if (text.empty()) {
    return arguments;
  }
  const std::string document = "value = { " + separate_arguments(text) + " }";
  const auto parsed = toml::parse(document);
  if (!parsed) {
    return failure(kSyntax, header);
  }
  const std::optional<toml::Value> table = parsed->root().get("value");
  if (!table || !table->is_table()) {
    return failure(kSyntax, header);
  }
  for (const toml::Member member : table->as_table()) {
    const std::optional<ComponentArgumentValue> value = argument_value(member.value);
    if (!value) {
      // An integer beyond 64 bits is a literal the reader of these
      // arguments does not take at all.
      return failure(member.value.is_integer() ? kSyntax : kKinds, header);
    }
    arguments.emplace(std::string(member.key), std::move(*value));
  }
  return arguments;
}

} // namespace zarvo::markdown::component::detail
