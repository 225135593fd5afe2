#include "lib/commonmark/event.h"

#include "lib/commonmark/detail/event_append.h"

#include <utility>

namespace commonmark {

Event Event::leaf(Kind kind, std::string text, Range range) {
  Event e;
  e.kind = kind;
  e.text = std::move(text);
  e.range = range;
  return e;
}

Event Event::open(Tag tag, Range range) {
  Event e;
  e.kind = Kind::start;
  e.tag = tag;
  e.range = range;
  return e;
}

Event Event::close(const Event &start) {
  Event e;
  detail::fill_end(e, start);
  return e;
}

namespace detail {

void fill_end(Event &e, const Event &start) {
  e.kind = Kind::end;
  e.tag = start.tag;
  e.level = start.level;
  e.ordered = start.ordered;
  e.tight = start.tight;
  e.fenced = start.fenced;
  e.alignment = start.alignment;
  e.in_head = start.in_head;
  e.link_type = start.link_type;
  e.range = start.range;
  if (start.tag == Tag::image)
    e.title = start.title;
}

} // namespace detail
} // namespace commonmark
