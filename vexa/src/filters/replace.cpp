// replace.
#include "lib/utf8/utf8.h"
#include "vexa/src/filters/detail/escape_aware.h"
#include "vexa/src/filters/text_filters.h"

namespace vexa::filters {
namespace {

// Non-overlapping occurrences from the left; an empty `from` matches before
// every character and at the end.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  if (from.empty()) {
    // Steps by whole characters, so `to` never lands inside a multi-byte one: "ab" with "-" gives
    // "-a-b-", and an empty text gives "-" alone.
    for (std::size_t pos = 0; pos < text.size();) {
      const std::size_t length = utf8::decode(text, pos).length;
      out += to;
      out.append(text.substr(pos, length));
      pos += length;
    }
    out += to;
    return out;
  }
  std::size_t pos = 0;
  // The search goes on behind the match in the source text, so inserted text is not searched
  // again: "aaa" with "aa" to "b" gives "ba".
  for (std::size_t found; (found = text.find(from, pos)) != std::string_view::npos;
       pos = found + from.size()) {
    out.append(text.substr(pos, found - pos));
    out += to;
  }
  out.append(text.substr(pos));
  return out;
}

} // namespace

Result replace(const Value &input, Kwargs kwargs, const VmState &state) {
  if (auto value = expect_string(input); !value)
    return std::unexpected(std::move(value).error());
  auto from = required(get_str_kwarg(kwargs, "from"), "from");
  if (!from)
    return std::unexpected(std::move(from).error());
  // Kept as a Value, not as plain text, since mode_texts takes both strings in that form.
  auto to = required(get_string_value_kwarg(kwargs, "to"), "to");
  if (!to)
    return std::unexpected(std::move(to).error());
  // From here on the texts in `texts` are used instead of `input` and `to`, and the result's kind
  // follows from the same `escaping`, so text and mark agree.
  auto texts = detail::mode_texts(input, *to, state);
  if (!texts)
    return std::unexpected(std::move(texts).error());
  return Value::from_string(replace_all(texts->input, *from, texts->argument),
                            detail::mode_kind(texts->escaping));
}

} // namespace vexa::filters
