/*
 * Parses TOML or JSON text into a StructuredValue and reduces the errors of both readers to one
 * shape: message, start offset and length. TOML can fail in two stages, while parsing and while
 * converting, and both go through from_toml_error.
 */
#include "src/structured/parse.h"

#include "src/structured/from_toml.h"

#include "lib/json/reader.h"
#include "lib/toml/parse.h"

namespace zarvo::structured {
namespace {

StructuredTextError from_toml_error(toml::Error error) {
  // An empty or reversed span gets length 0 instead of a call to length().
  const std::size_t length = error.span.end > error.span.start ? error.span.length() : 0;
  return {std::move(error.message), error.span.start, length};
}

std::expected<StructuredValue, StructuredTextError> parse_toml(std::string_view text) {
  auto document = toml::parse(text);
  if (!document) {
    return std::unexpected(from_toml_error(std::move(document.error())));
  }
  auto value = structured_from_toml(document->root());
  if (!value) {
    return std::unexpected(from_toml_error(std::move(value.error())));
  }
  return std::move(*value);
}

std::expected<StructuredValue, StructuredTextError> parse_json(std::string_view text) {
  auto value = json::parse(text);
  if (!value) {
    const json::ParseError &error = value.error();
    std::string message = error.line == 0 ? error.message : json::describe(error);
    return std::unexpected(StructuredTextError{std::move(message), error.offset, 1});
  }
  return std::move(*value);
}

} // namespace

std::expected<StructuredValue, StructuredTextError>
parse_structured_text(StructuredTextFormat format, std::string_view text) {
  // Any format other than Toml is read as JSON, so a new enumerator needs its own branch here.
  return format == StructuredTextFormat::Toml ? parse_toml(text) : parse_json(text);
}

} // namespace zarvo::structured
