/*
 * Turns the renderer files of many pages into one entry per output path, then settles which
 * licensing record each entry carries. consolidate_renderer_resources merges the files and sorts
 * their requests; check_renderer_resource_licensing compares those requests and attaches the
 * record. The check judges each entry by itself, so it belongs after the merge: before it,
 * requests for one file may still sit in separate entries. Conflicts come back as diagnostics that
 * lead with an entry's first request, while a broken guarantee ends the process.
 */
#include "src/site/model/renderer_resources.h"

#include "src/output/output_path.h"
#include "src/site/basics/invariant.h"
#include "src/site/basics/model_basics.h"

#include <algorithm>
#include <map>

namespace zarvo::site {
namespace {

using Requests = std::vector<RendererResourceRequest>;

// Parsing the text makes the order go by components: "a/b.html" comes before "a-b.html" because
// "a" is less than "a-b.html", although as plain text '-' sorts before '/'.
output::OutputPath page_path(const std::string &text) {
  return route_below("", text, "renderer requests stand on rendered pages");
}

// Stable, so requests that are equal in all four keys keep the order in which they arrived.
void sort_requests(Requests &requests) {
  std::ranges::stable_sort(requests, renderer_request_before);
}

errors::RendererResourceDiagnostic media_type_conflict(const std::string &path, Requests requests) {
  // Sorting comes first so that the diagnostic leads with the first request in request order,
  // whichever file arrived first.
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

// The record ID a request declares, on itself or by its profile's default.
const std::string *declared_record(const RendererResourceRequest &request) {
  // The returned pointer refers into the request, so it is valid only while that request stays in
  // place.
  if (const auto *own = std::get_if<markdown::RequestLicensingRecord>(&request.licensing)) {
    return &own->id;
  }
  if (const auto *profile = std::get_if<markdown::ProfileLicensingRecord>(&request.licensing)) {
    return &profile->id;
  }
  return nullptr;
}

// A disagreeing request, labelled by how it declares its licensing.
errors::RendererResourceOrigin licensing_origin(const RendererResourceRequest &request) {
  if (std::holds_alternative<markdown::RequestLicensingRecord>(request.licensing)) {
    return {request.source_code, "this request selects a licensing record", request.span};
  }
  if (std::holds_alternative<markdown::ProfileLicensingRecord>(request.licensing)) {
    // The place where the default is written is the better one to show; without it the label falls
    // back to the request itself.
    if (request.default_place) {
      return {request.default_place->source_code, "this profile default selects a licensing record",
              request.default_place->span};
    }
    return {request.source_code, "this request inherits a profile licensing record", request.span};
  }
  return {request.source_code, "this request has no licensing declaration", request.span};
}

errors::RendererResourceDiagnostic licensing_conflict(const RendererResourceFile &resource) {
  const Requests &requests = resource.requests;
  // The predicate returns a pointer, and null counts as undeclared. For the records cc, none, mit
  // both flags are true, so the message about mixed declarations wins over the one about
  // conflicting records.
  const bool some_declared = std::ranges::any_of(requests, declared_record);
  const bool some_undeclared = !std::ranges::all_of(requests, declared_record);
  errors::RendererResourceDiagnostic diagnostic{
      "renderer resource " + resource.path +
          (some_declared && some_undeclared ? " has both declared and undeclared licensing requests"
                                            : " has conflicting licensing records"),
      requests.front().source_code,
      "this renderer request",
      requests.front().span,
      "declare one licensing_record consistently on every request that produces these bytes; a "
      "request cannot inherit facts from another request",
      {}};
  // Every request after the first is listed, including one that agrees with it.
  for (auto request = requests.begin() + 1; request != requests.end(); ++request) {
    diagnostic.related.push_back(licensing_origin(*request));
  }
  return diagnostic;
}

// Two IDs compare by text, whether own or inherited. If one is missing, the pointers themselves
// compare: null agrees with null, but not with an ID.
bool agrees(const RendererResourceRequest &head, const RendererResourceRequest &other) {
  const std::string *a = declared_record(head);
  const std::string *b = declared_record(other);
  return a && b ? *a == *b : a == b;
}

} // namespace

std::expected<void, errors::RendererResourceDiagnostic>
check_renderer_resource_licensing(std::vector<RendererResourceFile> &resources,
                                  const licensing::ResolvedRecords &records) {
  for (RendererResourceFile &resource : resources) {
    if (resource.requests.empty()) {
      invariant_broken("renderer resources always retain their requests");
    }
    // Comparing with the first request is enough: if all of them equal it, they also equal each
    // other.
    const RendererResourceRequest &head = resource.requests.front();
    if (!std::ranges::all_of(resource.requests,
                             [&](const auto &other) { return agrees(head, other); })) {
      return std::unexpected(licensing_conflict(resource));
    }
    if (const std::string *id = declared_record(head)) {
      const auto found = records.find(*id);
      if (found == records.end()) {
        invariant_broken("renderer request validation resolves configured licensing records");
      }
      // An entry that declares nothing never gets here and keeps the licensing it came with. When
      // a later entry conflicts, the earlier ones already have their record.
      resource.licensing = found->second;
    }
  }
  return {};
}

// Each key counts only when the ones before it tie. Equal requests give false both ways, as a
// sort's strict ordering requires.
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
    output::OutputPath path =
        route_below("", resource.path, "renderer resource paths are valid output paths");
    const auto found = merged.find(path);
    if (found == merged.end()) {
      // The first file at a path supplies the entry's bytes and media type; later ones add only
      // their requests.
      merged.emplace(std::move(path), std::move(resource));
      continue;
    }
    Requests &present = found->second.requests;
    if (found->second.media_type != resource.media_type) {
      // The requests are joined before the report, so that it covers those of both files.
      std::ranges::move(resource.requests, std::back_inserter(present));
      return std::unexpected(media_type_conflict(resource.path, std::move(present)));
    }
    std::ranges::move(resource.requests, std::back_inserter(present));
  }
  std::vector<RendererResourceFile> consolidated;
  for (auto &[path, resource] : merged) {
    // Sorting waits until every file is merged, since a later file may hold the request that
    // belongs first.
    sort_requests(resource.requests);
    consolidated.push_back(std::move(resource));
  }
  return consolidated;
}

} // namespace zarvo::site
