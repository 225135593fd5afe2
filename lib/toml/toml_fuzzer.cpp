// Feeds arbitrary bytes to the TOML reader: it must accept or refuse every
// input without crashing, and every span it reports must lie in the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "lib/toml/detail/parser.h"
#include "lib/toml/toml.h"

namespace {

void check_span(toml::Span span, std::size_t size) {
  if (span.start > span.end || span.end > size)
    std::abort();
}

void walk(toml::Value value, std::size_t size, int depth) {
  check_span(value.span(), size);
  if (depth > 200)
    std::abort();
  switch (value.kind()) {
  case toml::Kind::table:
    for (const toml::Member &member : value.as_table()) {
      check_span(member.key_span, size);
      walk(member.value, size, depth + 1);
    }
    break;
  case toml::Kind::array:
    for (toml::Value element : value.as_array())
      walk(element, size, depth + 1);
    break;
  case toml::Kind::date_time:
    (void)toml::to_toml_text(value.as_date_time());
    break;
  case toml::Kind::integer:
    (void)toml::to_decimal(value.as_integer());
    break;
  default:
    break;
  }
}

} // namespace

// The parser is driven directly rather than through toml::parse: clang 14,
// which builds the fuzzers, cannot instantiate std::expected of a type with
// a non-trivial destructor. toml::parse adds only the size check below.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char *>(data), size);
  auto storage = std::make_unique<toml::detail::Storage>();
  storage->text = text;
  toml::detail::Parser parser(text, *storage);
  if (!parser.run()) {
    toml::Error error = parser.take_error();
    check_span(error.span, size);
    (void)toml::describe_error(text, error);
    return 0;
  }
  toml::Document document(std::move(storage));
  toml::Table root = document.root();
  for (const toml::Member &member : root.in_document_order()) {
    if (!root.find(member.key))
      std::abort();
  }
  walk(root.as_value(), size, 0);
  return 0;
}
