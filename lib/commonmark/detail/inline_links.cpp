/*
 * Resolves square brackets into links, images and footnote references. open_bracket() appends the
 * bracket as plain text and pushes a record of it; close_bracket() pops that record and tries a
 * footnote, an inline link and a reference in that order. On success the opener's text node is
 * retyped in place and a close node is appended, otherwise the "]" becomes text. The bracket stack
 * also saves the top of the delimiter stack, so that emphasis inside a link is settled separately.
 */
#include "lib/commonmark/detail/chars.h"
#include "lib/commonmark/detail/escape.h"
#include "lib/commonmark/detail/inline_scanner.h"
#include "lib/commonmark/detail/label.h"
#include "lib/commonmark/detail/link_syntax.h"

namespace commonmark::detail {

std::size_t InlineScanner::open_bracket(std::size_t pos, bool image) {
  std::size_t end = pos + (image ? 2 : 1);
  std::uint32_t node = nodes_.append(InlineType::text, pos, end);
  nodes_[node].pinned = true;
  // Tells the enclosing bracket that its text contains another bracket, which rules it out as a
  // label in reference_link().
  if (!brackets_.empty())
    brackets_.back().bracket_after = true;
  brackets_.push_back({node, pos, delimiters_.top(), image});
  return end;
}

bool InlineScanner::is_active(std::size_t bracket) const {
  // Image openers ignore the link limit, since an image's description may contain links.
  const Bracket &b = brackets_[bracket];
  return b.active && (b.image || bracket >= links_inactive_below_);
}

// Links may not contain links: every "[" opener below a finished link can no
// longer open one. One index marks them all at once.
void InlineScanner::deactivate_links() {
  links_inactive_below_ = brackets_.size();
}

std::size_t InlineScanner::close_bracket(std::size_t pos) {
  if (brackets_.empty()) {
    nodes_.append_text(pos, pos + 1);
    return pos + 1;
  }
  Bracket opener = brackets_.back();
  bool active = is_active(brackets_.size() - 1);
  brackets_.pop_back();
  // Lowering the limit with the stack keeps a bracket pushed later into a freed slot active: with
  // a limit of 2 and one bracket left, it becomes 1.
  links_inactive_below_ = std::min(links_inactive_below_, brackets_.size());
  if (!active) {
    nodes_.append_text(pos, pos + 1);
    return pos + 1;
  }
  // Footnotes come first, so "[^1](x)" with a defined label is a reference followed by the text
  // "(x)".
  if (footnote_reference(opener, pos))
    return pos + 1;
  std::size_t end = pos + 1;
  std::optional<LinkData> link;
  if (end < text_.size() && text_[end] == '(')
    link = inline_link(end, end);
  // A failed inline link falls back to a reference, so "[foo](bad" can still be a shortcut for
  // "foo".
  if (!link)
    link = reference_link(opener, pos, end);
  if (!link) {
    nodes_.append_text(pos, pos + 1);
    return pos + 1;
  }
  InlineNode &open = nodes_[opener.node];
  open.type = InlineType::open;
  open.tag = opener.image ? Tag::image : Tag::link;
  open.end = end;
  open.link = nodes_.add_link(std::move(*link));
  nodes_[nodes_.append(InlineType::close, opener.pos, end)].partner = opener.node;
  // Matches just the delimiters pushed since the opener, so that emphasis cannot cross the link's
  // edge.
  delimiters_.process(opener.previous_delimiter, nodes_);
  // In "[a [b](u) c](v)" the inner link makes the outer "[" inactive, and its "]" ends up as text.
  if (!opener.image)
    deactivate_links();
  return end;
}

// "[^label]" whose label has a definition, compared byte for byte. After
// "!" it is still the reference, with the "!" as text before it: authors
// write "Wow![^1]" meaning no image.
bool InlineScanner::footnote_reference(const Bracket &opener, std::size_t pos) {
  const std::size_t bracket = opener.pos + (opener.image ? 1 : 0);
  const std::size_t label_start = bracket + 2;
  // The position test comes before the read of '^' and also turns away "[]", where label_start
  // lies past `pos`.
  if (!options_.footnotes || label_start > pos || text_[bracket + 1] != '^')
    return false;
  std::string_view label = text_.substr(label_start, pos - label_start);
  if (label.empty() || !tree_.footnote_labels.contains(label))
    return false;
  // The label is literal, so the delimiters and nodes made from its content are discarded before
  // the footnote node takes their place.
  delimiters_.clear_above(opener.previous_delimiter);
  nodes_.truncate_after(opener.node);
  std::uint32_t node = opener.node;
  // For "![^1]" at 0 the opener's node shrinks to "!" at [0,1), and a new node covers [1,5).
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

std::optional<LinkData> InlineScanner::inline_link(std::size_t after, std::size_t &end) const {
  std::size_t p = skip_spaces_one_line_end(text_, after + 1);
  LinkData link{LinkType::inline_link, {}, {}, {}};
  // "()" is valid and leaves both destination and title empty.
  if (p < text_.size() && text_[p] != ')') {
    auto destination = scan_link_destination(text_, p);
    if (!destination)
      return std::nullopt;
    link.destination = unescape(destination->raw);
    std::size_t q = skip_spaces_one_line_end(text_, destination->end);
    // A title needs whitespace before it. If none can be read, q still points at the offending
    // text and the test for ')' fails.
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
  // Written on success only, so the caller's `end` is unchanged after a failure.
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
  // A non-empty second label is final: if "[foo][bar]" has no definition for "bar", "foo" is not
  // tried here.
  if (full && !full->raw.empty()) {
    label = full->raw;
    type = LinkType::reference;
    end = full->end;
  } else {
    // The bracket's own text serves as the label, so it may not contain brackets or be longer than
    // 999 bytes.
    if (opener.bracket_after || pos - text_start > 999)
      return std::nullopt;
    label = text_.substr(text_start, pos - text_start);
    // An empty "[]" after the text makes the link collapsed and is consumed with it.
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
  return LinkData{type, it->second.destination, it->second.title, std::move(key)};
}

} // namespace commonmark::detail
