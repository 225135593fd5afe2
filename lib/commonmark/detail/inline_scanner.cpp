/*
 * Reads an inline text once from left to right, dispatching on the byte at the current position;
 * each handler adds nodes to the shared list and returns the position where scanning resumes.
 * Delimiter runs and brackets first go in as plain text nodes and are also noted on stacks,
 * because their meaning depends on what follows. A closing bracket may turn its opener's node into
 * a link, image or footnote reference, and delimiters left at the end are processed before the
 * list is emitted. Failed searches for code and math closers are remembered, so unmatched openers
 * do not cause repeated scans.
 */
#include "lib/commonmark/detail/inline_scanner.h"

#include "lib/ascii/ascii.h"
#include "lib/commonmark/detail/chars.h"
#include "lib/commonmark/detail/escape.h"
#include "lib/commonmark/detail/label.h"
#include "lib/commonmark/detail/link_syntax.h"

namespace commonmark::detail {

InlineScanner::InlineScanner(const InlineSource &source, const BlockTree &tree,
                             const Options &options, InlineScratch &scratch)
    : source_(source), text_(source.text()), tree_(tree), options_(options), nodes_(scratch.nodes),
      delimiters_(scratch.delimiters), brackets_(scratch.brackets), stop_(options) {
  // The scratch still holds the previous block's nodes and stacks, whose indexes would be
  // meaningless here.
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
      // A NUL byte becomes U+FFFD, while the node's range still covers the one source byte.
      nodes_.append_literal(InlineType::text, pos, pos + 1, "\xEF\xBF\xBD");
      ++pos;
      break;
    default:
      pos = plain_text(pos);
      break;
    }
  }
  // Delimiters outside any finished link are still waiting here. This must precede emit, which
  // only reads the finished chain. Brackets never closed need no work, as their nodes are already
  // text.
  delimiters_.process(stack_bottom, nodes_);
  nodes_.emit(source_, out);
}

// Text up to the next byte that may start a construct; the byte at `pos`
// itself is taken as text whatever it is.
std::size_t InlineScanner::plain_text(std::size_t pos) {
  // Searching from pos + 1 consumes at least one byte, so run() moves on even when `pos` holds a
  // stop byte, such as a "!" without "[".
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
  // Only raw text that runs right up to the line ending is trimmed. A literal's content is
  // separate from its range, so an escaped or decoded character is left alone.
  if (last != no_inline && nodes_[last].type == InlineType::text && !nodes_[last].has_literal &&
      nodes_[last].end == pos) {
    while (spaces_start > nodes_[last].begin && text_[spaces_start - 1] == ' ')
      --spaces_start;
    nodes_[last].end = spaces_start;
  }
  // For "foo" with two spaces, pos is 5 and spaces_start 3, so a hard break covers [3,6). With one
  // space the text is still trimmed to "foo", but a soft break covers just [4,5).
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
  // The range takes in the backslash while the literal holds just the escaped character, which is
  // thereby never scanned as a construct. Before any other character the backslash is ordinary
  // text and that character is scanned next.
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
  // A length of zero means no character reference starts here, so only the "&" is consumed as
  // text.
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
  // The end of the text counts as a line ending, that is, as whitespace.
  char32_t after = end < text_.size() ? decode_at(text_, end) : U'\n';
  bool ws_before = is_unicode_whitespace(before), ws_after = is_unicode_whitespace(after);
  bool punct_before = is_unicode_punctuation(before), punct_after = is_unicode_punctuation(after);
  bool left = !ws_after && (!punct_after || ws_before || punct_before);
  bool right = !ws_before && (!punct_before || ws_after || punct_after);
  // An underscore run inside a word is both left- and right-flanking, so in "a_b" it can neither
  // open nor close, whereas "a*b" allows both.
  bool can_open = ch == '_' ? left && (!right || punct_before) : left;
  bool can_close = ch == '_' ? right && (!left || punct_after) : right;
  if (ch == '~' && count > 2)
    can_open = can_close = false;
  std::uint32_t node = nodes_.append(InlineType::text, pos, end);
  // Pinning keeps append_text from merging following text into this node, which the delimiter
  // stack refers to by index and which must hold just the run.
  nodes_[node].pinned = true;
  if (can_open || can_close)
    delimiters_.push({node, ch, count, count, can_open, can_close});
  return end;
}

} // namespace commonmark::detail

