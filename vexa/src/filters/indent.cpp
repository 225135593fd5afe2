// indent.
#include "vexa/src/filters/detail/escape_aware.h"
#include "vexa/src/filters/text_filters.h"
#include "vexa/src/text/utf8.h"

#include <algorithm>

namespace vexa::filters {
namespace {

// The prefix is the complete indentation of one line, already repeated and, where needed, escaped.
struct IndentOptions {
  std::string prefix;
  bool first;
  bool blank;
};

// Lines end at "\n" (one "\r" before it dropped); a final line break starts
// no empty line, so an empty text has no lines.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    // Only a "\r" directly before a "\n" belongs to the line break; one at the very end of the
    // text stays in its line.
    if (lf != std::string_view::npos && line.ends_with('\r'))
      line.remove_suffix(1);
    lines.push_back(line);
    text = lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
  }
  return lines;
}

// With a two-space prefix and both flags off, "a\n\nb" becomes "a\n\n  b": the first line and the
// empty one stay bare.
std::string indent_text(std::string_view text, const IndentOptions &options) {
  std::string out;
  out.reserve(text.size() * 2);
  const std::vector<std::string_view> lines = split_lines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0)
      out += '\n';
    // The first line obeys `first` alone, even when it is empty; `blank` matters from the second
    // line on.
    const bool indented = i == 0 ? options.first : (!lines[i].empty() || options.blank);
    if (indented)
      out += options.prefix;
    out += lines[i];
  }
  // split_lines does not report a final line break, so it is put back here. It comes out as "\n"
  // even if it was "\r\n".
  if (text.ends_with('\n'))
    out += '\n';
  return out;
}

} // namespace

Result indent(const Value &input, Kwargs kwargs, const VmState &state) {
  if (auto value = expect_string(input); !value)
    return std::unexpected(std::move(value).error());
  auto width = get_usize_kwarg(kwargs, "width");
  if (!width)
    return std::unexpected(std::move(width).error());
  auto indentation = get_string_value_kwarg(kwargs, "indentation");
  if (!indentation)
    return std::unexpected(std::move(indentation).error());
  auto first = get_bool_kwarg(kwargs, "first");
  if (!first)
    return std::unexpected(std::move(first).error());
  auto blank = get_bool_kwarg(kwargs, "blank");
  if (!blank)
    return std::unexpected(std::move(blank).error());
  const Value unit = indentation->value_or(Value::from_string(" "));
  // Characters are counted, not bytes, so one multi-byte character is accepted. The test must come
  // before escaping, which can turn one character into several.
  if (text::count_chars(unit.as_string()) != 1)
    return std::unexpected(
        make_msg_error("The `indentation` argument must contain exactly one character"));

  auto texts = detail::mode_texts(input, unit, state);
  if (!texts)
    return std::unexpected(std::move(texts).error());
  IndentOptions options{{}, first->value_or(false), blank->value_or(false)};
  // The width defaults to 4 and is capped at 1000, which bounds the prefix built for each line.
  const std::uint64_t repeat = std::min<std::uint64_t>(width->value_or(4), 1000);
  for (std::uint64_t i = 0; i < repeat; ++i)
    options.prefix += texts->argument;
  return Value::from_string(indent_text(texts->input, options), detail::mode_kind(texts->escaping));
}

} // namespace vexa::filters
