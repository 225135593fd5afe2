/*
 * Rewrites HTML into one canonical spelling, so that two documents differing in insignificant ways
 * compare equal as strings. normalize_html walks the input once, cutting it into tags, which go
 * through canonical_tag, and text between them, which goes through canonical_text. Two flags carry
 * context from piece to piece: whether a pre element is open, and whether the last piece was a tag
 * that swallows the whitespace after it.
 */
#include "lib/commonmark/testing/normalize_html.h"

#include "lib/ascii/ascii.h"
#include "lib/commonmark/detail/chars.h"
#include "lib/entities/entities.h"
#include "lib/utf8/utf8.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace commonmark::testing {
namespace {

constexpr std::array<std::string_view, 50> block_tags = {
    "article", "header",     "aside",    "hgroup", "blockquote", "hr",       "iframe",   "body",
    "li",      "map",        "button",   "object", "canvas",     "ol",       "caption",  "output",
    "col",     "p",          "colgroup", "pre",    "dd",         "progress", "div",      "section",
    "dl",      "table",      "td",       "dt",     "tbody",      "embed",    "textarea", "fieldset",
    "tfoot",   "figcaption", "th",       "figure", "thead",      "footer",   "tr",       "form",
    "ul",      "h1",         "h2",       "h3",     "h4",         "h5",       "h6",       "video",
    "script",  "style"};

// The comparison is case-sensitive, so names must arrive in lower case, as canonical_tag delivers
// them.
bool is_block(std::string_view name) {
  return std::find(block_tags.begin(), block_tags.end(), name) != block_tags.end();
}

// Zero and values above the Unicode range become U+FFFD, the replacement character.
void append_code_point(std::string &out, unsigned long cp) {
  utf8::append(out, cp == 0 || cp > 0x10FFFF ? 0xFFFD : static_cast<char32_t>(cp));
}

// Resolves character references, then escapes &, < and > again.
std::string canonical_text(std::string_view s, bool escape_quotes) {
  // Decoding finishes before escaping starts, so "&lt;" and "&#60;" both become '<' and then
  // "&lt;". An '&' that starts no known reference is copied as it is, so "a & b" and "a &amp; b"
  // also end up equal.
  std::string decoded;
  for (std::size_t i = 0; i < s.size(); ++i) {
    std::size_t semi = s[i] == '&' ? s.find(';', i) : std::string_view::npos;
    // The distance limit leaves a name of at most 38 characters; a farther ';' makes the '&' plain
    // text.
    if (semi != std::string_view::npos && semi - i < 40) {
      std::string_view name = s.substr(i + 1, semi - i - 1);
      if (name.size() > 1 && name[0] == '#') {
        bool hex = name[1] == 'x' || name[1] == 'X';
        std::string digits(name.substr(hex ? 2 : 1));
        if (!digits.empty() && digits.size() < 8) {
          append_code_point(decoded, std::stoul(digits, nullptr, hex ? 16 : 10));
          // Stops on the ';' because the loop's own increment steps past it.
          i = semi;
          continue;
        }
      } else if (auto r = entities::lookup(name)) {
        decoded += *r;
        i = semi;
        continue;
      }
    }
    decoded += s[i];
  }
  std::string out;
  for (char c : decoded) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '"' && escape_quotes)
      out += "&quot;";
    else
      out += c;
  }
  return out;
}

