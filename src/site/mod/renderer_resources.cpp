/*
 * Merges renderer resources that share an output path into one file each, keeping the requests of
 * them all. The merge runs through a map keyed by path, so the result comes out in path order, and
 * requests are sorted within each file. Two media types for one path end the merge with a
 * diagnostic built from the requests of both sides.
 */
#include "src/site/mod/renderer_resources.h"

#include "src/output/output_path.h"
#include "src/site/mod/invariant.h"
#include "src/site/mod/model_basics.h"

#include <algorithm>
#include <map>

namespace zarvo::site {
namespace {

using Requests = std::vector<RendererResourceRequest>;

// Turns the text into an OutputPath so that requests compare by that type's order.
output::OutputPath page_path(const std::string &text) {
  return route_below("", text, "renderer requests stand on rendered pages");
}

// Requests equal in all compared fields keep the order they arrived in.
void sort_requests(Requests &requests) {
  std::ranges::stable_sort(requests, renderer_request_before);
}

// Takes its own copy to sort, so the request that sorts first becomes the main location and the
// rest become related ones, whatever order the resources came in. The list must not be empty, as
// front() is read.
errors::RendererResourceDiagnostic media_type_conflict(const std::string &path, Requests requests) {
  sort_requests(requests);
  const RendererResourceRequest &head = requests.front();
  errors::RendererResourceDiagnostic diagnostic{
      "renderer resource " + path + " has conflicting declared media types",
      head.source_code,
      "this renderer request",
      head.span,
      "use one media_type for every renderer profile that can produce these bytes",
      {}};
  for (auto request = requests.begin() + 1; request != requests.end(); ++request) {
    diagnostic.related.push_back(
        {request->source_code, "other renderer request here", request->span});
  }
  return diagnostic;
}

} // namespace

// Page output decides first, then position, then content and description as tie-breakers.
bool renderer_request_before(const RendererResourceRequest &a, const RendererResourceRequest &b) {
  const output::OutputPath path_a = page_path(a.page_output);
  const output::OutputPath path_b = page_path(b.page_output);
  if (path_a != path_b) {
    return path_a < path_b;
  }
  if (a.position != b.position) {
    return a.position < b.position;
  }
  if (a.content != b.content) {
    return a.content < b.content;
  }
  return a.description < b.description;
}

std::expected<std::vector<RendererResourceFile>, errors::RendererResourceDiagnostic>
consolidate_renderer_resources(std::vector<RendererResourceFile> resources) {
  std::map<output::OutputPath, RendererResourceFile> merged;
  for (RendererResourceFile &resource : resources) {
    if (resource.requests.empty()) {
      invariant_broken("a renderer resource always retains the request that produced it");
    }
    // Made before the resource is moved into the map.
    output::OutputPath path =
        route_below("", resource.path, "renderer resource paths are valid output paths");
    const auto found = merged.find(path);
    if (found == merged.end()) {
      merged.emplace(std::move(path), std::move(resource));
      continue;
    }
    // The first resource under a path stays; a later one adds its requests, and its other fields
    // are dropped.
    Requests &present = found->second.requests;
    if (found->second.media_type != resource.media_type) {
      // Joined before reporting, so that the diagnostic can point at both sides.
      std::ranges::move(resource.requests, std::back_inserter(present));
      return std::unexpected(media_type_conflict(resource.path, std::move(present)));
    }
    std::ranges::move(resource.requests, std::back_inserter(present));
  }
  std::vector<RendererResourceFile> consolidated;
  for (auto &[path, resource] : merged) {
    // Sorting once after the merge is enough, since requests arrive in any order until then.
    sort_requests(resource.requests);
    consolidated.push_back(std::move(resource));
  }
  return consolidated;
}

} // namespace zarvo::site
