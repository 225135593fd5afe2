// escape, escape_html, escape_xml, safe, str.
#include "lib/html/escape.h"
#include "vexa/src/filters/text_filters.h"
#include "vexa/src/vm/state.h"

namespace vexa::filters {
namespace {

// The apostrophe takes XML's own entity, &apos;, where the HTML escape writes
// &#39;; the other four are the same.
void escape_xml_chars(std::string_view text, std::string &out) {
  html::append_escaped(out, text, html::Escape::Xml);
}

// Shared by escape_html and escape_xml, which pass a fixed escape function. It looks at no Safe
// mark and sets none, so text that is already escaped is escaped again: "&amp;" becomes
// "&amp;amp;".
Result escape_text(const Value &input, EscapeFn escape_fn) {
  auto text = expect_str(input);
  if (!text)
    return std::unexpected(std::move(text).error());
  std::string out;
  out.reserve(text->size() * 2);
  escape_fn(*text, out);
  return Value::from_string(out);
}

} // namespace

Result escape(const Value &input, Kwargs, const VmState &state) {
  if (auto value = expect_string(input); !value)
    return std::unexpected(std::move(value).error());
  // Returning safe strings untouched makes the filter repeatable: a second escape finds the mark
  // set by the first and changes nothing.
  if (input.string_kind() == StringKind::Safe)
    return input;
  auto escaped = escape_with(state.escape_fn, input.as_string());
  if (!escaped)
    return std::unexpected(std::move(escaped).error());
  return Value::from_string(*escaped, StringKind::Safe);
}

Result escape_html(const Value &input, Kwargs, const VmState &) {
  return escape_text(input, escape_html_chars);
}

Result escape_xml(const Value &input, Kwargs, const VmState &) {
  return escape_text(input, escape_xml_chars);
}

// A value that is not a string is printed first, because the mark belongs to strings. No character
// is escaped here; only the mark changes.
Result safe(const Value &input, Kwargs, const VmState &) {
  Value text = input.is(ValueKind::String) ? input : Value::from_string(display_value(input));
  text.set_string_kind(StringKind::Safe);
  return text;
}

// The counterpart of safe: the text stays the same but loses its Safe mark, so a later escape acts
// on it again.
Result str(const Value &input, Kwargs, const VmState &) {
  Value text = input.is(ValueKind::String) ? input : Value::from_string(display_value(input));
  text.set_string_kind(StringKind::Normal);
  return text;
}

} // namespace vexa::filters
