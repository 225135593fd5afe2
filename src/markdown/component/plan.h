// Block components in Markdown: ":::component[name arguments]" opens a
// block whose Markdown body a component of the site's templates wraps at
// render time. Planning, done once per content at model time, checks where
// block directives stand, finds every component with its header and body,
// and gives the content's text with the opening and closing lines blanked,
// so that the body renders with the rest of the content.
#pragma once

#include "src/markdown/error.h"
#include "src/markdown/event_list.h"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zarvo::markdown {

// A literal argument of a component header: a TOML scalar. Integers keep
// their sign: from zero up unsigned, below zero signed.
using ComponentArgumentValue = std::variant<bool, std::uint64_t, std::int64_t, double, std::string>;
// By the bytes of the names; empty for a component without arguments.
using ComponentArguments = std::map<std::string, ComponentArgumentValue, std::less<>>;

struct PlannedComponent {
  std::string name;      // as written
  std::size_t start = 0; // the opening line's first byte
  std::size_t end = 0;   // past the closing line's line feed (or the text's end)
  SourceRange header;    // between "component[" and the final "]"
  SourceRange body;      // the lines between opening and closing line
  ComponentArguments arguments;
  bool body_has_heading = false;

  friend bool operator==(const PlannedComponent &, const PlannedComponent &) = default;
};

struct ComponentPlan {
  // The text with every byte of the opening and closing parts that is not a
  // carriage return or line feed replaced by a space: same length, same
  // lines, so every offset found in it is valid in the authored text.
  std::string text;
  std::vector<PlannedComponent> components; // in document order, never empty
};

// Plans one Markdown text from `plain_events`, its plain parse for the
// directive scanners (parse_for_directives): nothing when it has no block
// component, the plan otherwise, or the first DirectiveInContainer or
// ComponentFailed met (the placement of every block directive first, then
// each component in document order).
std::expected<std::optional<ComponentPlan>, MarkdownError>
plan_markdown_components(std::string_view text, const EventList &plain_events);

} // namespace zarvo::markdown
