/*
 * Scans the parts of a link from left to right; a scanner returns the raw slice with the position
 * just past it, or nothing. parse_reference_definition() chains them: label, colon, destination
 * and an optional title, with skip_spaces_one_line_end() between the parts. The raw slices point
 * into the input, so they last no longer than it does, while a ReferenceDefinition owns its
 * strings.
 */
#include "lib/commonmark/detail/link_syntax.h"

#include "lib/commonmark/detail/chars.h"
#include "lib/commonmark/detail/escape.h"

namespace commonmark::detail {
namespace {

// Needs pos < s.size(). Callers step over the byte after the backslash, so an escaped delimiter
// neither closes nor nests anything.
bool escapable_at(std::string_view s, std::size_t pos) {
  return s[pos] == '\\' && pos + 1 < s.size() && is_ascii_punctuation(s[pos + 1]);
}

std::optional<ScannedPart> scan_pointy_destination(std::string_view s, std::size_t pos) {
  for (std::size_t p = pos + 1; p < s.size(); ++p) {
    char c = s[p];
    if (escapable_at(s, p)) {
      ++p;
    } else if (c == '>') {
      // "<>" gives an empty raw part, which is a valid destination in this form; the bare form
      // refuses an empty one.
      return ScannedPart{p + 1, s.substr(pos + 1, p - pos - 1)};
    } else if (c == '<' || is_line_end(c)) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<ScannedPart> scan_bare_destination(std::string_view s, std::size_t pos) {
  int depth = 0;
  std::size_t p = pos;
  for (; p < s.size(); ++p) {
    // Unsigned, because a UTF-8 byte of 0x80 or more could be negative as char and would then pass
    // for a control character below.
    auto c = static_cast<unsigned char>(s[p]);
    if (escapable_at(s, p)) {
      ++p;
    } else if (c == '(') {
      if (++depth > max_destination_parens)
        return std::nullopt;
    } else if (c == ')') {
      // An unmatched ")" belongs to the surrounding link: "a(b)c)" gives "a(b)c" and an end of 5.
      if (depth == 0)
        break;
      --depth;
    } else if (c <= 0x20 || c == 0x7F) {
      break;
    }
  }
  if (p == pos || depth != 0)
    return std::nullopt;
  return ScannedPart{p, s.substr(pos, p - pos)};
}

// Whether only spaces and tabs stand between `pos` and the line's end.
std::optional<std::size_t> rest_of_line_blank(std::string_view s, std::size_t pos) {
  while (pos < s.size() && is_space_or_tab(s[pos]))
    ++pos;
  if (pos == s.size())
    return pos;
  if (s[pos] == '\n')
    return pos + 1;
  // "\r\n" is one line ending, so the result is the start of the next line and not a position
  // between the two bytes.
  if (s[pos] == '\r')
    return pos + 1 < s.size() && s[pos + 1] == '\n' ? pos + 2 : pos + 1;
  return std::nullopt;
}

} // namespace

std::size_t skip_spaces_one_line_end(std::string_view s, std::size_t pos) {
  while (pos < s.size() && is_space_or_tab(s[pos]))
    ++pos;
  // A second line ending stays in place, so after a blank line the destination scan meets a line
  // ending at once and fails.
  if (pos < s.size() && is_line_end(s[pos])) {
    pos += (s[pos] == '\r' && pos + 1 < s.size() && s[pos + 1] == '\n') ? 2 : 1;
    while (pos < s.size() && is_space_or_tab(s[pos]))
      ++pos;
  }
  return pos;
}

std::optional<ScannedPart> scan_link_destination(std::string_view s, std::size_t pos) {
  if (pos < s.size() && s[pos] == '<')
    return scan_pointy_destination(s, pos);
  return scan_bare_destination(s, pos);
}

std::optional<ScannedPart> scan_link_title(std::string_view s, std::size_t pos) {
  if (pos >= s.size())
    return std::nullopt;
  char open = s[pos];
  char close = open == '(' ? ')' : open;
  if (open != '"' && open != '\'' && open != '(')
    return std::nullopt;
  for (std::size_t p = pos + 1; p < s.size(); ++p) {
    if (escapable_at(s, p)) {
      ++p;
    } else if (s[p] == close) {
      return ScannedPart{p + 1, s.substr(pos + 1, p - pos - 1)};
    } else if (open == '(' && s[p] == '(') {
      // Only the parenthesised form has distinct delimiters, and it may not hold an unescaped "(".
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<ScannedPart> scan_link_label(std::string_view s, std::size_t pos) {
  if (pos >= s.size() || s[pos] != '[')
    return std::nullopt;
  for (std::size_t p = pos + 1; p < s.size() && p - pos <= 1000; ++p) {
    char c = s[p];
    if (escapable_at(s, p))
      ++p;
    else if (c == ']')
      return ScannedPart{p + 1, s.substr(pos + 1, p - pos - 1)};
    else if (c == '[')
      return std::nullopt;
  }
  return std::nullopt;
}

bool is_blank_label(std::string_view raw) {
  for (char c : raw)
    if (!is_ascii_whitespace(c))
      return false;
  return true;
}

std::optional<ReferenceDefinition> parse_reference_definition(std::string_view s, std::size_t pos) {
  auto label = scan_link_label(s, pos);
  if (!label || is_blank_label(label->raw) || label->end >= s.size() || s[label->end] != ':')
    return std::nullopt;
  std::size_t p = skip_spaces_one_line_end(s, label->end + 1);
  auto destination = scan_link_destination(s, p);
  if (!destination || (destination->raw.empty() && s[p] != '<'))
    return std::nullopt;
  ReferenceDefinition def{0, std::string(label->raw), unescape(destination->raw), {}};
  std::size_t after_destination = destination->end;
  std::size_t title_start = skip_spaces_one_line_end(s, after_destination);
  // An unchanged position means that no whitespace follows the destination, and a title must be
  // set apart from it.
  auto title = title_start > after_destination ? scan_link_title(s, title_start) : std::nullopt;
  if (title) {
    if (auto end = rest_of_line_blank(s, title->end)) {
      def.title = unescape(title->raw);
      def.end = *end;
      return def;
    }
  }
  // Reached without a usable title. In "[a]: /u\n"t" x" the title is followed by more text, so the
  // definition ends at 8 and the second line stays in the paragraph. Had the title begun on the
  // destination's own line, this check would fail and there would be no definition.
  auto end = rest_of_line_blank(s, after_destination);
  if (!end)
    return std::nullopt;
  def.end = *end;
  return def;
}

} // namespace commonmark::detail
