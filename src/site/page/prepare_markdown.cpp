#include "src/site/page/prepare_markdown.h"

#include "src/markdown/analysis/analysis.h"
#include "src/markdown/component/plan.h"
#include "src/markdown/directive/raw_html_ranges.h"
#include "src/markdown/margin_footnotes/plan.h"
#include "src/markdown/markdown_diagnostic.h"
#include "src/site/page/renderer_marker.h"

#include <algorithm>
#include <memory>

namespace zarvo::site {
namespace {

using markdown::MarkdownError;
using markdown::OutputForm;
using markdown::RendererRequest;

// One content on its way through preparation, with the analysed text's
// two parses, each made once for the passes that read it.
struct ContentWork {
  const std::string &name;
  const site::page_content::MarkdownSource &source;
  std::shared_ptr<const markdown::ComponentPlan> plan; // null without components
  std::string_view analysed;                           // the plan's text, else the source's
  // With the page's features: the margin-footnote plan and the analysis.
  markdown::EventList events;
  // Plain, for the directive scanners (parse_for_directives).
  markdown::EventList plain_events;
};

errors::SiteError markdown_failure(const site::page_content::MarkdownSource &source,
                                   std::string_view text, MarkdownError error) {
  return errors::SiteError(
      markdown::build_markdown_diagnostic(source.source_name, text, std::move(error)));
}

std::expected<void, errors::SiteError> replan_footnotes(PageDefinition &page,
                                                        const ContentWork &work) {
  if (!work.plan || !page.margin_footnote_plan || page.margin_footnote_plan->content != work.name) {
    return {};
  }
  auto plan = markdown::plan_margin_footnotes(work.source.source_name, work.analysed, work.events,
                                              work.name, page.margin_footnote_plan->marker_message);
  if (!plan) {
    return std::unexpected(markdown_failure(
        work.source, work.source.text, markdown::MarginFootnotes{{0, 0}, plan.error().message}));
  }
  page.margin_footnote_plan = std::move(*plan);
  return {};
}

std::expected<markdown::MarkdownAnalysis, errors::SiteError>
analyse(const PageDefinition &page, const ContentWork &work,
        const PagePreparationContext &context) {
  markdown::AnalysisInputs inputs{.features = context.render_settings.features,
                                  .highlighting = context.render_settings.highlighting.get(),
                                  .words_per_minute = context.words_per_minute,
                                  .heading_fragments = std::nullopt,
                                  .collect_sections = context.collect_search_sections,
                                  .requests = &context.renderers.request_checks(page),
                                  .asset_scope = context.asset_scope,
                                  .page_scope = context.page_scope};
  if (page.table_of_contents && page.table_of_contents->content == work.name) {
    inputs.heading_fragments = std::span<const std::string>(page.table_of_contents->fragments);
  }
  auto analysis = markdown::analyze_page_markdown(
      work.analysed, work.events, markdown::collect_raw_html_ranges(work.plain_events), inputs);
  if (!analysis) {
    return std::unexpected(
        markdown_failure(work.source, work.analysed, std::move(analysis.error())));
  }
  return std::move(*analysis);
}

// The permission, output and licensing rules, each over the requests in
// document order.
std::optional<MarkdownError> check_requests(const std::vector<RendererRequest> &requests,
                                            const PageDefinition &page,
                                            const PagePreparationContext &context) {
  if (!requests.empty() && !context.allow_external_renderers) {
    return markdown::ExternalRendererPermission{requests.front().span};
  }
  const auto resource = [](const RendererRequest &r) { return r.output == OutputForm::resource; };
  const auto first_resource = std::ranges::find_if(requests, resource);
  if (!page.output_path && first_resource != requests.end()) {
    return markdown::RendererResourceWithoutOutput{first_resource->span};
  }
  if (context.licensing_required) {
    for (const RendererRequest &request : requests) {
      if (resource(request) && std::holds_alternative<markdown::NoLicensing>(request.licensing)) {
        return markdown::UnlicensedRendererResource{request.span};
      }
    }
  }
  return std::nullopt;
}

struct ContentResult {
  // Absent without requests: the analysed text stands as it is.
  std::optional<std::string> prepared;
  std::vector<markdown::RendererMarker> markers;
};

// Runs the requests in document order, so that programs see them as written
// and the first failing one is reported; then splices the outputs from the
// last to the first, so that replacing a span never moves an earlier one.
std::expected<ContentResult, errors::SiteError>
run_requests(const PageDefinition &page, const ContentWork &work,
             const std::vector<RendererRequest> &requests, const PagePreparationContext &context,
             std::vector<RendererResourceFile> &resources) {
  ContentResult result;
  if (requests.empty()) {
    return result;
  }
  result.prepared = std::string(work.analysed);
  diagnostics::SharedSource source;
  if (std::ranges::any_of(requests,
                          [](const auto &r) { return r.output == OutputForm::resource; })) {
    source = std::make_shared<const diagnostics::DiagnosticSource>(
        markdown::make_lossy_diagnostic_source(work.source.source_name, work.source.text, ""));
  }
  for (const RendererRequest &request : requests) {
    auto output = context.renderers.run(request, work.analysed, page, context.locale, source);
    if (!output) {
      return std::unexpected(std::move(output.error()));
    }
    std::ranges::move(output->resources, std::back_inserter(resources));
    const bool block = request.placement == markdown::RequestPlacement::block;
    std::string marker = renderer_marker_text(request.span.start, request.span.end, output->html);
    result.markers.push_back({std::move(marker), std::move(output->html), block});
  }
  for (std::size_t i = requests.size(); i-- > 0;) {
    const markdown::SourceRange span = requests[i].span;
    const markdown::RendererMarker &marker = result.markers[i];
    result.prepared->replace(span.start, span.end - span.start,
                             marker.block ? "\n\n" + marker.marker + "\n\n" : marker.marker);
  }
  return result;
}

// Steps of one content; its results go into `prepared` under its name. Gives
// the prepared text, or none when it is the source text unchanged.
std::expected<std::optional<std::string>, errors::SiteError>
prepare_content(PageDefinition &page, ContentWork work, const PagePreparationContext &context,
                PreparedPageMarkdown &prepared) {
  // The source's plain parse serves the component planner, and the request
  // scan too when no component blanked a line.
  work.plain_events = markdown::parse_for_directives(work.source.text);
  auto plan = markdown::plan_markdown_components(work.source.text, work.plain_events);
  if (!plan) {
    return std::unexpected(
        markdown_failure(work.source, work.source.text, std::move(plan.error())));
  }
  if (*plan) {
    work.plan = std::make_shared<const markdown::ComponentPlan>(std::move(**plan));
    work.analysed = work.plan->text;
    // A blanked fence line ends the raw HTML that the fence continued.
    work.plain_events = markdown::parse_for_directives(work.analysed);
  }
  work.events = markdown::collect_markdown_events(work.analysed, context.render_settings.features);
  if (auto replanned = replan_footnotes(page, work); !replanned) {
    return std::unexpected(std::move(replanned.error()));
  }
  auto analysis = analyse(page, work, context);
  if (!analysis) {
    return std::unexpected(std::move(analysis.error()));
  }
  if (auto refused = check_requests(analysis->requests, page, context)) {
    return std::unexpected(markdown_failure(work.source, work.source.text, std::move(*refused)));
  }
  auto result = run_requests(page, work, analysis->requests, context, prepared.renderer_resources);
  if (!result) {
    return std::unexpected(std::move(result.error()));
  }
  prepared.reading_stats.emplace(work.name,
                                 ReadingStatistics{analysis->reading_time, analysis->word_count});
  prepared.renderer_requests.emplace(work.name, std::move(analysis->requests));
  prepared.renderer_markers.emplace(work.name, std::move(result->markers));
  if (work.plan) {
    // Only rendering components through templates needs the source again, for
    // its diagnostics; a copy for every content would double the text kept.
    prepared.markdown_sources.emplace(
        work.name, MarkdownSourceText{work.source.source_name, work.source.text});
    prepared.component_plans.emplace(work.name, std::move(work.plan));
  }
  if (prepared.search_sections) {
    prepared.search_sections->emplace(work.name, std::move(analysis->sections));
  }
  if (!result->prepared && work.analysed.data() != work.source.text.data()) {
    result->prepared = std::string(work.analysed);
  }
  return std::move(result->prepared);
}

} // namespace

std::expected<PreparedPageMarkdown, errors::SiteError>
prepare_page_markdown(PageDefinition &page, const PagePreparationContext &context) {
  PreparedPageMarkdown prepared;
  if (context.collect_search_sections) {
    prepared.search_sections.emplace();
  }
  std::map<std::string, std::optional<std::string>> texts;
  for (const std::string &name : page.markdown_content_names) {
    const site::page_content::MarkdownSource *source = page.markdown_content(name);
    if (!source) {
      continue;
    }
    auto text =
        prepare_content(page, {name, *source, nullptr, source->text, {}, {}}, context, prepared);
    if (!text) {
      return std::unexpected(std::move(text.error()));
    }
    texts.emplace(name, std::move(*text));
  }
  // Preparation is the last reader of the sources: each value takes over its
  // source's text where preparation left it unchanged, and no copy of a page's
  // text outlives this step but the one templates see.
  for (auto &[name, text] : texts) {
    site::page_content::DeclaredContent &declared = page.declared_contents.at(name);
    std::string value = text ? std::move(*text) : std::move(declared.markdown->text);
    std::string().swap(declared.markdown->text);
    declared.value = structured::StructuredValue(std::move(value));
  }
  return prepared;
}

} // namespace zarvo::site
