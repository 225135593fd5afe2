/*
 * Keeps inline nodes in one growing vector and chains them by index, so document order is the
 * chain from head_ to tail_, not the order in the vector. Nodes are inserted and dropped by
 * relinking alone, and only clear() empties the vector, so an index held elsewhere keeps naming
 * the same node. Literal content and link data sit in side stores that nodes point into by offset
 * or index. emit() walks the chain once and moves the link strings out, so it has to come last.
 */
#include "lib/commonmark/detail/inline_list.h"

#include "lib/commonmark/detail/chars.h"
#include "lib/commonmark/detail/event_append.h"

namespace commonmark::detail {

// no_inline as a neighbour means the list's edge, and then head_ or tail_ is updated instead of a
// node. The index is returned because a reference would dangle once nodes_ grows.
std::uint32_t InlineList::push(const InlineNode &node, std::uint32_t prev, std::uint32_t next) {
  auto i = static_cast<std::uint32_t>(nodes_.size());
  InlineNode &n = nodes_.emplace_back(node);
  n.prev = prev;
  n.next = next;
  (prev == no_inline ? head_ : nodes_[prev].next) = i;
  (next == no_inline ? tail_ : nodes_[next].prev) = i;
  return i;
}

void InlineList::clear() {
  nodes_.clear();
  links_.clear();
  literals_.clear();
  head_ = tail_ = no_inline;
}

std::uint32_t InlineList::append(InlineType type, std::size_t begin, std::size_t end) {
  InlineNode n;
  n.type = type;
  n.begin = begin;
  n.end = end;
  return push(n, tail_, no_inline);
}

std::uint32_t InlineList::append_literal(InlineType type, std::size_t begin, std::size_t end,
                                         std::string_view literal) {
  std::uint32_t i = append(type, begin, end);
  set_literal(i, literal);
  return i;
}

void InlineList::set_literal(std::uint32_t i, std::string_view literal) {
  InlineNode &n = nodes_[i];
  n.has_literal = true;
  n.literal_begin = literals_.size();
  literals_.append(literal);
  n.literal_end = literals_.size();
}

std::uint32_t InlineList::insert_after(std::uint32_t at, const InlineNode &node) {
  return push(node, at, nodes_[at].next);
}

std::uint32_t InlineList::insert_before(std::uint32_t at, const InlineNode &node) {
  return push(node, nodes_[at].prev, at);
}

// The node keeps its slot and its own prev and next; only its neighbours and the list's ends
// change.
void InlineList::unlink(std::uint32_t i) {
  std::uint32_t prev = nodes_[i].prev;
  std::uint32_t next = nodes_[i].next;
  (prev == no_inline ? head_ : nodes_[prev].next) = next;
  (next == no_inline ? tail_ : nodes_[next].prev) = prev;
}

// Later nodes merely fall out of the chain, so a caller must also discard whatever still refers to
// them.
void InlineList::truncate_after(std::uint32_t i) {
  nodes_[i].next = no_inline;
  tail_ = i;
}

void InlineList::append_text(std::size_t begin, std::size_t end) {
  if (tail_ != no_inline) {
    InlineNode &last = nodes_[tail_];
    if (last.type == InlineType::text && !last.pinned && !last.has_literal && last.end == begin) {
      last.end = end;
      return;
    }
  }
  append(InlineType::text, begin, end);
}

std::uint32_t InlineList::add_link(LinkData data) {
  links_.push_back(std::move(data));
  return static_cast<std::uint32_t>(links_.size() - 1);
}

// Every node but text and close: one event each.
void InlineList::emit_node(const InlineSource &source, const InlineNode &n,
                           std::vector<Event> &out) {
  // Indexed by InlineType, so the order must match that enum up to footnote. Open nodes return
  // before the lookup, and emit() handles text and close itself.
  static constexpr Kind kinds[] = {Kind::text,        Kind::soft_break,        Kind::hard_break,
                                   Kind::code,        Kind::inline_math,       Kind::display_math,
                                   Kind::inline_html, Kind::footnote_reference};
  Range range = source.range(n.begin, n.end);
  if (n.type == InlineType::open) {
    Event &e = append_start(out, n.tag, range);
    if (n.link != no_inline) {
      LinkData &l = links_[n.link];
      e.link_type = l.type;
      e.destination = std::move(l.destination);
      e.title = std::move(l.title);
      e.id = std::move(l.id);
    }
    return;
  }
  Event &e = append_event(out, kinds[static_cast<int>(n.type)], range);
  if (n.has_literal)
    append_replacing_nul(e.text, literal(n));
  else if (n.type != InlineType::soft_break && n.type != InlineType::hard_break)
    append_replacing_nul(e.text, source.text().substr(n.begin, n.end - n.begin));
}

void InlineList::emit(const InlineSource &source, std::vector<Event> &out) {
  open_events_.clear();
  for (std::uint32_t i = head_; i != no_inline; i = nodes_[i].next) {
    const InlineNode &n = nodes_[i];
    if (n.type == InlineType::close) {
      append_end(out, open_events_.back());
      open_events_.pop_back();
      continue;
    }
    if (n.type == InlineType::text) {
      // Trimming the spaces before a line break can leave a text node empty; it yields no event.
      if (!n.has_literal && n.begin == n.end)
        continue;
      Range range = source.range(n.begin, n.end);
      // Text whose source touches the previous text joins it.
      if (out.empty() || out.back().kind != Kind::text || out.back().range.end != range.start)
        out.emplace_back().range.start = range.start;
      // For "a\*b" the nodes cover [0,1), [1,3) and [3,4). When their source ranges touch, one
      // event "a*b" results.
      Event &e = out.back();
      append_replacing_nul(e.text, n.has_literal ? literal(n)
                                                 : source.text().substr(n.begin, n.end - n.begin));
      e.range.end = range.end;
      continue;
    }
    // The index is taken before emit_node appends the start event, so it names that event. An
    // index stays valid while `out` grows.
    if (n.type == InlineType::open)
      open_events_.push_back(out.size());
    emit_node(source, n, out);
  }
}

} // namespace commonmark::detail
