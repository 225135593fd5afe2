/*
 * Spells parser events as short strings so that tests can compare whole event lists at once. Both
 * public functions go through join, which calls one for an event's spelling and adds the source
 * range when asked.
 */
#include "lib/commonmark/testing/describe.h"

namespace commonmark::testing {
namespace {

// Indexed by the numeric value of Tag, so the order must follow that enumeration, and a new tag
// needs its entry at the same position.
constexpr const char *tag_names[] = {"p",    "h",     "quote",  "code",  "html",  "list",
                                     "item", "fndef", "table",  "thead", "tbody", "tr",
                                     "cell", "em",    "strong", "del",   "a",     "img"};

std::string one(const Event &e) {
  // Looked up before the switch, so the tag must be a valid index even for kinds that don't print
  // it.
  std::string tag = tag_names[static_cast<int>(e.tag)];
  switch (e.kind) {
  case Kind::start:
    return "<" + tag + ">";
  case Kind::end:
    return "</" + tag + ">";
  case Kind::text:
    return "'" + e.text + "'";
  case Kind::code:
    return "code'" + e.text + "'";
  case Kind::inline_math:
    return "$" + e.text + "$";
  case Kind::display_math:
    return "$$" + e.text + "$$";
  case Kind::html:
    return "html'" + e.text + "'";
  case Kind::inline_html:
    return "ihtml'" + e.text + "'";
  case Kind::footnote_reference:
    return "[^" + e.text + "]";
  case Kind::soft_break:
    return "soft";
  case Kind::hard_break:
    return "hard";
  case Kind::rule:
    return "rule";
  case Kind::task_list_marker:
    return e.checked ? "[x]" : "[ ]";
  }
  return "?";
}

std::string join(std::span<const Event> events, bool ranges) {
  std::string out;
  for (const Event &e : events) {
    // An empty result marks the first event; this works because one never returns an empty string.
    if (!out.empty())
      out += ' ';
    out += one(e);
    if (ranges)
      out += "@" + std::to_string(e.range.start) + "-" + std::to_string(e.range.end);
  }
  return out;
}

} // namespace

std::string describe(std::span<const Event> events) {
  return join(events, true);
}
std::string describe_kinds(std::span<const Event> events) {
  return join(events, false);
}

} // namespace commonmark::testing