namespace commonmark::detail {

std::size_t InlineScanner::open_bracket(std::size_t pos, bool image) {
  std::size_t end = pos + (image ? 2 : 1);
  std::uint32_t node = nodes_.append(InlineType::text, pos, end);
  nodes_[node].pinned = true;
  // The enclosing opener now has a bracket inside its text, which bars that text from serving as a
  // reference label; reference_link checks this.
  if (!brackets_.empty())
    brackets_.back().bracket_after = true;
  // Recording the top delimiter lets close_bracket confine emphasis processing to the runs read
  // after this bracket.
  brackets_.push_back({node, pos, delimiters_.top(), image});
  return end;
}

// Image openers ignore the limit, since an image description may contain links.
bool InlineScanner::is_active(std::size_t bracket) const {
  const Bracket &b = brackets_[bracket];
  return b.active && (b.image || bracket >= links_inactive_below_);
}

// Links may not contain links: every "[" opener below a finished link can no
// longer open one. One index marks them all at once.
void InlineScanner::deactivate_links() {
  links_inactive_below_ = brackets_.size();
}

// Tries a footnote reference, then an inline link, then a reference link. Whatever the outcome,
// the innermost opener is popped, and on failure its node simply remains text.
std::size_t InlineScanner::close_bracket(std::size_t pos) {
  if (brackets_.empty()) {
    nodes_.append_text(pos, pos + 1);
    return pos + 1;
  }
  Bracket opener = brackets_.back();
  // Must be read before the pop lowers the limit. In "[a [b](u) c]" the inner link sets the limit
  // to 1, so the outer opener at index 0 is inactive.
  bool active = is_active(brackets_.size() - 1);
  brackets_.pop_back();
  // Lowering the limit to the new stack size keeps it from covering openers pushed later at the
  // same indexes.
  links_inactive_below_ = std::min(links_inactive_below_, brackets_.size());
  if (!active) {
    nodes_.append_text(pos, pos + 1);
    return pos + 1;
  }
  if (footnote_reference(opener, pos))
    return pos + 1;
  std::size_t end = pos + 1;
  std::optional<LinkData> link;
  if (end < text_.size() && text_[end] == '(')
    link = inline_link(end, end);
  if (!link)
    link = reference_link(opener, pos, end);
  if (!link) {
    nodes_.append_text(pos, pos + 1);
    return pos + 1;
  }
  // This reference has to be finished with before the close node is appended, because that may
  // reallocate the nodes.
  InlineNode &open = nodes_[opener.node];
  open.type = InlineType::open;
  open.tag = opener.image ? Tag::image : Tag::link;
  open.end = end;
  open.link = nodes_.add_link(std::move(*link));
  nodes_[nodes_.append(InlineType::close, opener.pos, end)].partner = opener.node;
  // Delimiters inside the link text are settled now, so emphasis cannot begin inside the link and
  // end outside it.
  delimiters_.process(opener.previous_delimiter, nodes_);
  if (!opener.image)
    deactivate_links();
  return end;
}

// "[^label]" whose label has a definition, compared byte for byte. After
// "!" it is still the reference, with the "!" as text before it: authors
// write "Wow![^1]" meaning no image.
bool InlineScanner::footnote_reference(const Bracket &opener, std::size_t pos) {
  // In "Wow![^1]" the opener is at 3, so the bracket is at 4, the label starts at 6 and `pos` is
  // 7. The "![" node shrinks to [3,4) and a new footnote node covers [4,8).
  const std::size_t bracket = opener.pos + (opener.image ? 1 : 0);
  const std::size_t label_start = bracket + 2;
  if (!options_.footnotes || label_start > pos || text_[bracket + 1] != '^')
    return false;
  std::string_view label = text_.substr(label_start, pos - label_start);
  if (label.empty() || !tree_.footnote_labels.contains(label))
    return false;
  // The label was already scanned as ordinary content. Its delimiters must go together with its
  // nodes, or the stack would refer to nodes no longer in the list.
  delimiters_.clear_above(opener.previous_delimiter);
  nodes_.truncate_after(opener.node);
  std::uint32_t node = opener.node;
  if (opener.image) {
    nodes_[node].end = bracket;
    node = nodes_.append(InlineType::footnote, bracket, pos + 1);
  }
  InlineNode &n = nodes_[node];
  n.type = InlineType::footnote;
  n.end = pos + 1;
  nodes_.set_literal(node, label);
  return true;
}

// `after` is the position of "(". `end` is written only on success. "()" is valid and gives an
// empty destination.
std::optional<LinkData> InlineScanner::inline_link(std::size_t after, std::size_t &end) const {
  std::size_t p = skip_spaces_one_line_end(text_, after + 1);
  LinkData link{LinkType::inline_link, {}, {}, {}};
  if (p < text_.size() && text_[p] != ')') {
    auto destination = scan_link_destination(text_, p);
    if (!destination)
      return std::nullopt;
    link.destination = unescape(destination->raw);
    std::size_t q = skip_spaces_one_line_end(text_, destination->end);
    // A title must be separated from the destination by whitespace. If no title can be scanned, q
    // stays on the offending byte and the check for ")" rejects the link.
    if (q > destination->end) {
      if (auto title = scan_link_title(text_, q)) {
        link.title = unescape(title->raw);
        q = skip_spaces_one_line_end(text_, title->end);
      }
    }
    p = q;
  }
  if (p >= text_.size() || text_[p] != ')')
    return std::nullopt;
  end = p + 1;
  return link;
}

std::optional<LinkData> InlineScanner::reference_link(const Bracket &opener, std::size_t pos,
                                                      std::size_t &end) const {
  std::size_t after = pos + 1;
  std::size_t text_start = opener.pos + (opener.image ? 2 : 1);
  std::string_view label;
  LinkType type = LinkType::shortcut;
  end = after;
  auto full = scan_link_label(text_, after);
  // A non-empty second label decides alone: if "[foo][bar]" has no definition for bar, foo is not
  // tried. The caller then resumes after the first "]", so "[bar]" gets its own chance.
  if (full && !full->raw.empty()) {
    label = full->raw;
    type = LinkType::reference;
    end = full->end;
  } else {
    // Here the link text itself is the label, so it must obey the label rules: no inner bracket
    // opener and at most 999 bytes.
    if (opener.bracket_after || pos - text_start > 999)
      return std::nullopt;
    label = text_.substr(text_start, pos - text_start);
    if (full) {
      type = LinkType::collapsed;
      end = full->end;
    }
  }
  if (is_blank_label(label))
    return std::nullopt;
  std::string key = normalize_label(label);
  auto it = tree_.references.find(key);
  if (it == tree_.references.end())
    return std::nullopt;
  // The definition's strings are copied, since the tree is const and several links may use one
  // definition.
  return LinkData{type, it->second.destination, it->second.title, std::move(key)};
}

} // namespace commonmark::detail

