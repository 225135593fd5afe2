#include "lib/ascii/ascii.h"
#include "lib/commonmark/detail/chars.h"
#include "lib/commonmark/detail/inline_scanner.h"

namespace commonmark::detail {
namespace {

constexpr auto npos = std::string_view::npos;

// A code span's content: line endings as spaces, and one space stripped
// from both ends unless the content is only spaces.
std::string code_content(std::string_view raw) {
  bool all_spaces = raw.find_first_not_of(" \n") == std::string_view::npos;
  auto space = [](char c) { return c == ' ' || c == '\n'; };
  if (!all_spaces && raw.size() >= 2 && space(raw.front()) && space(raw.back()))
    raw = raw.substr(1, raw.size() - 2);
  std::string content(raw);
  for (char &c : content)
    if (c == '\n')
      c = ' ';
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
  nodes_.append_literal(InlineType::code, pos, close + length,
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
        (q == text_.size() || !ascii::is_digit(text_[q])))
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
               (display || !is_unicode_whitespace(decode_at(text_, pos + 1)));
  std::size_t close = opens ? find_math_closer(pos + run, display) : npos;
  if (close == npos) {
    nodes_.append_text(pos, pos + run);
    return pos + run;
  }
  nodes_.append_literal(display ? InlineType::display_math : InlineType::inline_math, pos,
                        close + run, text_.substr(pos + run, close - pos - run));
  return close + run;
}

std::size_t InlineScanner::angle_bracket(std::size_t pos) {
  bool email = false;
  if (std::size_t length = scan_autolink(text_, pos, email)) {
    std::string_view url = text_.substr(pos + 1, length - 2);
    std::uint32_t open = nodes_.append(InlineType::open, pos, pos + length);
    nodes_[open].tag = Tag::link;
    nodes_[open].link = nodes_.add_link({email ? LinkType::email : LinkType::autolink,
                                         (email ? "mailto:" : "") + std::string(url),
                                         {},
                                         {}});
    nodes_.append_literal(InlineType::text, pos + 1, pos + length - 1, url);
    nodes_[nodes_.append(InlineType::close, pos, pos + length)].partner = open;
    return pos + length;
  }
  if (std::size_t length = html_.scan(text_, pos)) {
    nodes_.append(InlineType::html, pos, pos + length);
    return pos + length;
  }
  nodes_.append_text(pos, pos + 1);
  return pos + 1;
}

} // namespace commonmark::detail
