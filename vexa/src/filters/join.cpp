// join.
#include "vexa/src/filters/collection_filters.h"
#include "vexa/src/filters/detail/escape_aware.h"

#include <algorithm>

namespace vexa::filters {
namespace {

// An element's piece in the escape-aware mode: strings by their mark,
// arrays, maps and bytes by their text escaped, the rest as they print.
std::expected<std::string, Error> escaped_piece(const Value &element, const VmState &state) {
  // Numbers and the other kinds under default are printed without escaping. Passing true to
  // mode_text escapes normal strings and leaves safe ones alone.
  switch (element.kind()) {
  case ValueKind::String:
    return detail::mode_text(element, state, true);
  case ValueKind::Array:
  case ValueKind::Map:
  case ValueKind::Bytes:
    return escape_with(state.escape_fn, display_value(element));
  default:
    return display_value(element);
  }
}

} // namespace

Result join(const Value &input, Kwargs kwargs, const VmState &state) {
  auto items = expect_array(input);
  if (!items)
    return std::unexpected(std::move(items).error());
  auto separator = get_string_value_kwarg(kwargs, "sep");
  if (!separator)
    return std::unexpected(std::move(separator).error());
  const Value sep = separator->value_or(Value::from_string(""));
  // One safe string, be it the separator or any element, switches the whole join to escaping. This
  // must be settled before the first piece is written, since a safe string may come last and
  // earlier pieces would then be unescaped.
  const bool escaping =
      state.autoescape && (detail::is_safe_string(sep) ||
                           std::any_of(items->begin(), items->end(), detail::is_safe_string));
  // The separator is prepared once and reused between elements.
  auto sep_text = detail::mode_text(sep, state, escaping);
  if (!sep_text)
    return std::unexpected(std::move(sep_text).error());
  std::string out;
  for (std::size_t i = 0; i < items->size(); ++i) {
    if (i > 0)
      out += *sep_text;
    if (!escaping) {
      (*items)[i].format(out);
      continue;
    }
    auto piece = escaped_piece((*items)[i], state);
    if (!piece)
      return std::unexpected(std::move(piece).error());
    out += *piece;
  }
  // An empty array gives an empty text, still marked Safe when a safe separator turned escaping on
  // under autoescape.
  return Value::from_string(out, detail::mode_kind(escaping));
}

} // namespace vexa::filters
