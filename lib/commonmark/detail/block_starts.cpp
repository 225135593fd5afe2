/*
 * Decides which new block the current line opens inside a given container. The first nonblank byte
 * picks the start functions to try, and each one tests the line before it moves the cursor, so a
 * refusal leaves the line for the next. On a match a start closes the blocks the line did not
 * continue and then adds or retypes a node, since a new node hangs from the tip that closing
 * leaves. Container starts stop the cursor at their content; most leaf starts use up the line.
 * Setext headings and tables instead convert the paragraph already open.
 */
#include "lib/commonmark/detail/block_starts.h"

#include "lib/ascii/ascii.h"
#include "lib/commonmark/detail/chars.h"
#include "lib/commonmark/detail/definitions.h"
#include "lib/commonmark/detail/escape.h"
#include "lib/commonmark/detail/html_scan.h"
#include "lib/commonmark/detail/table_row.h"

#include <initializer_list>

namespace commonmark::detail {
namespace {

std::string_view trim_spaces_and_tabs(std::string_view s) {
  while (!s.empty() && is_space_or_tab(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && is_space_or_tab(s.back()))
    s.remove_suffix(1);
  return s;
}

// Consumes '>' and at most one column of following space. Counting that step in columns lets a tab
// be used in part, so the rest of it still indents the content.
StartResult block_quote(StartHost &h, std::uint32_t &container) {
  LineCursor &c = h.cursor();
  if (c.indented() || c.peek(c.next_nonspace()) != '>' || !h.room_for(container, 1))
    return StartResult::none;
  std::size_t at = c.next_nonspace();
  c.advance_to_next_nonspace();
  c.advance(1, false);
  if (is_space_or_tab(static_cast<char>(c.peek(c.offset()))))
    c.advance(1, true);
  h.close_unmatched();
  h.add_child(NodeKind::block_quote, at);
  return StartResult::container;
}

// The content of an ATX heading line after its opening sequence: trimmed,
// without a closing sequence of '#' that follows a space.
Line atx_content(const LineCursor &c, std::size_t from) {
  std::string_view line = c.line();
  std::size_t start = from;
  std::size_t end = line.size();
  while (start < end && is_space_or_tab(line[start]))
    ++start;
  while (end > start && is_space_or_tab(line[end - 1]))
    --end;
  // Walks back over a possible closing sequence. In "## foo ##" the content runs from 3 to 9 and
  // hashes stops at 7; the byte before is a space, so the end drops to 7 and then to 6, leaving
  // "foo". In "# foo#" no space precedes the '#', so it stays as text.
  std::size_t hashes = end;
  while (hashes > start && line[hashes - 1] == '#')
    --hashes;
  // Only '#' is left, as in "## ##", so the heading is empty.
  if (hashes == start) {
    end = start;
  } else if (hashes < end && is_space_or_tab(line[hashes - 1])) {
    end = hashes;
    while (end > start && is_space_or_tab(line[end - 1]))
      --end;
  }
  return {c.line_start() + start, c.line_start() + end, c.eol(), 0};
}

StartResult atx_heading(StartHost &h, std::uint32_t &) {
  LineCursor &c = h.cursor();
  std::size_t at = c.next_nonspace();
  if (c.indented() || c.peek(at) != '#')
    return StartResult::none;
  std::size_t level = c.run_length(at, '#');
  // Seven or more '#', or text directly after them as in "#5", make a paragraph. A bare "#" at the
  // line's end is still a heading.
  if (level > 6 || (at + level < c.length() && !is_space_or_tab(c.line()[at + level])))
    return StartResult::none;
  h.close_unmatched();
  // The reference is taken after add_child because adding a node may move the others. add_line
  // grows only the line list, so n stays valid.
  Node &n = h.node(h.add_child(NodeKind::heading, at));
  n.level = static_cast<std::uint8_t>(level);
  h.tree().add_line(n, atx_content(c, at + level));
  c.advance(c.length() - c.offset(), false);
  return StartResult::leaf;
}

StartResult fenced_code(StartHost &h, std::uint32_t &) {
  LineCursor &c = h.cursor();
  std::size_t at = c.next_nonspace();
  int ch = c.peek(at);
  if (c.indented() || (ch != '`' && ch != '~'))
    return StartResult::none;
  std::size_t run = c.run_length(at, static_cast<char>(ch));
  std::string_view info = c.line().substr(at + run);
  // Backticks in the info string rule out a backtick fence, so "``` a ```" on one line can be
  // inline code. Tilde fences have no such limit.
  if (run < 3 || (ch == '`' && info.find('`') != std::string_view::npos))
    return StartResult::none;
  h.close_unmatched();
  std::size_t indent = c.indent();
  Node &n = h.node(h.add_child(NodeKind::code_block, at));
  n.fenced = true;
  n.fence_char = static_cast<char>(ch);
  n.fence_length = run;
  n.fence_offset = indent;
  n.info = unescape(trim_spaces_and_tabs(info));
  c.advance(c.length() - c.offset(), false);
  h.finish_line();
  return StartResult::leaf;
}

StartResult html_block(StartHost &h, std::uint32_t &container) {
  LineCursor &c = h.cursor();
  std::size_t at = c.next_nonspace();
  if (c.indented() || c.peek(at) != '<')
    return StartResult::none;
  // False when a paragraph is open or could go on lazily, because some kinds of HTML block cannot
  // interrupt a paragraph.
  bool may_interrupt = h.node(container).kind != NodeKind::paragraph && !h.maybe_lazy();
  int kind = html_block_start(c.line().substr(at), may_interrupt);
  if (kind == 0)
    return StartResult::none;
  h.close_unmatched();
  // The block starts at the cursor, not at '<', and the cursor stays put, so the leading spaces
  // and the tag itself remain as content.
  h.node(h.add_child(NodeKind::html_block, c.offset())).html_kind = static_cast<std::uint8_t>(kind);
  return StartResult::leaf;
}

bool is_setext_underline(const LineCursor &c) {
  std::size_t at = c.next_nonspace();
  int ch = c.peek(at);
  if (ch != '=' && ch != '-')
    return false;
  // The run must be unbroken: "===" followed by spaces passes, "== =" does not.
  return c.only_blank_from(at + c.run_length(at, static_cast<char>(ch)));
}

StartResult setext_heading(StartHost &h, std::uint32_t &container) {
  LineCursor &c = h.cursor();
  if (c.indented() || h.node(container).kind != NodeKind::paragraph || !is_setext_underline(c))
    return StartResult::none;
  h.close_unmatched();
  Node &para = h.node(container);
  // Leading definitions are taken out first, as they cannot be heading text. If nothing else
  // remains there is no heading: the paragraph is closed and container moves to its parent, so
  // that for "[a]: /u" followed by "---" the later starts see the parent and make a thematic
  // break.
  if (!extract_definitions(h.source(), h.tree(), para)) {
    std::uint32_t parent = para.parent;
    h.finalize(container);
    container = parent;
    return StartResult::none;
  }
  // The paragraph becomes the heading in place and keeps its lines. The underline extends the
  // source range but is never added as a line, and its character must be read before the cursor
  // moves on.
  para.kind = NodeKind::heading;
  para.setext = true;
  para.level = c.peek(c.next_nonspace()) == '=' ? 1 : 2;
  para.end = c.eol();
  para.last_line = h.line_number();
  c.advance(c.length() - c.offset(), false);
  return StartResult::leaf;
}

StartResult table(StartHost &h, std::uint32_t &container) {
  LineCursor &c = h.cursor();
  if (!h.options().tables || c.indented() || h.node(container).kind != NodeKind::paragraph)
    return StartResult::none;
  auto alignments = parse_delimiter_row(c.line().substr(c.next_nonspace()));
  if (!alignments)
    return StartResult::none;
  // The paragraph's last line is the candidate header. It must have as many cells as the delimiter
  // row, otherwise the line stays available to other starts.
  Line header = h.tree().lines_of(h.node(container)).back();
  std::string_view header_text = h.source().substr(header.start, header.end - header.start);
  if (split_row(header_text).size() != alignments->size())
    return StartResult::none;
  h.close_unmatched();
  std::uint32_t table = container;
  // Earlier lines stay a paragraph. For "text", "| a | b |", "| - | - |" the paragraph gives up
  // its last line and is closed, and a new table node takes that line. With a single line the
  // paragraph node itself becomes the table.
  if (h.node(container).lines.size() > 1) {
    Node &para = h.node(container);
    para.lines.end -= 1;
    para.end = h.tree().lines_of(para).back().eol_end;
    para.last_line -= 1;
    h.finalize(container);
    table = h.add_child(NodeKind::table, 0);
  }
  Node &n = h.node(table);
  n.kind = NodeKind::table;
  // The header is the newest entry in the shared line list, since an open block's lines lie at its
  // end: with three lines stored the span is [2, 3). The delimiter row is not stored, only its
  // alignments.
  n.lines = {h.tree().lines.size() - 1, h.tree().lines.size()};
  n.start = header.start;
  n.first_line = h.line_number() - 1;
  n.last_line = h.line_number();
  n.end = c.eol();
  n.alignments = std::move(*alignments);
  c.advance(c.length() - c.offset(), false);
  h.finish_line();
  return StartResult::leaf;
}

StartResult thematic_break(StartHost &h, std::uint32_t &) {
  LineCursor &c = h.cursor();
  std::size_t at = c.next_nonspace();
  int ch = c.peek(at);
  if (c.indented() || (ch != '*' && ch != '-' && ch != '_'))
    return StartResult::none;
  std::size_t count = 0;
  // Spaces and tabs may separate the marks, so "* * *" counts three; one other character makes the
  // line something else.
  for (std::size_t i = at; i < c.length(); ++i) {
    char x = c.line()[i];
    if (x == ch)
      ++count;
    else if (!is_space_or_tab(x))
      return StartResult::none;
  }
  if (count < 3)
    return StartResult::none;
  h.close_unmatched();
  h.add_child(NodeKind::thematic_break, at);
  c.advance(c.length() - c.offset(), false);
  return StartResult::leaf;
}

// "[^label]:" with a label of no whitespace, brackets or backslashes.
std::size_t footnote_label_length(std::string_view rest) {
  if (!rest.starts_with("[^"))
    return 0;
  std::size_t i = 2;
  // The limit on i keeps a label to 998 bytes and bounds the scan.
  while (i < rest.size() && i < 1000 && !is_ascii_whitespace(rest[i]) && rest[i] != ']' &&
         rest[i] != '[' && rest[i] != '\\')
    ++i;
  // Checks the length before reading the ':' after the bracket. "[^1]:" stops at i = 3 and gives
  // 1; an empty label gives 0, which callers take as no match.
  if (i == 2 || i + 1 >= rest.size() || rest[i] != ']' || rest[i + 1] != ':')
    return 0;
  return i - 2;
}

StartResult footnote_definition(StartHost &h, std::uint32_t &container) {
  LineCursor &c = h.cursor();
  if (!h.options().footnotes || c.indented() || !h.room_for(container, 1))
    return StartResult::none;
  std::size_t at = c.next_nonspace();
  std::size_t length = footnote_label_length(c.line().substr(at));
  if (length == 0)
    return StartResult::none;
  std::string label(c.line().substr(at + 2, length));
  h.close_unmatched();
  Node &n = h.node(h.add_child(NodeKind::footnote_definition, at));
  n.padding = 4;
  n.info = label;
  h.tree().footnote_labels.insert(std::move(label));
  c.advance_to_next_nonspace();
  // The 4 covers "[^" and "]:", so "[^1]:" advances 5 bytes. The next nonspace position must then
  // be found again, as the old one was the '['.
  c.advance(length + 4, false);
  c.find_next_nonspace();
  c.advance_to_next_nonspace();
  return StartResult::container;
}

struct ListMarker {
  bool ordered = false;
  char delimiter = 0;
  std::uint32_t start_number = 0;
  std::size_t width = 0; // bytes of the marker
};

// Reads a bullet or a number of up to nine digits without moving the cursor. "12)" gives start
// number 12, delimiter ')' and width 3.
std::optional<ListMarker> scan_list_marker(const LineCursor &c) {
  std::size_t at = c.next_nonspace();
  int ch = c.peek(at);
  ListMarker m;
  if (ch == '*' || ch == '+' || ch == '-') {
    m.delimiter = static_cast<char>(ch);
    m.width = 1;
  } else {
    std::size_t digits = 0;
    // A tenth digit is read only so that the number can be refused below; the wrapped value is
    // then dropped. Nine digits fit in 32 bits.
    while (digits < 10 && ascii::is_digit(static_cast<char>(c.peek(at + digits))))
      m.start_number =
          m.start_number * 10 + static_cast<std::uint32_t>(c.peek(at + digits++) - '0');
    int d = c.peek(at + digits);
    if (digits == 0 || digits > 9 || (d != '.' && d != ')'))
      return std::nullopt;
    m.ordered = true;
    m.delimiter = static_cast<char>(d);
    m.width = digits + 1;
  }
  int after = c.peek(at + m.width);
  // A marker needs a space, a tab or the line's end (-1) after it, so "-a" and "1.5" are text.
  if (after != -1 && after != ' ' && after != '\t')
    return std::nullopt;
  return m;
}

// A change of bullet or delimiter starts a new list, as from "-" to "+" or from "1." to "1)".
bool continues_list(const Node &list, const ListMarker &m) {
  return list.kind == NodeKind::list && list.ordered == m.ordered && list.delimiter == m.delimiter;
}

// Consumes the spaces after a list marker and gives the item's content
// indent: one column past the marker when the content is blank or starts
// with indented code, otherwise up to the content.
std::size_t item_padding(LineCursor &c, std::size_t marker_width) {
  std::size_t start_column = c.column();
  std::size_t start_offset = c.offset();
  do {
    c.advance(1, true);
  } while (c.column() - start_column < 5 && is_space_or_tab(static_cast<char>(c.peek(c.offset()))));
  bool blank_item = c.peek(c.offset()) == -1;
  std::size_t spaces = c.column() - start_column;
  if (spaces >= 5 || spaces < 1 || blank_item) {
    c.restore(start_offset, start_column);
    if (is_space_or_tab(static_cast<char>(c.peek(c.offset()))))
      c.advance(1, true);
    return marker_width + 1;
  }
  return marker_width + spaces;
}

StartResult list_item(StartHost &h, std::uint32_t &container) {
  LineCursor &c = h.cursor();
  // Two levels, because the item may need a new list around it.
  if (c.indented() || !h.room_for(container, 2))
    return StartResult::none;
  auto marker = scan_list_marker(c);
  if (!marker)
    return StartResult::none;
  std::size_t at = c.next_nonspace();
  // An open paragraph is interrupted only by an item with content and, if ordered, one numbered 1.
  // This keeps a wrapped line such as "14. was the number" as text.
  if (h.node(container).kind == NodeKind::paragraph &&
      (c.only_blank_from(at + marker->width) || (marker->ordered && marker->start_number != 1)))
    return StartResult::none;
  std::size_t marker_offset = c.indent();
  c.advance_to_next_nonspace();
  c.advance(marker->width, true);
  std::size_t padding = item_padding(c, marker->width);
  h.close_unmatched();
  // The tip is looked at only after closing: once the previous item is closed it can be the list
  // itself, which a matching marker extends with a sibling item.
  if (!continues_list(h.node(h.tip()), *marker)) {
    Node &list = h.node(h.add_child(NodeKind::list, at));
    list.ordered = marker->ordered;
    list.delimiter = marker->delimiter;
    list.start_number = marker->start_number;
  }
  Node &item = h.node(h.add_child(NodeKind::item, at));
  item.marker_offset = marker_offset;
  item.padding = padding;
  return StartResult::container;
}

StartResult indented_code(StartHost &h, std::uint32_t &) {
  LineCursor &c = h.cursor();
  NodeKind tip = h.node(h.tip()).kind;
  // Tests the tip, not the container, since an indented line after an open paragraph continues it
  // even where containers went unmatched. Blank lines never open code.
  if (!c.indented() || tip == NodeKind::paragraph || tip == NodeKind::table || c.blank())
    return StartResult::none;
  std::size_t at = c.offset();
  c.advance(4, true);
  h.close_unmatched();
  h.add_child(NodeKind::code_block, at);
  return StartResult::leaf;
}

} // namespace

StartResult try_block_starts(StartHost &h, std::uint32_t &container) {
  using Start = StartResult (*)(StartHost &, std::uint32_t &);
  // Each start needs a particular first byte (an indented line can only
  // open indented code), so the byte picks the few starts worth trying, in
  // CommonMark's order.
  auto first_of = [&](std::initializer_list<Start> starts) {
    for (Start start : starts)
      if (StartResult r = start(h, container); r != StartResult::none)
        return r;
    return StartResult::none;
  };
  LineCursor &c = h.cursor();
  // Four or more columns of indent rule out every other start.
  if (c.indented())
    return indented_code(h, container);
  switch (c.peek(c.next_nonspace())) {
  case '>':
    return block_quote(h, container);
  case '#':
    return atx_heading(h, container);
  case '`':
  case '~':
    return fenced_code(h, container);
  case '<':
    return html_block(h, container);
  case '=':
    return setext_heading(h, container);
  case '-':
    // The order settles ambiguous lines: "---" under a paragraph is a heading before it is a
    // break, and "- - -" is a break before it is a list item. All four share container, so a
    // change by setext_heading reaches the rest.
    return first_of({setext_heading, table, thematic_break, list_item});
  case '*':
    return first_of({thematic_break, list_item});
  case '_':
    return thematic_break(h, container);
  case '|':
  case ':':
    return table(h, container);
  case '[':
    return footnote_definition(h, container);
  case '+':
  case '0':
  case '1':
  case '2':
  case '3':
  case '4':
  case '5':
  case '6':
  case '7':
  case '8':
  case '9':
    return list_item(h, container);
  default:
    return StartResult::none;
  }
}

} // namespace commonmark::detail
