/*
 * Recognises raw HTML and autolinks by scanning bytes, without building any tree. The scanners for
 * whole constructs return a length counted from the '<', with 0 for no match, while the smaller
 * helpers return end positions, or npos where a part is required but absent. InlineHtmlScanner
 * picks a scanner from the character after '<' and keeps one CloserFinder for each closing string.
 * The block functions work on single lines: one classifies the start of a block, the other tests
 * for its end.
 */
#include "lib/commonmark/detail/html_scan.h"

#include "lib/ascii/ascii.h"
#include "lib/commonmark/detail/chars.h"

#include <array>

namespace commonmark::detail {
namespace {

constexpr auto npos = std::string_view::npos;

bool at(std::string_view s, std::size_t pos, char c) {
  return pos < s.size() && s[pos] == c;
}

bool starts_with_ci(std::string_view s, std::size_t pos, std::string_view prefix) {
  // Testing pos first keeps the unsigned subtraction from wrapping around.
  if (pos > s.size() || s.size() - pos < prefix.size())
    return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    // Only the text is folded, so the prefix must already be lower case.
    if (ascii::to_lower(s[pos + i]) != prefix[i])
      return false;
  }
  return true;
}

// Spaces and tabs with at most one line ending among them.
std::size_t skip_tag_space(std::string_view s, std::size_t pos) {
  bool line_end_seen = false;
  while (pos < s.size()) {
    char c = s[pos];
    if (is_space_or_tab(c)) {
      ++pos;
    } else if (is_line_end(c) && !line_end_seen) {
      line_end_seen = true;
      // "\r\n" counts as one line ending; a second line ending stops the skip.
      pos += (c == '\r' && at(s, pos + 1, '\n')) ? 2 : 1;
    } else {
      break;
    }
  }
  return pos;
}

// Returns `pos` itself when no name starts there, which callers test for.
std::size_t scan_tag_name(std::string_view s, std::size_t pos) {
  if (pos >= s.size() || !ascii::is_letter(s[pos]))
    return pos;
  ++pos;
  while (pos < s.size() && (ascii::is_alphanumeric(s[pos]) || s[pos] == '-'))
    ++pos;
  return pos;
}

std::size_t scan_attribute_name(std::string_view s, std::size_t pos) {
  if (pos >= s.size() || !(ascii::is_letter(s[pos]) || s[pos] == '_' || s[pos] == ':'))
    return pos;
  ++pos;
  while (pos < s.size() && (ascii::is_alphanumeric(s[pos]) || s[pos] == '_' || s[pos] == '.' ||
                            s[pos] == ':' || s[pos] == '-'))
    ++pos;
  return pos;
}

// End of an attribute value at `pos`, or npos.
std::size_t scan_attribute_value(std::string_view s, std::size_t pos) {
  if (pos >= s.size())
    return npos;
  if (s[pos] == '"' || s[pos] == '\'') {
    // A quoted value runs to the same quote character and may contain '>' and line endings.
    std::size_t close = s.find(s[pos], pos + 1);
    return close == npos ? npos : close + 1;
  }
  std::size_t p = pos;
  while (p < s.size()) {
    char c = s[p];
    if (is_ascii_whitespace(c) || c == '"' || c == '\'' || c == '=' || c == '<' || c == '>' ||
        c == '`')
      break;
    ++p;
  }
  // An unquoted value must not be empty, so "a=" followed by '>' is no attribute.
  return p == pos ? npos : p;
}

// End of the attribute that starts after whitespace at `pos`, or npos.
std::size_t scan_attribute(std::string_view s, std::size_t pos) {
  std::size_t name_end = scan_attribute_name(s, pos);
  if (name_end == pos)
    return npos;
  std::size_t p = skip_tag_space(s, name_end);
  // Without '=' the attribute ends at its name. The space after it is left unread, because the
  // next attribute needs space before it.
  if (!at(s, p, '='))
    return name_end;
  std::size_t value_end = scan_attribute_value(s, skip_tag_space(s, p + 1));
  return value_end;
}

// For `<a href="x">` the name ends at 2, the space at 3 and the attribute at 11, where '>' gives a
// length of 12.
std::size_t scan_open_tag(std::string_view s, std::size_t pos) {
  std::size_t p = scan_tag_name(s, pos + 1);
  if (p == pos + 1)
    return 0;
  for (;;) {
    std::size_t space_end = skip_tag_space(s, p);
    // An attribute must follow whitespace: in `<a b="c"d>` the loop stops at 'd', and the test for
    // '>' then fails.
    if (space_end == p)
      break;
    std::size_t attr_end = scan_attribute(s, space_end);
    // A missing attribute may just mean that the tag is ending, as in "<br />", so the tests for
    // '/' and '>' below decide.
    if (attr_end == npos) {
      p = space_end;
      break;
    }
    p = attr_end;
  }
  p = skip_tag_space(s, p);
  if (at(s, p, '/'))
    ++p;
  return at(s, p, '>') ? p + 1 - pos : 0;
}

std::size_t scan_closing_tag(std::string_view s, std::size_t pos) {
  std::size_t p = scan_tag_name(s, pos + 2);
  if (p == pos + 2)
    return 0;
  p = skip_tag_space(s, p);
  return at(s, p, '>') ? p + 1 - pos : 0;
}

// Gives the length from `pos` through the closer: "<?a?>" is found at 3, plus 2, making 5.
std::size_t closed_by(CloserFinder &finder, std::string_view s, std::size_t pos, std::size_t from,
                      std::size_t closer_length) {
  std::size_t found = finder.find(s, from);
  return found == npos ? 0 : found + closer_length - pos;
}

} // namespace

