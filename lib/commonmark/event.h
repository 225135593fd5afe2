// The events of a parsed CommonMark document: a flat, ordered list in which
// every element is a start event, its content and a matching end event, and
// every leaf (text, code, math, raw HTML, breaks, rules) is a single event.
//
// Each event carries the byte range of the source it came from. Start and end
// events carry the range of the whole element; a text event's range covers
// exactly the source bytes that produced its text, escapes and character
// references included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace commonmark {

/// A half-open byte range [start, end) of the source text.
struct Range {
  std::size_t start = 0;
  std::size_t end = 0;

  friend bool operator==(const Range &, const Range &) = default;
};

/// The elements that open with a start event and close with an end event.
enum class Tag : std::uint8_t {
  paragraph,
  heading,
  block_quote,
  code_block,
  html_block,
  list,
  item,
  footnote_definition,
  table,
  table_head,
  table_body,
  table_row,
  table_cell,
  emphasis,
  strong,
  strikethrough,
  link,
  image,
};

/// What an event is.
enum class Kind : std::uint8_t {
  start,              ///< opens the element named by `tag`
  end,                ///< closes the element named by `tag`
  text,               ///< literal text, escapes and references resolved
  code,               ///< an inline code span's content
  inline_math,        ///< TeX source between single dollar signs
  display_math,       ///< TeX source between double dollar signs
  html,               ///< raw HTML inside an HTML block
  inline_html,        ///< a raw HTML tag, comment or declaration within text
  footnote_reference, ///< a reference to a defined footnote; `text` is its label
  soft_break,
  hard_break,
  rule, ///< a thematic break
  task_list_marker,
};

/// The alignment of a table column, from its delimiter row.
enum class Alignment : std::uint8_t { none, left, center, right };

/// How a link or image was written.
enum class LinkType : std::uint8_t {
  inline_link, ///< [text](destination "title")
  reference,   ///< [text][label]
  collapsed,   ///< [label][]
  shortcut,    ///< [label]
  autolink,    ///< <https://example.com>
  email,       ///< <someone@example.com>
};

/// One event. Which fields are meaningful depends on `kind` and `tag`:
///
/// - `text`: the content of text, code, math, html and inline_html events;
///   the label of a footnote reference or footnote definition; the info
///   string of a code block (empty for an indented block).
/// - `destination`, `title`: a link's or image's destination and title,
///   escapes and character references resolved.
/// - `id`: a heading's id attribute (empty: none); the normalised label of a
///   reference link or image.
/// - `level`: a heading's level, 1 to 6.
/// - `ordered`, `start_number`, `tight`: a list; `tight` also marks the
///   paragraphs of a tight list, which the HTML writer does not wrap in <p>.
/// - `fenced`: a code block opened by a fence.
/// - `checked`: a task-list marker.
/// - `alignments`: a table's columns; `alignment` and `in_head`: a cell.
///
/// An end event repeats the small fields of its start (level, ordered,
/// tight, fenced, alignment, in_head, link_type); an image's end also carries
/// its title, which the HTML writer needs after the image description.
struct Event {
  Kind kind = Kind::text;
  Tag tag = Tag::paragraph;
  std::uint8_t level = 0;
  bool ordered = false;
  bool tight = false;
  bool fenced = false;
  bool checked = false;
  bool in_head = false;
  Alignment alignment = Alignment::none;
  LinkType link_type = LinkType::inline_link;
  std::uint32_t start_number = 0;
  Range range;
  std::string text;
  std::string destination;
  std::string title;
  std::string id;
  std::vector<Alignment> alignments;

  bool is_start(Tag t) const { return kind == Kind::start && tag == t; }
  bool is_end(Tag t) const { return kind == Kind::end && tag == t; }

  /// A leaf event of `kind` with `text` and `range`.
  static Event leaf(Kind kind, std::string text, Range range);
  /// A start event of `tag` with `range`; the caller fills the tag's fields.
  static Event open(Tag tag, Range range);
  /// The end event that matches `start`.
  static Event close(const Event &start);
};

} // namespace commonmark
