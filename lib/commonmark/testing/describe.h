// A compact, readable spelling of event lists for test expectations:
// "<p>" and "</p>" for starts and ends, "'text'" for text, each followed by
// its source range as "@start-end", separated by spaces.
#pragma once

#include "lib/commonmark/event.h"

#include <span>
#include <string>

namespace commonmark::testing {

/// Events with their ranges: "<p>@0-4 'a*b'@0-3 </p>@0-4".
std::string describe(std::span<const Event> events);
/// Events without ranges: "<p> 'a*b' </p>".
std::string describe_kinds(std::span<const Event> events);

} // namespace commonmark::testing
