#include "lib/commonmark/detail/chars.h"
#include "lib/commonmark/detail/inline_scanner.h"
#include "lib/utf8/utf8.h"

namespace commonmark::detail {
namespace {

constexpr auto npos = std::string_view::npos;

std::string code_content(std::string_view raw) {
  std::string content(raw);
  for (char &c : content)
    if (c == '\n')
      c = ' ';
  bool all_spaces = content.find_first_not_of(' ') == std::string::npos;
  if (!all_spaces && content.size() >= 2 && content.front() == ' ' && content.back() == ' ')
    content = content.substr(1, content.size() - 2);
  return content;
}

} // namespace

// The next run of exactly `length` backticks at or after `from`. After one
// search has failed, the last run of every length is known, so later
// openers without a closer cost nothing.
std::size_t InlineScanner::find_backtick_run(std::size_t from, std::size_t length) {
  if (last_backtick_run_) {
    auto it = last_backtick_run_->find(length);
    if (it == last_backtick_run_->end() || it->second < from)
      return npos;
  }
  for (std::size_t p = text_.find('`', from); p != npos; p = text_.find('`', p)) {
    std::size_t q = p;
    while (q < text_.size() && text_[q] == '`')
      ++q;
    if (q - p == length)
      return p;
    p = q;
  }
  if (!last_backtick_run_) {
    last_backtick_run_.emplace();
    for (std::size_t p = text_.find('`'); p != npos; p = text_.find('`', p)) {
      std::size_t q = p;
      while (q < text_.size() && text_[q] == '`')
        ++q;
      (*last_backtick_run_)[q - p] = p;
      p = q;
    }
  }
  return npos;
}

std::size_t InlineScanner::code_span(std::size_t pos) {
  std::size_t open_end = pos;
  while (open_end < text_.size() && text_[open_end] == '`')
    ++open_end;
  std::size_t length = open_end - pos;
  std::size_t close = find_backtick_run(open_end, length);
  if (close == npos) {
    nodes_.append_text(pos, open_end);
    return open_end;
  }
  literal_node(InlineType::code, pos, close + length,
               code_content(text_.substr(open_end, close - open_end)));
  return close + length;
}

// The closing "$" (inline) or "$$" (display) after `from`. An inline closer
// follows no whitespace and precedes no digit, so "$5 and $10" holds no math.
// Closers do not depend on the opener, so a failed search rules out every
// later opener of the same kind.
std::size_t InlineScanner::find_math_closer(std::size_t from, bool display) {
  std::size_t &none_after = no_math_closer_after_[display ? 1 : 0];
  if (none_after != npos && from >= none_after)
    return npos;
  for (std::size_t p = from; p < text_.size(); ++p) {
    if (text_[p] == '\\') {
      ++p;
      continue;
    }
    if (text_[p] != '$')
      continue;
    std::size_t q = p;
    while (q < text_.size() && text_[q] == '$')
      ++q;
    std::size_t run = q - p;
    if (display && run == 2)
      return p;
    if (!display && run == 1 && !is_unicode_whitespace(decode_before(text_, p)) &&
        (q == text_.size() || !is_ascii_digit(text_[q])))
      return p;
    p = q - 1;
  }
  none_after = from;
  return npos;
}

std::size_t InlineScanner::math(std::size_t pos) {
  if (!options_.math)
    return plain_text(pos);
  std::size_t run = 0;
  while (pos + run < text_.size() && text_[pos + run] == '$')
    ++run;
  bool display = run == 2;
  bool opens = run <= 2 && pos + run < text_.size() &&
               (display || !is_unicode_whitespace(utf8::decode(text_, pos + 1).scalar));
  std::size_t close = opens ? find_math_closer(pos + run, display) : npos;
  if (close == npos) {
    nodes_.append_text(pos, pos + run);
    return pos + run;
  }
  literal_node(display ? InlineType::display_math : InlineType::inline_math, pos, close + run,
               std::string(text_.substr(pos + run, close - pos - run)));
  return close + run;
}

std::size_t InlineScanner::angle_bracket(std::size_t pos) {
  bool email = false;
  if (std::size_t length = scan_autolink(text_, pos, email)) {
    std::string_view url = text_.substr(pos + 1, length - 2);
    InlineNode open;
    open.type = InlineType::open;
    open.tag = Tag::link;
    open.begin = pos;
    open.end = pos + length;
    open.link = nodes_.add_link({email ? LinkType::email : LinkType::autolink,
                                 (email ? "mailto:" : "") + std::string(url),
                                 {},
                                 {}});
    std::uint32_t open_node = nodes_.append(std::move(open));
    literal_node(InlineType::text, pos + 1, pos + length - 1, std::string(url));
    InlineNode close;
    close.type = InlineType::close;
    close.partner = open_node;
    close.begin = pos;
    close.end = pos + length;
    nodes_.append(std::move(close));
    return pos + length;
  }
  if (std::size_t length = html_.scan(text_, pos)) {
    InlineNode n;
    n.type = InlineType::html;
    n.begin = pos;
    n.end = pos + length;
    nodes_.append(std::move(n));
    return pos + length;
  }
  nodes_.append_text(pos, pos + 1);
  return pos + 1;
}

} // namespace commonmark::detail
