/*
 * Gathers one list of output claims from the page, taxonomy and Series tasks, the copied file
 * sets, the stylesheet, the generated documents and the renderer resources. Small helpers turn a
 * source into claims, and collect_output_claims runs through the sources in the order that the
 * list keeps. Nothing is sorted or compared here, so two sources that share a path give two
 * claims, the earlier source's first.
 */
#include "src/site/model/output_claims.h"

#include "src/site/basics/model_basics.h"

#include <memory>
#include <string>

namespace zarvo::site {
namespace {

using output::ClaimOrigin;
using output::OutputClaim;

OutputClaim authored(output::SharedOutputPath path, std::string description,
                     diagnostics::SharedSource source, diagnostics::Span span) {
  return {std::move(path),
          {ClaimOrigin{ClaimOrigin::Authored{std::move(description), std::move(source), span}}}};
}

// With pagination set, page number 2 of the page "blog" reads "pagination page 2 of listing blog";
// without it the text is "page blog".
std::string page_description(const PageTask &task) {
  const std::string id = task.task.page_id.spelling();
  if (task.pagination) {
    return "pagination page " + std::to_string(task.pagination->page_number) + " of listing " + id;
  }
  return "page " + id;
}

void add_copied(std::vector<OutputClaim> &claims, const output::CopiedFileSet &set) {
  for (const output::OutputPath &path : set.copied_file_output_paths()) {
    claims.push_back({output::share_output_path(path),
                      {ClaimOrigin{ClaimOrigin::File{set.copied_file_source(path)}}}});
  }
}

void add_stylesheet(std::vector<OutputClaim> &claims,
                    const config::HighlightingSettings *highlighting) {
  if (!highlighting) {
    return;
  }
  // The source is copied into shared ownership, so the claim does not depend on how long the
  // settings live. Settings without a source give a null pointer beside the span.
  diagnostics::SharedSource source =
      highlighting->source
          ? std::make_shared<const diagnostics::DiagnosticSource>(*highlighting->source)
          : nullptr;
  claims.push_back(authored(output::share_output_path(highlighting->stylesheet),
                            "syntax-highlighting stylesheet", std::move(source),
                            highlighting->stylesheet_span));
}

// One file stays one claim however many requests led to it: three requests give one path with
// three origins, in the order of file.requests.
OutputClaim resource_claim(const RendererResourceFile &file) {
  OutputClaim claim{output::share_output_path(route_below(
                        "", file.path, "renderer resource paths are valid output paths")),
                    {},
                    true};
  for (const RendererResourceRequest &request : file.requests) {
    claim.origins.push_back(
        {ClaimOrigin::Authored{request.description, request.source_code, request.span}});
  }
  return claim;
}

} // namespace

std::vector<OutputClaim> collect_output_claims(const ClaimSources &sources) {
  std::vector<OutputClaim> claims;
  for (const PageTask &task : sources.page_tasks) {
    claims.push_back(
        authored(task.task.output_path, page_description(task), task.task.source, task.span));
  }
  for (const taxonomy::TaxonomyTask &task : sources.taxonomy_tasks) {
    claims.push_back(authored(task.output_path, "taxonomy " + task.view->name,
                              task.origin.source_code, task.origin.span));
  }
  for (const series::SeriesTask &task : sources.series_tasks) {
    claims.push_back(authored(task.output_path,
                              task.series_id ? "Series " + *task.series_id : "Series index",
                              task.source_code, task.span));
  }
  add_copied(claims, sources.assets);
  add_copied(claims, sources.deploy_files);
  add_copied(claims, sources.licence_texts);
  add_stylesheet(claims, sources.highlighting);
  // These arrive as finished claims and keep their given order; moving this step would change
  // which producer a collision names first.
  claims.insert(claims.end(), sources.generated.begin(), sources.generated.end());
  for (const RendererResourceFile &file : sources.renderer_resources) {
    claims.push_back(resource_claim(file));
  }
  return claims;
}

} // namespace zarvo::site