// Parses the tag [pos, end) ('<' to '>'); gives its canonical spelling.
std::string canonical_tag(std::string_view t, std::string &name, bool &closing) {
  std::size_t p = 1;
  closing = p < t.size() && t[p] == '/';
  if (closing)
    ++p;
  std::size_t name_start = p;
  while (p < t.size() && (ascii::is_alphanumeric(t[p]) || t[p] == '-'))
    ++p;
  name = ascii::to_lower(t.substr(name_start, p - name_start));
  std::vector<std::string> attributes;
  while (p < t.size()) {
    // A '/' counts as a separator here, which is how "<br />" loses its slash and becomes "<br>".
    while (p < t.size() && (ascii::is_white_space(t[p]) || t[p] == '/'))
      ++p;
    if (p >= t.size() || t[p] == '>')
      break;
    std::size_t a = p;
    while (p < t.size() && !ascii::is_white_space(t[p]) && t[p] != '=' && t[p] != '>' &&
           t[p] != '/')
      ++p;
    std::string attribute = ascii::to_lower(t.substr(a, p - a));
    while (p < t.size() && ascii::is_white_space(t[p]))
      ++p;
    if (p < t.size() && t[p] == '=') {
      ++p;
      while (p < t.size() && ascii::is_white_space(t[p]))
        ++p;
      std::string_view value;
      if (p < t.size() && (t[p] == '"' || t[p] == '\'')) {
        std::size_t close = t.find(t[p], p + 1);
        // normalize_html ends a tag at the first '>', even inside quotes, so a closing quote may
        // be absent; the value then stops before the tag's last byte.
        if (close == std::string_view::npos)
          close = t.size() - 1;
        value = t.substr(p + 1, close - p - 1);
        p = close + 1;
      } else {
        std::size_t v = p;
        while (p < t.size() && !ascii::is_white_space(t[p]) && t[p] != '>')
          ++p;
        value = t.substr(v, p - v);
      }
      // Whatever the source quoting, the value comes out in double quotes: <A HREF='x' class=b>
      // becomes <a class="b" href="x"> once sorted. An attribute without '=' keeps its bare name.
      attribute += "=\"" + canonical_text(value, true) + "\"";
    }
    attributes.push_back(attribute);
  }
  std::sort(attributes.begin(), attributes.end());
  std::string out = closing ? "</" + name : "<" + name;
  for (const std::string &a : attributes)
    out += " " + a;
  return out + ">";
}

// A '<' followed by anything else, as in "a < b", stays in the text and is escaped there.
bool is_tag_start(std::string_view s, std::size_t i) {
  if (i + 1 >= s.size())
    return false;
  char c = s[i + 1];
  return ascii::is_letter(c) || c == '/' || c == '!' || c == '?';
}

void rstrip(std::string &s) {
  while (!s.empty() && ascii::is_white_space(s.back()))
    s.pop_back();
}

} // namespace

std::string normalize_html(std::string_view html) {
  std::string out;
  bool in_pre = false;
  bool after_block = false;
  std::size_t i = 0;
  while (i < html.size()) {
    if (html[i] == '<' && is_tag_start(html, i)) {
      std::size_t close = html.find('>', i);
      if (close == std::string_view::npos)
        close = html.size() - 1;
      std::string_view raw = html.substr(i, close + 1 - i);
      i = close + 1;
      // Comments, declarations and processing instructions are copied unchanged up to their first
      // '>', and whitespace after them is kept.
      if (raw.starts_with("<!") || raw.starts_with("<?")) {
        out += raw;
        after_block = false;
        continue;
      }
      std::string name;
      bool closing = false;
      std::string tag = canonical_tag(raw, name, closing);
      if (name == "pre")
        in_pre = !closing;
      // Whitespace before a block tag is dropped from what was already written. A closing pre is
      // the exception, since the whitespace before it belongs to the preformatted content.
      if (is_block(name) && !(closing && name == "pre"))
        rstrip(out);
      out += tag;
      // A br also swallows the whitespace after it, though not before it: "a<br />\nb" gives
      // "a<br>b".
      after_block = is_block(name) || name == "br";
      continue;
    }
    // The byte at i is known not to start a tag, so the run holds at least one byte and the outer
    // loop advances.
    std::size_t next = i;
    while (next < html.size() && !(html[next] == '<' && is_tag_start(html, next)))
      ++next;
    std::string text = canonical_text(html.substr(i, next - i), false);
    i = next;
    if (!in_pre) {
      std::string collapsed;
      for (char c : text) {
        bool space = ascii::is_white_space(c);
        if (space && !collapsed.empty() && collapsed.back() == ' ')
          continue;
        // References are already decoded at this point, so a line ending written as "&#10;"
        // collapses like a literal one.
        collapsed += space ? ' ' : c;
      }
      text = std::move(collapsed);
      // Text made up entirely of spaces disappears here.
      if (after_block)
        text.erase(0, text.find_first_not_of(' ') == std::string::npos
                          ? text.size()
                          : text.find_first_not_of(' '));
    }
    out += text;
    after_block = false;
  }
  rstrip(out);
  return out;
}

} // namespace commonmark::testing
