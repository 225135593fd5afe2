/*
 * Pairs delimiter runs into emphasis, strong and strikethrough by rewriting the inline node list.
 * Delimiters sit in a vector and are linked by index, so removing one only relinks its neighbours
 * and the other indices stay valid. process() walks upward from the lowest delimiter above a given
 * bottom, looks downward for an opener for each closer, and lets match() insert the open and close
 * nodes.
 */
#include "lib/commonmark/detail/emphasis.h"

namespace commonmark::detail {

void DelimiterStack::push(Delimiter d) {
  d.prev = top_;
  d.next = stack_bottom;
  auto i = static_cast<std::int32_t>(delimiters_.size());
  if (top_ != stack_bottom)
    delimiters_[top_].next = i;
  delimiters_.push_back(d);
  top_ = i;
}

// The entry stays in the vector with its own links intact; only its neighbours and top_ change.
void DelimiterStack::remove(std::int32_t i) {
  Delimiter &d = delimiters_[i];
  if (d.prev != stack_bottom)
    delimiters_[d.prev].next = d.next;
  if (d.next != stack_bottom)
    delimiters_[d.next].prev = d.prev;
  else
    top_ = d.prev;
}

void DelimiterStack::clear_above(std::int32_t bottom) {
  while (top_ != bottom && top_ != stack_bottom)
    remove(top_);
}

// The lowest opener worth trying for a closer of this kind: openers below an
// earlier failed search cannot match, which keeps the matching linear.
std::int32_t &DelimiterStack::floor_for(const Delimiter &closer) {
  // Slots 0 to 5 serve '*', 6 to 11 '_', and 12 and 13 '~'. A '_' closer that can also open, with
  // an original length of 4, uses 6 + 3 + 1 = 10. The original length keeps the slot stable while
  // count shrinks.
  if (closer.ch == '~')
    return floors_[12 + (closer.count > 1 ? 1 : 0)];
  int base = closer.ch == '*' ? 0 : 6;
  return floors_[base + (closer.can_open ? 3 : 0) + closer.original % 3];
}

std::int32_t DelimiterStack::find_opener(std::int32_t closer, std::int32_t bottom,
                                         std::int32_t floor) const {
  const Delimiter &c = delimiters_[closer];
  for (std::int32_t i = c.prev; i != stack_bottom && i != bottom && i != floor;
       i = delimiters_[i].prev) {
    const Delimiter &o = delimiters_[i];
    if (o.ch != c.ch || !o.can_open)
      continue;
    if (c.ch == '~') {
      if (o.count == c.count)
        return i;
      continue;
    }
    // The rule of three: in "*foo**bar*" the middle run can open and close, and 1 + 2 is divisible
    // by 3 while 2 is not, so it may not close the first "*".
    bool odd_match =
        (c.can_open || o.can_close) && c.original % 3 != 0 && (o.original + c.original) % 3 == 0;
    if (!odd_match)
      return i;
  }
  return stack_bottom;
}

void DelimiterStack::match(std::int32_t opener, std::int32_t closer, InlineList &nodes) {
  Delimiter &o = delimiters_[opener];
  Delimiter &c = delimiters_[closer];
  std::uint32_t use = c.ch == '~' ? c.count : (c.count >= 2 && o.count >= 2 ? 2 : 1);
  Tag tag = c.ch == '~' ? Tag::strikethrough : use == 2 ? Tag::strong : Tag::emphasis;
  InlineNode open;
  open.type = InlineType::open;
  open.tag = tag;
  // Markers are taken from the inner ends of both runs. For "***a***" the first pass uses 2 for
  // strong, and the second uses the remaining 1 for emphasis around it.
  open.begin = nodes[o.node].end - use;
  open.end = nodes[c.node].begin + use;
  nodes[o.node].end -= use;
  nodes[c.node].begin += use;
  o.count -= use;
  c.count -= use;
  InlineNode close = open;
  close.type = InlineType::close;
  close.partner = nodes.insert_after(o.node, open);
  nodes.insert_before(c.node, close);
  // Delimiters between the pair are dropped, since a later match with one of them would cross this
  // pair.
  while (delimiters_[opener].next != closer)
    remove(delimiters_[opener].next);
  if (delimiters_[opener].count == 0) {
    nodes.unlink(delimiters_[opener].node);
    remove(opener);
  }
}

void DelimiterStack::process(std::int32_t bottom, InlineList &nodes) {
  if (top_ == bottom || top_ == stack_bottom)
    return; // nothing to match
  // Floors hold for one call only, because they are indices relative to this bottom.
  for (std::int32_t &f : floors_)
    f = bottom;
  std::int32_t closer = stack_bottom;
  for (std::int32_t i = top_; i != bottom && i != stack_bottom; i = delimiters_[i].prev)
    closer = i;
  while (closer != stack_bottom) {
    Delimiter &c = delimiters_[closer];
    if (!c.can_close) {
      closer = c.next;
      continue;
    }
    std::int32_t &floor = floor_for(c);
    std::int32_t opener = find_opener(closer, bottom, floor);
    if (opener != stack_bottom) {
      match(opener, closer, nodes);
      if (delimiters_[closer].count == 0) {
        std::int32_t next = delimiters_[closer].next;
        nodes.unlink(delimiters_[closer].node);
        remove(closer);
        closer = next;
      }
      // A closer with markers left is tried again against the openers further down.
      continue;
    }
    // The search failed for everything below, so a later closer of the same kind gives up on
    // reaching this delimiter. A run that can also open stays, as it may still serve as an opener.
    floor = c.prev;
    std::int32_t next = c.next;
    if (!c.can_open)
      remove(closer);
    closer = next;
  }
  clear_above(bottom);
}

} // namespace commonmark::detail
