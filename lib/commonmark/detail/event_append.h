// Appending events to an event list in place: an event is built where it
// stays, since moving one (four strings and a vector) costs more than
// filling in its few fields.
#pragma once

#include "lib/commonmark/event.h"

#include <cstddef>
#include <vector>

namespace commonmark::detail {

/// Appends an event of `kind` over `range` and gives it; the reference holds
/// until the next append.
inline Event &append_event(std::vector<Event> &out, Kind kind, Range range) {
  Event &e = out.emplace_back();
  e.kind = kind;
  e.range = range;
  return e;
}

/// Appends a start event of `tag` over `range` and gives it, for the caller
/// to fill in the tag's fields.
inline Event &append_start(std::vector<Event> &out, Tag tag, Range range) {
  Event &e = append_event(out, Kind::start, range);
  e.tag = tag;
  return e;
}

/// Makes `end` the end event that matches `start`.
inline void fill_end(Event &end, const Event &start) {
  end.kind = Kind::end;
  end.tag = start.tag;
  end.level = start.level;
  end.ordered = start.ordered;
  end.tight = start.tight;
  end.fenced = start.fenced;
  end.alignment = start.alignment;
  end.in_head = start.in_head;
  end.link_type = start.link_type;
  end.range = start.range;
  if (start.tag == Tag::image)
    end.title = start.title;
}

/// Appends the end event that matches the start event at index `start`.
inline void append_end(std::vector<Event> &out, std::size_t start) {
  out.emplace_back();
  fill_end(out.back(), out[start]);
}

} // namespace commonmark::detail
