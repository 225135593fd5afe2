// The markers around the rendered body of a Markdown block component. The
// component's template must output the body exactly once and unchanged; a
// pair of numbered HTML comments that occur nowhere in the body makes that
// checkable in the component's output.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace zarvo::templates {

struct ComponentBodyMarkers {
  std::string open;  // "<!--zarvo-component-body-open-" n "-->"
  std::string close; // "<!--zarvo-component-body-close-" n "-->"
};

// The pair with the smallest n from 0 up of which neither marker occurs in
// `body`.
ComponentBodyMarkers format_component_body_markers(std::string_view body);

// `output` with the markers removed after checking that each occurs once,
// the close marker after the open one, and exactly `body` between them.
// Otherwise "the component must preserve its Markdown body exactly once" or
// "the component changed its rendered Markdown body".
std::expected<std::string, std::string> split_component_body(std::string_view output,
                                                             const ComponentBodyMarkers &markers,
                                                             std::string_view body);

} // namespace zarvo::templates
