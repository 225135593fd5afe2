/*
 * Builds events from a default Event by setting only the fields at hand; close() leaves it to
 * detail::fill_end() to derive the end from its start.
 */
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

} // namespace commonmark
