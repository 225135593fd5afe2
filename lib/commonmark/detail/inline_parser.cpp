#include "lib/commonmark/detail/inline_parser.h"

#include "lib/commonmark/detail/chars.h"
#include "lib/commonmark/detail/escape.h"
#include "lib/commonmark/detail/inline_scanner.h"

namespace commonmark::detail {

InlineScanner::InlineScanner(const InlineSource &source, const BlockTree &tree,
                             const Options &options, InlineScratch &scratch)
    : source_(source), text_(source.text()), tree_(tree), options_(options), nodes_(scratch.nodes),
      delimiters_(scratch.delimiters), brackets_(scratch.brackets), stop_(options) {
  nodes_.clear();
  delimiters_.clear();
  brackets_.clear();
}

void InlineScanner::run(std::vector<Event> &out) {
  std::size_t pos = 0;
  while (pos < text_.size()) {
    switch (text_[pos]) {
    case '\n':
      pos = line_break(pos);
      break;
    case '\\':
      pos = backslash(pos);
      break;
    case '`':
      pos = code_span(pos);
      break;
    case '*':
    case '_':
    case '~':
      pos = delimiter_run(pos);
      break;
    case '[':
      pos = open_bracket(pos, false);
      break;
    case '!':
      pos = pos + 1 < text_.size() && text_[pos + 1] == '[' ? open_bracket(pos, true)
                                                            : plain_text(pos);
      break;
    case ']':
      pos = close_bracket(pos);
      break;
    case '<':
      pos = angle_bracket(pos);
      break;
    case '&':
      pos = entity(pos);
      break;
    case '$':
      pos = math(pos);
      break;
    case '\0':
      nodes_.append_literal(InlineType::text, pos, pos + 1, "\xEF\xBF\xBD");
      ++pos;
      break;
    default:
      pos = plain_text(pos);
      break;
    }
  }
  delimiters_.process(stack_bottom, nodes_);
  nodes_.emit(source_, out);
}

// Text up to the next byte that may start a construct; the byte at `pos`
// itself is taken as text whatever it is.
std::size_t InlineScanner::plain_text(std::size_t pos) {
  std::size_t end = stop_.find(text_, pos + 1);
  nodes_.append_text(pos, end);
  return end;
}

std::size_t InlineScanner::skip_line_start(std::size_t pos) const {
  while (pos < text_.size() && is_space_or_tab(text_[pos]))
    ++pos;
  return pos;
}

// A line ending: hard when two or more spaces end the line, soft otherwise;
// the spaces before it belong to neither the text nor the break's content.
std::size_t InlineScanner::line_break(std::size_t pos) {
  std::size_t spaces_start = pos;
  std::uint32_t last = nodes_.last();
  if (last != no_inline && nodes_[last].type == InlineType::text && !nodes_[last].has_literal &&
      nodes_[last].end == pos) {
    while (spaces_start > nodes_[last].begin && text_[spaces_start - 1] == ' ')
      --spaces_start;
    nodes_[last].end = spaces_start;
  }
  bool hard = pos - spaces_start >= 2;
  nodes_.append(hard ? InlineType::hard_break : InlineType::soft_break, hard ? spaces_start : pos,
                pos + 1);
  return skip_line_start(pos + 1);
}

std::size_t InlineScanner::backslash(std::size_t pos) {
  char next = pos + 1 < text_.size() ? text_[pos + 1] : '\0';
  if (next == '\n') {
    nodes_.append(InlineType::hard_break, pos, pos + 2);
    return skip_line_start(pos + 2);
  }
  if (pos + 1 < text_.size() && is_ascii_punctuation(next)) {
    nodes_.append_literal(InlineType::text, pos, pos + 2, text_.substr(pos + 1, 1));
    return pos + 2;
  }
  nodes_.append_text(pos, pos + 1);
  return pos + 1;
}

std::size_t InlineScanner::entity(std::size_t pos) {
  std::string replacement;
  std::size_t length = append_char_ref(replacement, text_, pos);
  if (length == 0) {
    nodes_.append_text(pos, pos + 1);
    return pos + 1;
  }
  nodes_.append_literal(InlineType::text, pos, pos + length, replacement);
  return pos + length;
}

// A run of '*', '_' or '~': text that may open or close emphasis, strong
// emphasis or strikethrough, by CommonMark's flanking rules.
std::size_t InlineScanner::delimiter_run(std::size_t pos) {
  char ch = text_[pos];
  if (ch == '~' && !options_.strikethrough)
    return plain_text(pos);
  std::size_t end = pos;
  while (end < text_.size() && text_[end] == ch)
    ++end;
  auto count = static_cast<std::uint32_t>(end - pos);
  char32_t before = decode_before(text_, pos);
  char32_t after = end < text_.size() ? decode_at(text_, end) : U'\n';
  bool ws_before = is_unicode_whitespace(before), ws_after = is_unicode_whitespace(after);
  bool punct_before = is_unicode_punctuation(before), punct_after = is_unicode_punctuation(after);
  bool left = !ws_after && (!punct_after || ws_before || punct_before);
  bool right = !ws_before && (!punct_before || ws_after || punct_after);
  bool can_open = ch == '_' ? left && (!right || punct_before) : left;
  bool can_close = ch == '_' ? right && (!left || punct_after) : right;
  if (ch == '~' && count > 2)
    can_open = can_close = false;
  std::uint32_t node = nodes_.append(InlineType::text, pos, end);
  nodes_[node].pinned = true;
  if (can_open || can_close)
    delimiters_.push({node, ch, count, count, can_open, can_close});
  return end;
}

void parse_inlines(const InlineSource &source, const BlockTree &tree, const Options &options,
                   InlineScratch &scratch, std::vector<Event> &out) {
  if (source.text().empty())
    return;
  InlineScanner(source, tree, options, scratch).run(out);
}

} // namespace commonmark::detail