namespace commonmark::detail {
namespace {

constexpr auto no_match = std::string_view::npos;

// A code span's content: line endings as spaces, and one space stripped
// from both ends unless the content is only spaces.
std::string code_content(std::string_view raw) {
  bool all_spaces = raw.find_first_not_of(" \n") == std::string_view::npos;
  auto space = [](char c) { return c == ' ' || c == '\n'; };
  // Only one space goes from each end, so a span can begin or end with a backtick: "`` `a` ``"
  // yields "`a`".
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
  // The map gives the start of the last run of each length, so a missing entry or one before
  // `from` settles the search without a scan.
  if (last_backtick_run_) {
    auto it = last_backtick_run_->find(length);
    if (it == last_backtick_run_->end() || it->second < from)
      return no_match;
  }
  for (std::size_t p = text_.find('`', from); p != no_match; p = text_.find('`', p)) {
    std::size_t q = p;
    while (q < text_.size() && text_[q] == '`')
      ++q;
    if (q - p == length)
      return p;
    // A run of another length is skipped whole; part of a longer run never counts as a closer.
    p = q;
  }
  if (!last_backtick_run_) {
    last_backtick_run_.emplace();
    // Scans the whole text, with later runs overwriting earlier ones. "`a ``b" gives 0 for length
    // 1 and 3 for length 2, so the opener at 3, searching from 5, fails at once.
    for (std::size_t p = text_.find('`'); p != no_match; p = text_.find('`', p)) {
      std::size_t q = p;
      while (q < text_.size() && text_[q] == '`')
        ++q;
      (*last_backtick_run_)[q - p] = p;
      p = q;
    }
  }
  return no_match;
}

std::size_t InlineScanner::code_span(std::size_t pos) {
  std::size_t open_end = pos;
  while (open_end < text_.size() && text_[open_end] == '`')
    ++open_end;
  std::size_t length = open_end - pos;
  std::size_t close = find_backtick_run(open_end, length);
  if (close == no_match) {
    // The entire run becomes text, so a shorter part of it is not retried as an opener.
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
  // npos means no search of this kind has failed yet. In "$5 and $10" the first search fails from
  // 1, so the second, from 8, returns immediately.
  if (none_after != no_match && from >= none_after)
    return no_match;
  for (std::size_t p = from; p < text_.size(); ++p) {
    if (text_[p] == '\\') {
      // Together with the loop's increment this skips the escaped byte, so "\$" cannot close math.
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
    // Leaves p on the run's last "$", and the loop's increment then steps past the run.
    p = q - 1;
  }
  none_after = from;
  return no_match;
}

std::size_t InlineScanner::math(std::size_t pos) {
  if (!options_.math)
    return plain_text(pos);
  std::size_t run = 0;
  while (pos + run < text_.size() && text_[pos + run] == '$')
    ++run;
  bool display = run == 2;
  // Three or more "$" never open math, nor does a run at the very end of the text. Inline math
  // also needs a non-space right after the "$"; display math does not.
  bool opens = run <= 2 && pos + run < text_.size() &&
               (display || !is_unicode_whitespace(decode_at(text_, pos + 1)));
  std::size_t close = opens ? find_math_closer(pos + run, display) : no_match;
  if (close == no_match) {
    nodes_.append_text(pos, pos + run);
    return pos + run;
  }
  // The content is the raw text between the markers; backslashes in it are kept.
  nodes_.append_literal(display ? InlineType::display_math : InlineType::inline_math, pos,
                        close + run, text_.substr(pos + run, close - pos - run));
  return close + run;
}

// Autolinks are tried before raw HTML, and a "<" that starts neither is text.
std::size_t InlineScanner::angle_bracket(std::size_t pos) {
  bool email = false;
  if (std::size_t length = scan_autolink(text_, pos, email)) {
    // The length includes both angle brackets, hence the 2 taken off.
    std::string_view url = text_.substr(pos + 1, length - 2);
    std::uint32_t open = nodes_.append(InlineType::open, pos, pos + length);
    nodes_[open].tag = Tag::link;
    // An email address gets "mailto:" in the destination only; the visible text added below stays
    // as written.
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
