/*
 * Builds the output paths of taxonomy pages, so that resolution and task planning derive the same
 * route from the same root, term and page number.
 */
#include "src/site/taxonomy/resolved_taxonomies.h"

#include "src/site/basics/invariant.h"

#include <string>

namespace zarvo::site::taxonomy {

output::OutputPath taxonomy_root(std::string_view prefix, std::string_view path) {
  return route_below(prefix, path, "locale prefixes and taxonomy roots are validated output paths");
}

output::OutputPath term_listing_route(const output::OutputPath &root, std::string_view term,
                                      std::uint64_t number) {
  std::string route = root.portable_text();
  route.push_back('/');
  route.append(term);
  // Page 1 has no number in its path: "tags" and "apple" give "tags/apple.html", while page 2
  // gives "tags/apple/page/2.html".
  if (number >= 2) {
    route += "/page/" + std::to_string(number);
  }
  route += ".html";
  auto path = output::validate_output_path(std::move(route));
  if (!path) {
    invariant_broken("taxonomy routes derive from validated components");
  }
  return std::move(*path);
}

} // namespace zarvo::site::taxonomy
