/*
 * Finds tags, keywords and function calls in raw template text by looking for delimiters, without
 * parsing expressions. TagWalker::next does the main work: it finds the next opener and its
 * closer, cuts out body and keyword, and keeps its position and the raw state between calls.
 * scan_template_source filters those tags for component definitions, while find_function_calls
 * works on the text inside one tag and tracks quotes itself. The returned views point into the
 * caller's text, which must outlive them.
 */
#include "src/template/source_syntax/scanner.h"

#include "lib/ascii/ascii.h"
#include "lib/utf8/utf8.h"
#include "lib/utf8/white_space.h"

#include <unicode/uchar.h>

#include <array>

namespace zarvo::templates {
namespace {

using utf8::is_white_space;
using utf8::trim_start_white_space;

// Both parts are two bytes long and each opener starts with "{"; next_opener and TagWalker::next
// rely on this.
struct Delimiters {
  std::string_view open;
  std::string_view close;
};
constexpr Delimiters kStatement{"{%", "%}"};
constexpr Delimiters kExpression{"{{", "}}"};
constexpr Delimiters kComment{"{#", "#}"};

// The end of the first character run of `text` that stops at white space
// or one of `stops`.
std::size_t run_end(std::string_view text, std::string_view stops) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const utf8::Decoded c = utf8::decode(text, pos);
    // `stops` may hold only ASCII characters. The 0x80 test keeps the cast from cutting a larger
    // scalar down to a stop: U+0128 would otherwise become 0x28, which is "(".
    if (is_white_space(c.scalar) ||
        (c.scalar < 0x80 && stops.find(static_cast<char>(c.scalar)) != std::string_view::npos)) {
      break;
    }
    pos += c.length;
  }
  return pos;
}

// The default value, with a null kind, means that no opener was found.
struct Opener {
  std::size_t start = std::string_view::npos;
  const Delimiters *kind = nullptr;
};

// The earliest opener at or after `from`. One pass over the text: searching
// for each opener to the end of the text at every tag made a walk quadratic
// in the text's size.
Opener next_opener(std::string_view text, std::size_t from) {
  // A brace that opens nothing is stepped over by one byte, and a brace at the very end cannot
  // open a tag. In "{ {{ x" the first brace is followed by a space, so the result is offset 2.
  for (std::size_t at = text.find('{', from); at != std::string_view::npos && at + 1 < text.size();
       at = text.find('{', at + 1)) {
    for (const Delimiters *d : std::array{&kStatement, &kExpression, &kComment}) {
      if (text[at + 1] == d->open[1]) {
        return {at, d};
      }
    }
  }
  return {};
}

} // namespace

std::string_view skip_whitespace_control(std::string_view text) {
  text = trim_start_white_space(text);
  // Only one dash is removed: "- raw" becomes "raw", but "--x" becomes "-x", which has no keyword.
  if (text.starts_with('-')) {
    text.remove_prefix(1);
  }
  return trim_start_white_space(text);
}

bool is_word_character(char32_t c) {
  if (c < 0x80) {
    return c == '_' || ascii::is_alphanumeric(c);
  }
  // Outside ASCII, "é" counts through the Alphabetic property and "²" through its category No.
  const auto category = U_GET_GC_MASK(static_cast<UChar32>(c));
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC) ||
         (category & (U_GC_ND_MASK | U_GC_NL_MASK | U_GC_NO_MASK)) != 0;
}

std::optional<std::string_view> identifier_end(std::string_view text) {
  // Other punctuation stays in the run: "endraw-" gives "endraw", but "if(x)" gives "if(x)".
  const std::size_t end = run_end(text, "-");
  if (end == 0) {
    return std::nullopt;
  }
  return text.substr(0, end);
}

std::optional<Tag> TagWalker::next() {
  while (position_ < text_.size()) {
    const auto [start, kind] = next_opener(text_, position_);
    if (kind == nullptr) {
      position_ = text_.size();
      return std::nullopt;
    }
    // A comment may close on the brace of its own opener ("{#}").
    const std::size_t close_from = kind == &kComment ? start + 1 : start + 2;
    const std::size_t close = text_.find(kind->close, close_from);
    if (close == std::string_view::npos) {
      position_ = text_.size();
      return std::nullopt;
    }
    // Moved past the closer before any `continue` below, so each round of the loop makes progress.
    position_ = close + 2;
    if (kind == &kComment) {
      continue;
    }
    Tag tag;
    tag.kind = kind == &kStatement ? TagKind::statement : TagKind::expression;
    tag.inner_start = start + 2;
    tag.inner = text_.substr(tag.inner_start, close - tag.inner_start);
    tag.body = skip_whitespace_control(tag.inner);
    // The body is a tail of `inner`, so the size difference is what was skipped: "- raw " has 6
    // bytes and its body "raw " has 4, which gives an offset of 2.
    tag.body_start = tag.inner_start + (tag.inner.size() - tag.body.size());
    tag.keyword = identifier_end(tag.body);
    const bool statement = tag.kind == TagKind::statement;
    // Raw blocks do not nest: the first endraw ends the block, and that endraw tag is not given
    // out either. The opening raw tag is returned below.
    if (raw_) {
      raw_ = !(statement && tag.keyword == "endraw");
      continue;
    }
    if (statement && tag.keyword == "raw") {
      raw_ = true;
    } else if (statement && tag.keyword == "endraw") {
      raw_ = false;
    }
    return tag;
  }
  return std::nullopt;
}

std::vector<NameSpan> scan_template_source(std::string_view text) {
  std::vector<NameSpan> names;
  TagWalker tags(text);
  while (const std::optional<Tag> tag = tags.next()) {
    if (tag->keyword != "component") {
      continue;
    }
    // 9 is the length of "component", with which the body starts.
    const std::string_view rest = skip_whitespace_control(tag->body.substr(9));
    const std::string_view name = rest.substr(0, run_end(rest, "("));
    if (!name.empty()) {
      names.push_back({name, static_cast<std::size_t>(name.data() - text.data()), name.size()});
    }
  }
  return names;
}

std::optional<std::size_t> find_function_calls(std::string_view text, std::string_view name) {
  char quote = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const char c = text[pos];
    if (quote != 0) {
      if (c == '\\') {
        // Skips the backslash and the whole character after it, so an escaped quote does not close
        // the string. A backslash at the end moves by one byte.
        pos += pos + 1 < text.size() ? 1 + utf8::decode(text, pos + 1).length : 1;
        continue;
      }
      if (c == quote) {
        quote = 0;
      }
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (text.substr(pos).starts_with(name) &&
               (pos == 0 || !is_word_character(utf8::decode_before(text, pos).scalar))) {
      const std::size_t after = pos + name.size();
      const std::string_view rest = trim_start_white_space(text.substr(after));
      // Only white space follows the name, so no call can come later either.
      if (rest.empty()) {
        return std::nullopt;
      }
      if (rest.front() == '(') {
        return pos;
      }
    }
    pos += utf8::decode(text, pos).length;
  }
  return std::nullopt;
}

} // namespace zarvo::templates
