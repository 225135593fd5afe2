/*
 * Builds new values from text by changing case, trimming, replacing, indenting, cutting or
 * escaping it, and also counts words and picks plural endings. A failed check returns its error at
 * once through Result, so the order of checks decides which error is seen. The mark on a string is
 * treated in different ways: case and trim filters carry the input's kind over, replace and indent
 * take text and kind from mode_texts and mode_kind, and escape, safe and str set it themselves.
 * Loops that work on characters advance by the length utf8::decode reports, so they do not stop
 * inside one.
 */
#include "vexa/src/filters/text_filters.h"

#include "lib/html/escape.h"
#include "lib/utf8/utf8.h"
#include "lib/utf8/white_space.h"
#include "vexa/src/filters/detail/case_mapping.h"
#include "vexa/src/filters/detail/escape_aware.h"
#include "vexa/src/text/utf8.h"
#include "vexa/src/vm/state.h"

#include <algorithm>

namespace vexa::filters {

// upper, lower, capitalize, title.

namespace {

// A string input mapped by `map`, keeping its mark.
template <class Map> Result map_text(const Value &input, Map map) {
  // Serves only as the type check; text and kind are then read from `input`, which is known to be
  // a string from here on.
  auto value = expect_string(input);
  if (!value)
    return std::unexpected(std::move(value).error());
  return Value::from_string(map(input.as_string()), input.string_kind());
}

// ASCII controls and punctuation and every white space character end a word.
bool is_separator(char32_t c) {
  // The controls covered are 0x09 to 0x0D; others, such as 0x00 or 0x7F, count as part of a word.
  // The underscore lies in 0x5B to 0x60, so "a_b" is two words.
  if (c < 0x80)
    return (c >= 0x09 && c <= 0x0D) || c == ' ' || (c >= 0x21 && c <= 0x2F) ||
           (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E);
  return utf8::is_white_space(c);
}

std::string title_case(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Starts true so that the first letter of the text is raised with no separator before it.
  bool word_start = true;
  for (std::size_t pos = 0; pos < text.size();) {
    const utf8::Decoded d = utf8::decode(text, pos);
    if (is_separator(d.scalar)) {
      out.append(text.substr(pos, d.length));
      // An apostrophe is copied like other separators but leaves the state alone: "john's cat"
      // becomes "John's Cat", not "John'S Cat", and a leading one still lets the next letter be
      // raised.
      if (d.scalar != U'\'')
        word_start = true;
    } else {
      if (word_start)
        filters::detail::append_upper(out, d.scalar);
      else
        filters::detail::append_lower(out, d.scalar);
      word_start = false;
    }
    pos += d.length;
  }
  return out;
}

// Only the very first character is raised and all the rest is lowered: "hELLO wORLD" gives "Hello
// world". A text that starts with a space gets no capital at all.
std::string capitalized(std::string_view text) {
  if (text.empty())
    return {};
  const utf8::Decoded d = utf8::decode(text, 0);
  std::string out;
  filters::detail::append_upper(out, d.scalar);
  out += filters::detail::to_lower(text.substr(d.length));
  return out;
}

} // namespace

Result upper(const Value &input, Kwargs, const VmState &) {
  return map_text(input, filters::detail::to_upper);
}

Result lower(const Value &input, Kwargs, const VmState &) {
  return map_text(input, filters::detail::to_lower);
}

Result capitalize(const Value &input, Kwargs, const VmState &) {
  return map_text(input, capitalized);
}

Result title(const Value &input, Kwargs, const VmState &) {
  return map_text(input, title_case);
}

// trim, trim_start, trim_end.

namespace {

// Says which ends to trim, so that trim, trim_start and trim_end can share one body.
struct Sides {
  bool start;
  bool end;
};

// The pattern is removed as a whole and as often as it repeats, not as a set of characters: with
// "ab", "ababac" becomes "ac".
std::string_view trim_pattern(std::string_view text, std::string_view pattern, Sides sides) {
  // Every text starts with the empty pattern and removing it changes nothing, so the loops below
  // would never end.
  if (pattern.empty())
    return text;
  // The start goes first and the end sees only what is left: "ababa" with the pattern "aba"
  // becomes "ba", though the text also ended in the pattern.
  while (sides.start && text.starts_with(pattern))
    text.remove_prefix(pattern.size());
  while (sides.end && text.ends_with(pattern))
    text.remove_suffix(pattern.size());
  return text;
}

std::string_view trim_white_space(std::string_view text, Sides sides) {
  if (sides.start)
    text = utf8::trim_start_white_space(text);
  if (sides.end)
    text = utf8::trim_end_white_space(text);
  return text;
}

Result trim_sides(const Value &input, const Kwargs &kwargs, Sides sides) {
  auto value = expect_string(input);
  if (!value)
    return std::unexpected(std::move(value).error());
  auto pattern = get_str_kwarg(kwargs, "pat");
  if (!pattern)
    return std::unexpected(std::move(pattern).error());
  const std::string_view text = input.as_string();
  // A missing `pat` means white space, while an empty one is still a pattern and leaves the text
  // as it is.
  const std::string_view kept =
      *pattern ? trim_pattern(text, **pattern, sides) : trim_white_space(text, sides);
  return Value::from_string(kept, input.string_kind());
}

} // namespace

Result trim(const Value &input, Kwargs kwargs, const VmState &) {
  return trim_sides(input, kwargs, {true, true});
}

Result trim_start(const Value &input, Kwargs kwargs, const VmState &) {
  return trim_sides(input, kwargs, {true, false});
}

Result trim_end(const Value &input, Kwargs kwargs, const VmState &) {
  return trim_sides(input, kwargs, {false, true});
}

// replace.

namespace {

// Non-overlapping occurrences from the left; an empty `from` matches before
// every character and at the end.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  // The empty pattern needs its own loop: in the one below, `pos` would not move and the search
  // would not end. "ab" with "." gives ".a.b.".
  if (from.empty()) {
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
  // Resumes behind the match in the source, never in the output, so replacing "a" by "aa" ends
  // after one pass.
  for (std::size_t found; (found = text.find(from, pos)) != std::string_view::npos;
       pos = found + from.size()) {
    out.append(text.substr(pos, found - pos));
    out += to;
  }
  out.append(text.substr(pos));
  return out;
}

} // namespace

// Checks go input, `from`, `to`, then mode_texts, and the first failure is the one reported.
Result replace(const Value &input, Kwargs kwargs, const VmState &state) {
  if (auto value = expect_string(input); !value)
    return std::unexpected(std::move(value).error());
  auto from = required(get_str_kwarg(kwargs, "from"), "from");
  if (!from)
    return std::unexpected(std::move(from).error());
  auto to = required(get_string_value_kwarg(kwargs, "to"), "to");
  if (!to)
    return std::unexpected(std::move(to).error());
  auto texts = detail::mode_texts(input, *to, state);
  if (!texts)
    return std::unexpected(std::move(texts).error());
  // The kind comes from the same `escaping` as the two texts; the input's own kind would not
  // account for the inserted text.
  return Value::from_string(replace_all(texts->input, *from, texts->argument),
                            detail::mode_kind(texts->escaping));
}

// indent.

namespace {

struct IndentOptions {
  std::string prefix;
  bool first;
  bool blank;
};

// Lines end at "\n" (one "\r" before it dropped); a final line break starts
// no empty line, so an empty text has no lines.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  // Each turn takes one line off the front. "a\r\n\nb\n" gives "a", "", "b"; a "\r" that no "\n"
  // follows stays in its line.
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    if (lf != std::string_view::npos && line.ends_with('\r'))
      line.remove_suffix(1);
    lines.push_back(line);
    text = lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
  }
  return lines;
}