std::size_t scan_html_tag_only(std::string_view s, std::size_t pos) {
  return at(s, pos + 1, '/') ? scan_closing_tag(s, pos) : scan_open_tag(s, pos);
}

std::size_t CloserFinder::find(std::string_view s, std::size_t pos) {
  // The last result holds if that search began at or before `pos` and its hit is not behind `pos`,
  // or there was none. After a search from 10 that found 40, a query at 20 reuses 40 and one at 41
  // searches again. This relies on `s` being the same text in each call.
  bool still_valid =
      searched_from_ != npos && searched_from_ <= pos && (found_ == npos || found_ >= pos);
  if (!still_valid) {
    found_ = s.find(needle_, pos);
    searched_from_ = pos;
  }
  return found_;
}

std::size_t InlineHtmlScanner::scan(std::string_view s, std::size_t pos) {
  char next = pos + 1 < s.size() ? s[pos + 1] : '\0';
  if (next == '/')
    return scan_closing_tag(s, pos);
  if (next == '?')
    return closed_by(instruction_, s, pos, pos + 2, 2);
  if (next != '!')
    return scan_open_tag(s, pos);
  if (s.substr(pos).starts_with("<!--")) {
    // These two are complete comments whose closer overlaps the opener, so the search from pos + 4
    // would miss it and could run on to a later "-->".
    if (s.substr(pos).starts_with("<!-->"))
      return 5;
    if (s.substr(pos).starts_with("<!--->"))
      return 6;
    return closed_by(comment_, s, pos, pos + 4, 3);
  }
  if (s.substr(pos).starts_with("<![CDATA["))
    return closed_by(cdata_, s, pos, pos + 9, 3);
  if (pos + 2 < s.size() && ascii::is_letter(s[pos + 2]))
    return closed_by(declaration_, s, pos, pos + 3, 1);
  return 0;
}

