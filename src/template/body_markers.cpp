/*
 * Chooses marker comments that the body does not contain, then uses them to find the body again in
 * a template's output. Both functions must be given the same body: split_component_body counts
 * markers over the whole output, so a marker inside the body itself would be counted too.
 */
#include "src/template/body_markers.h"

namespace zarvo::templates {
namespace {

constexpr std::string_view kNotOnce = "the component must preserve its Markdown body exactly once";

// Counts matches that do not overlap. `part` must not be empty, or the search would never move on.
std::size_t count_occurrences(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

} // namespace

ComponentBodyMarkers format_component_body_markers(std::string_view body) {
  // Ends because a finite body can hold only finitely many numbers. One marker of a pair is enough
  // to reject its number.
  for (std::size_t n = 0;; ++n) {
    const std::string number = std::to_string(n);
    ComponentBodyMarkers markers{"<!--zarvo-component-body-open-" + number + "-->",
                                 "<!--zarvo-component-body-close-" + number + "-->"};
    if (body.find(markers.open) == std::string_view::npos &&
        body.find(markers.close) == std::string_view::npos) {
      return markers;
    }
  }
}

std::expected<std::string, std::string> split_component_body(std::string_view output,
                                                             const ComponentBodyMarkers &markers,
                                                             std::string_view body) {
  if (count_occurrences(output, markers.open) != 1 ||
      count_occurrences(output, markers.close) != 1) {
    return std::unexpected(std::string(kNotOnce));
  }
  const std::size_t open = output.find(markers.open);
  const std::size_t body_start = open + markers.open.size();
  // Searching from the end of the open marker makes a close marker that stands before it count as
  // missing, although each occurs once.
  const std::size_t close = output.find(markers.close, body_start);
  if (close == std::string_view::npos) {
    return std::unexpected(std::string(kNotOnce));
  }
  // The comparison is byte for byte, so even a trimmed line feed is a change.
  if (output.substr(body_start, close - body_start) != body) {
    return std::unexpected(std::string("the component changed its rendered Markdown body"));
  }
  std::string result;
  // Cannot wrap below zero: both markers were found in the output, one after the other.
  result.reserve(output.size() - markers.open.size() - markers.close.size());
  result.append(output.substr(0, open));
  result.append(body);
  result.append(output.substr(close + markers.close.size()));
  return result;
}

} // namespace zarvo::templates
