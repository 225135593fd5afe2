// The renderer resources of the whole site: files that renderer requests
// produced, named after the digest of their bytes, so that requests on many
// pages may produce one file. They are merged into one entry per output
// path, whose requests must agree on the media type.
#pragma once

#include "src/errors/model_records.h"
#include "src/licensing/resolve/resolve.h"
#include "src/site/page/prepared_markdown.h"

#include <expected>
#include <vector>

namespace zarvo::site {

// Merges `resources` (in the order pages produced them) by output path; the
// result is in output-path order, each entry's requests in request order
// (page output path, position, content, description). Two files at one
// path with different media types fail.
std::expected<std::vector<RendererResourceFile>, errors::RendererResourceDiagnostic>
consolidate_renderer_resources(std::vector<RendererResourceFile> resources);

// Every resource's requests must agree on one licensing record (declared
// on the request or by the profile's default) or all declare none; the
// agreed record is attached. `records` holds every record a request names.
std::expected<void, errors::RendererResourceDiagnostic>
check_renderer_resource_licensing(std::vector<RendererResourceFile> &resources,
                                  const licensing::ResolvedRecords &records);

// The request order: page output path by components, then position, then
// content and description bytes.
bool renderer_request_before(const RendererResourceRequest &a, const RendererResourceRequest &b);

} // namespace zarvo::site