namespace {

std::size_t scan_uri_autolink(std::string_view s, std::size_t pos) {
  std::size_t p = pos + 1;
  if (p >= s.size() || !ascii::is_letter(s[p]))
    return 0;
  std::size_t scheme_start = p;
  while (p < s.size() &&
         (ascii::is_alphanumeric(s[p]) || s[p] == '+' || s[p] == '.' || s[p] == '-'))
    ++p;
  std::size_t scheme_length = p - scheme_start;
  // A scheme has 2 to 32 characters, so "<a:b>" is not an autolink.
  if (scheme_length < 2 || scheme_length > 32 || !at(s, p, ':'))
    return 0;
  for (++p; p < s.size(); ++p) {
    // Compared as unsigned, so that bytes of non-ASCII characters do not turn negative and count
    // as control characters.
    auto c = static_cast<unsigned char>(s[p]);
    if (c == '>')
      return p + 1 - pos;
    if (c <= 0x20 || c == '<' || c == 0x7F)
      return 0;
  }
  return 0;
}

bool is_email_local_char(char c) {
  return ascii::is_alphanumeric(c) || std::string_view(".!#$%&'*+/=?^_`{|}~-").find(c) != npos;
}

// One domain label: alphanumeric at both ends, hyphens inside, 63 at most.
std::size_t scan_domain_label(std::string_view s, std::size_t pos) {
  std::size_t p = pos;
  while (p < s.size() && p - pos < 63 && (ascii::is_alphanumeric(s[p]) || s[p] == '-'))
    ++p;
  if (p == pos || !ascii::is_alphanumeric(s[pos]) || !ascii::is_alphanumeric(s[p - 1]))
    return 0;
  // The loop above stops at 63 characters; a label that goes on past that is rejected, not cut.
  if (p < s.size() && (ascii::is_alphanumeric(s[p]) || s[p] == '-'))
    return 0;
  return p - pos;
}

std::size_t scan_email_autolink(std::string_view s, std::size_t pos) {
  std::size_t p = pos + 1;
  while (p < s.size() && is_email_local_char(s[p]))
    ++p;
  if (p == pos + 1 || !at(s, p, '@'))
    return 0;
  ++p;
  for (;;) {
    std::size_t label = scan_domain_label(s, p);
    if (label == 0)
      return 0;
    p += label;
    if (at(s, p, '>'))
      return p + 1 - pos;
    if (!at(s, p, '.'))
      return 0;
    ++p;
  }
}

// Must stay lower case, because the tag name is lowered before it is compared.
constexpr std::array<std::string_view, 62> kind6_names = {
    "address",  "article",  "aside",    "base",       "basefont", "blockquote", "body",   "caption",
    "center",   "col",      "colgroup", "dd",         "details",  "dialog",     "dir",    "div",
    "dl",       "dt",       "fieldset", "figcaption", "figure",   "footer",     "form",   "frame",
    "frameset", "h1",       "h2",       "h3",         "h4",       "h5",         "h6",     "head",
    "header",   "hr",       "html",     "iframe",     "legend",   "li",         "link",   "main",
    "menu",     "menuitem", "nav",      "noframes",   "ol",       "optgroup",   "option", "p",
    "param",    "search",   "section",  "summary",    "table",    "tbody",      "td",     "tfoot",
    "th",       "thead",    "title",    "tr",         "track",    "ul"};

constexpr std::array<std::string_view, 4> kind1_names = {"pre", "script", "style", "textarea"};

bool is_kind6_start(std::string_view line) {
  // Closing tags such as "</div>" start this kind of block too.
  std::size_t p = at(line, 1, '/') ? 2 : 1;
  std::size_t name_end = p;
  while (name_end < line.size() && ascii::is_alphanumeric(line[name_end]))
    ++name_end;
  std::string name(line.substr(p, name_end - p));
  ascii::lower_in_place(name);
  bool known = false;
  for (auto n : kind6_names)
    known = known || n == name;
  if (!known)
    return false;
  // The name must be followed by the line's end, a space, a tab, '>' or "/>".
  return name_end == line.size() || is_space_or_tab(line[name_end]) || line[name_end] == '>' ||
         line.substr(name_end).starts_with("/>");
}

bool is_kind1_start(std::string_view line) {
  for (auto name : kind1_names) {
    if (!starts_with_ci(line, 1, name))
      continue;
    std::size_t end = 1 + name.size();
    // The name matched only as a prefix, so this check keeps "<preface>" from counting as "<pre".
    if (end == line.size() || is_space_or_tab(line[end]) || line[end] == '>')
      return true;
  }
  return false;
}

// Accepts a line that holds one complete open or closing tag and, after it, nothing but spaces and
// tabs.
bool is_kind7_start(std::string_view line) {
  std::size_t length = scan_html_tag_only(line, 0);
  if (length == 0 || line.substr(0, length).find('\n') != npos)
    return false;
  // "<pre/>" gets this far, since '/' after the name fails the kind 1 test, and is refused here.
  // Closing tags such as "</pre>" are let through.
  if (!at(line, 1, '/')) {
    std::size_t name_end = scan_tag_name(line, 1);
    for (auto name : kind1_names)
      if (name_end == 1 + name.size() && starts_with_ci(line, 1, name))
        return false;
  }
  for (std::size_t p = length; p < line.size(); ++p)
    if (!is_space_or_tab(line[p]))
      return false;
  return true;
}

// Jumps from one '<' to the next, so the needle must start with '<' and be lower case.
bool contains_ci(std::string_view line, std::string_view needle) {
  for (std::size_t p = line.find('<'); p != npos; p = line.find('<', p + 1))
    if (starts_with_ci(line, p, needle))
      return true;
  return false;
}

} // namespace

std::size_t scan_autolink(std::string_view s, std::size_t pos, bool &email) {
  std::size_t n = scan_uri_autolink(s, pos);
  // Also set when neither form matches, so `email` has meaning only with a non-zero result.
  email = n == 0;
  return n != 0 ? n : scan_email_autolink(s, pos);
}

int html_block_start(std::string_view line, bool can_be_kind7) {
  // The helpers below look at the line from index 1 on and rely on this test for the '<'.
  if (!line.starts_with('<'))
    return 0;
  if (is_kind1_start(line))
    return 1;
  if (line.starts_with("<!--"))
    return 2;
  if (line.starts_with("<?"))
    return 3;
  if (line.starts_with("<![CDATA["))
    return 5;
  if (line.size() > 2 && line[1] == '!' && ascii::is_letter(line[2]))
    return 4;
  // Tested before kind 7 because a lone "<div>" meets both conditions, and kind 6 does not depend
  // on `can_be_kind7`.
  if (is_kind6_start(line))
    return 6;
  return can_be_kind7 && is_kind7_start(line) ? 7 : 0;
}

bool html_block_ends(int kind, std::string_view line) {
  switch (kind) {
  case 1:
    // Any of the four closing tags ends the block, whichever tag opened it.
    return contains_ci(line, "</pre>") || contains_ci(line, "</script>") ||
           contains_ci(line, "</style>") || contains_ci(line, "</textarea>");
  case 2:
    return line.find("-->") != npos;
  case 3:
    return line.find("?>") != npos;
  case 4:
    return line.find('>') != npos;
  case 5:
    return line.find("]]>") != npos;
  // Kinds 6 and 7 have no closing string, so the caller must end them by other means.
  default:
    return false;
  }
}

} // namespace commonmark::detail
