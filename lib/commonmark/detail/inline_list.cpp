#include "lib/commonmark/detail/inline_list.h"

#include "lib/commonmark/detail/chars.h"

namespace commonmark::detail {

void InlineList::link_in(std::uint32_t i, std::uint32_t prev, std::uint32_t next) {
  nodes_[i].prev = prev;
  nodes_[i].next = next;
  (prev == no_inline ? head_ : nodes_[prev].next) = i;
  (next == no_inline ? tail_ : nodes_[next].prev) = i;
}

void InlineList::clear() {
  nodes_.clear();
  links_.clear();
  head_ = tail_ = no_inline;
}

std::uint32_t InlineList::append(InlineNode node) {
  auto i = static_cast<std::uint32_t>(nodes_.size());
  nodes_.push_back(std::move(node));
  link_in(i, tail_, no_inline);
  return i;
}

std::uint32_t InlineList::insert_after(std::uint32_t at, InlineNode node) {
  auto i = static_cast<std::uint32_t>(nodes_.size());
  nodes_.push_back(std::move(node));
  link_in(i, at, nodes_[at].next);
  return i;
}

std::uint32_t InlineList::insert_before(std::uint32_t at, InlineNode node) {
  auto i = static_cast<std::uint32_t>(nodes_.size());
  nodes_.push_back(std::move(node));
  link_in(i, nodes_[at].prev, at);
  return i;
}

void InlineList::unlink(std::uint32_t i) {
  std::uint32_t prev = nodes_[i].prev;
  std::uint32_t next = nodes_[i].next;
  (prev == no_inline ? head_ : nodes_[prev].next) = next;
  (next == no_inline ? tail_ : nodes_[next].prev) = prev;
}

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
  InlineNode n;
  n.begin = begin;
  n.end = end;
  append(std::move(n));
}

std::uint32_t InlineList::add_link(LinkData data) {
  links_.push_back(std::move(data));
  return static_cast<std::uint32_t>(links_.size() - 1);
}

Event InlineList::make_event(const InlineSource &source, const InlineNode &n) const {
  static constexpr Kind kinds[] = {Kind::text,        Kind::soft_break,        Kind::hard_break,
                                   Kind::code,        Kind::inline_math,       Kind::display_math,
                                   Kind::inline_html, Kind::footnote_reference};
  Range range = source.range(n.begin, n.end);
  if (n.type == InlineType::open) {
    Event e = Event::open(n.tag, range);
    if (n.link != no_inline) {
      const LinkData &l = links_[n.link];
      e.link_type = l.type;
      e.destination = l.destination;
      e.title = l.title;
      e.id = l.id;
    }
    return e;
  }
  Event e;
  e.kind = kinds[static_cast<int>(n.type)];
  e.range = range;
  if (n.has_literal)
    append_replacing_nul(e.text, n.literal);
  else if (n.type != InlineType::soft_break && n.type != InlineType::hard_break)
    append_replacing_nul(e.text, source.text().substr(n.begin, n.end - n.begin));
  return e;
}

void InlineList::emit(const InlineSource &source, std::vector<Event> &out) const {
  std::vector<std::size_t> open_events;
  for (std::uint32_t i = head_; i != no_inline; i = nodes_[i].next) {
    const InlineNode &n = nodes_[i];
    if (n.type == InlineType::close) {
      out.push_back(Event::close(out[open_events.back()]));
      open_events.pop_back();
      continue;
    }
    if (n.type == InlineType::text) {
      if (!n.has_literal && n.begin == n.end)
        continue;
      Range range = source.range(n.begin, n.end);
      // Text whose source touches the previous text joins it.
      if (out.empty() || out.back().kind != Kind::text || out.back().range.end != range.start)
        out.emplace_back().range.start = range.start;
      Event &e = out.back();
      append_replacing_nul(e.text, n.has_literal ? std::string_view(n.literal)
                                                 : source.text().substr(n.begin, n.end - n.begin));
      e.range.end = range.end;
      continue;
    }
    if (n.type == InlineType::open)
      open_events.push_back(out.size());
    out.push_back(make_event(source, n));
  }
}

} // namespace commonmark::detail