// Rebuilds the text from its lines: breaks are written between lines, and "\r\n" becomes "\n".
// With a prefix of two spaces and both flags off, "a\n\nb\n" becomes "a\n\n  b\n".
std::string indent_text(std::string_view text, const IndentOptions &options) {
  std::string out;
  out.reserve(text.size() * 2);
  const std::vector<std::string_view> lines = split_lines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0)
      out += '\n';
    // The first line follows `first` alone, even when it is empty; `blank` matters only for empty
    // lines after it.
    const bool indented = i == 0 ? options.first : (!lines[i].empty() || options.blank);
    if (indented)
      out += options.prefix;
    out += lines[i];
  }
  // split_lines reports no line after a final break, so the break has to be put back here.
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
  // Counted in characters, not bytes, so a multi-byte character is accepted while an empty string
  // or two spaces are not.
  const Value unit = indentation->value_or(Value::from_string(" "));
  if (text::count_chars(unit.as_string()) != 1)
    return std::unexpected(
        make_msg_error("The `indentation` argument must contain exactly one character"));

  auto texts = detail::mode_texts(input, unit, state);
  if (!texts)
    return std::unexpected(std::move(texts).error());
  IndentOptions options{{}, first->value_or(false), blank->value_or(false)};
  // A missing width means 4, a width of 0 gives an empty prefix, and larger ones stop at 1000,
  // which bounds the prefix added to each line.
  const std::uint64_t repeat = std::min<std::uint64_t>(width->value_or(4), 1000);
  // Repeats the argument as mode_texts returned it, not `unit`, so that the prefix matches the
  // text it is put in front of.
  for (std::uint64_t i = 0; i < repeat; ++i)
    options.prefix += texts->argument;
  return Value::from_string(indent_text(texts->input, options), detail::mode_kind(texts->escaping));
}

// truncate, wordcount, newlines_to_br.

