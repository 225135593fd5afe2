/*
 * Walks the path once, keeping a stack of segment views that serves only to decide whether a path
 * other than "/" remains; the query and fragment are merely detected. The dot helpers also match
 * percent-encoded dots, so "%2e" resolves like ".".
 */
#include "lib/url/detail/remainder.h"

#include "lib/ascii/ascii.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace url::detail {

namespace {

bool is_single_dot(std::string_view segment) {
  return segment == "." || ascii::equal_ignoring_case(segment, "%2e");
}

bool is_double_dot(std::string_view segment) {
  return segment == ".." || ascii::equal_ignoring_case(segment, ".%2e") ||
         ascii::equal_ignoring_case(segment, "%2e.") ||
         ascii::equal_ignoring_case(segment, "%2e%2e");
}

bool is_slash(char c) {
  return c == '/' || c == '\\';
}

} // namespace

Remainder scan_remainder(std::string_view rest) {
  Remainder out;
  const std::size_t path_end = std::min(rest.find_first_of("?#"), rest.size());
  std::string_view path = rest.substr(0, path_end);
  const std::string_view after_path = rest.substr(path_end);
  // A '?' after the '#' belongs to the fragment, so only a '?' directly after the path starts a
  // query.
  out.has_query = after_path.starts_with('?');
  out.has_fragment = after_path.find('#') != std::string_view::npos;

  // The path serializes as "/" when it resolves to one empty segment.
  if (!path.empty() && is_slash(path.front())) {
    path.remove_prefix(1);
  }
  std::vector<std::string_view> segments;
  while (true) {
    const std::size_t end = std::min(path.find_first_of("/\\"), path.size());
    const std::string_view segment = path.substr(0, end);
    const bool last = end == path.size();
    if (is_double_dot(segment)) {
      if (!segments.empty()) {
        segments.pop_back();
      }
      // A final dot segment leaves an empty segment, as a trailing slash does: "/a/.." pops "a",
      // adds "" and ends as "/".
      if (last) {
        segments.emplace_back();
      }
    } else if (!is_single_dot(segment)) {
      segments.push_back(segment);
    } else if (last) {
      segments.emplace_back();
    }
    if (last) {
      break;
    }
    path.remove_prefix(end + 1);
  }
  out.has_path = segments.size() != 1 || !segments.front().empty();
  return out;
}

} // namespace url::detail