Result truncate(const Value &input, Kwargs kwargs, const VmState &) {
  auto text = expect_str(input);
  if (!text)
    return std::unexpected(std::move(text).error());
  auto length = required(get_usize_kwarg(kwargs, "length"), "length");
  if (!length)
    return std::unexpected(std::move(length).error());
  auto end = get_str_kwarg(kwargs, "end");
  if (!end)
    return std::unexpected(std::move(end).error());
  // Walk only as far as the character after the cut.
  std::size_t pos = 0;
  // For "abc" and a length of 2 this stops at byte 2 of 3. A huge length costs no more than one
  // walk over the text.
  for (std::uint64_t kept = 0; kept < *length && pos < text->size(); ++kept)
    pos += utf8::decode(*text, pos).length;
  // Reaching the end means the text has at most `length` characters, so nothing is added.
  if (pos == text->size())
    return Value::from_string(*text);
  // The ending, "…" in UTF-8 by default, is not counted: "abc" cut to 2 gives "ab…", and a length
  // of 0 gives the ending alone.
  return Value::from_string(std::string(text->substr(0, pos)) +
                            std::string(end->value_or("\xE2\x80\xA6")));
}

Result wordcount(const Value &input, Kwargs, const VmState &) {
  auto text = expect_str(input);
  if (!text)
    return std::unexpected(std::move(text).error());
  std::uint64_t words = 0;
  bool in_word = false;
  for (std::size_t pos = 0; pos < text->size();) {
    const utf8::Decoded d = utf8::decode(*text, pos);
    const bool space = utf8::is_white_space(d.scalar);
    // A word is counted at its first character, when the one before was white space or the text
    // begins, so " a  b " counts 2 and blank text 0.
    if (!space && !in_word)
      ++words;
    in_word = !space;
    pos += d.length;
  }
  return Value::from_u64(words);
}

Result newlines_to_br(const Value &input, Kwargs, const VmState &) {
  auto text = expect_str(input);
  if (!text)
    return std::unexpected(std::move(text).error());
  std::string out;
  out.reserve(text->size());
  // Going byte by byte is enough, because in UTF-8 the bytes for "\r" and "\n" do not occur inside
  // a longer character.
  for (std::size_t i = 0; i < text->size(); ++i) {
    const char c = (*text)[i];
    if (c != '\r' && c != '\n') {
      out += c;
      continue;
    }
    out += "<br>";
    // Skips the second half of "\r\n" so that the pair gives one <br>; "\n\r" gives two.
    if (c == '\r' && i + 1 < text->size() && (*text)[i + 1] == '\n')
      ++i;
  }
  return Value::from_string(out);
}

// pluralize.

Result pluralize(const Value &input, Kwargs kwargs, const VmState &) {
  // Arguments come before the input here, so a badly typed `singular` is reported even if the
  // input is not an integer.
  auto singular = get_str_kwarg(kwargs, "singular");
  if (!singular)
    return std::unexpected(std::move(singular).error());
  auto plural = get_str_kwarg(kwargs, "plural");
  if (!plural)
    return std::unexpected(std::move(plural).error());
  const auto number = integer_as_i128(input);
  if (!number)
    return std::unexpected(make_msg_error("pluralize filter requires an integer, got `" +
                                          std::string(kind_name(input)) + "`"));
  // With singular="y" and plural="ies", 1 and -1 give "y" while 0 and 2 give "ies".
  const bool one = *number == 1 || *number == -1;
  return Value::from_string(one ? singular->value_or("") : plural->value_or("s"));
}

// escape, escape_html, escape_xml, safe, str.

namespace {

// The apostrophe takes XML's own entity, &apos;, where the HTML escape writes
// &#39;; the other four are the same.
void escape_xml_chars(std::string_view text, std::string &out) {
  // Appends to `out` instead of returning text, which is the form escape_text needs to take it as
  // an EscapeFn.
  html::append_escaped(out, text, html::Escape::Xml);
}

// Does not look at the input's kind, so text already marked Safe is escaped again: "&amp;" becomes
// "&amp;amp;". The `escape` filter below differs in this.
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
  // Safe text is returned as it is, which keeps a second `escape` from turning "&lt;" into
  // "&amp;lt;".
  if (input.string_kind() == StringKind::Safe)
    return input;
  // The function comes from the VM state, so the output depends on what is set there, and its
  // failure becomes the filter's error.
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

Result safe(const Value &input, Kwargs, const VmState &) {
  // Works on a Value of its own, as `input` is const; anything but a string becomes its display
  // text first.
  Value text = input.is(ValueKind::String) ? input : Value::from_string(display_value(input));
  // Sets the mark and leaves the characters alone: "<b>" is still "<b>", and a later `escape`
  // returns it unchanged.
  text.set_string_kind(StringKind::Safe);
  return text;
}

Result str(const Value &input, Kwargs, const VmState &) {
  Value text = input.is(ValueKind::String) ? input : Value::from_string(display_value(input));
  // Removes a Safe mark, so a later `escape` does its work on the text again.
  text.set_string_kind(StringKind::Normal);
  return text;
}

} // namespace vexa::filters
