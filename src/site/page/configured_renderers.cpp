/*
 * Checks and runs the renderer requests of a page's Markdown with the configured profiles.
 * `request_checks` builds the checks from the page's renderer sources and keeps them in a member
 * that the next call replaces. `run` finds the declared content that the analysed text belongs to
 * and passes its name, the page's output path and the locale to the renderer run. Resources are
 * gathered along the way and returned with the HTML.
 */
#include "src/site/page/configured_renderers.h"

#include "src/markdown/markdown_diagnostic.h"
#include "src/site/page/renderer_request_run.h"

namespace zarvo::site {
namespace {

bool blanked_form_of(std::string_view analysed, std::string_view own) {
  if (analysed.size() != own.size()) {
    return false;
  }
  for (std::size_t i = 0; i < analysed.size(); ++i) {
    // Only the analysed side may differ, and only by a space: three spaces match ":::", but ":::"
    // does not match three spaces.
    if (analysed[i] != ' ' && analysed[i] != own[i]) {
      return false;
    }
  }
  return true;
}

} // namespace

const std::pair<const std::string, site::page_content::DeclaredContent> *
content_of_analysed_text(const PageDefinition &page, std::string_view text) {
  const std::pair<const std::string, site::page_content::DeclaredContent> *blanked = nullptr;
  for (const auto &entry : page.declared_contents) {
    const auto &markdown = entry.second.markdown;
    if (!markdown) {
      continue;
    }
    // The same address and size mean this very text, which decides the match even if another
    // content holds equal bytes.
    if (markdown->text.data() == text.data() && markdown->text.size() == text.size()) {
      return &entry;
    }
    // A match by bytes is only remembered, since a later entry may still be the text itself; the
    // first such match wins.
    if (!blanked && blanked_form_of(text, markdown->text)) {
      blanked = &entry;
    }
  }
  return blanked;
}

const markdown::RendererRequestChecks &
ConfiguredPageRenderers::request_checks(const PageDefinition &page) const {
  markdown::DeclaredRendererSources sources;
  for (const auto &[name, source] : page.renderer_sources) {
    sources.emplace(name, source.kind == renderer::RendererSourceKind::Bundle
                              ? config::RendererInput::bundle
                              : config::RendererInput::file);
  }
  checks_.emplace(renderers_, std::move(sources));
  return *checks_;
}

std::expected<PreparedRendererOutput, errors::SiteError>
ConfiguredPageRenderers::run(const markdown::RendererRequest &request, std::string_view text,
                             const PageDefinition &page, const bcp47::Locale &locale,
                             const diagnostics::SharedSource &content_source) const {
  const auto *content = content_of_analysed_text(page, text);
  const std::string_view output_path =
      page.output_path ? std::string_view(page.output_path->text()) : std::string_view();
  const RendererRequestPlace place{base_path_, output_path, locale,
                                   content ? std::string_view(content->first) : "", content_source};
  PreparedRendererOutput prepared;
  // `at` needs a configured profile, so a request has to pass `request_checks` before it comes
  // here.
  auto html = run_page_renderer_request(request, renderers_.profiles.at(request.profile), text,
                                        page.renderer_sources, context_, place, prepared.resources);
  if (!html) {
    // Failures point into the content's own text, under its file's name.
    const std::string_view own = content ? std::string_view(content->second.markdown->text) : text;
    const std::filesystem::path name =
        content ? content->second.markdown->source_name : std::filesystem::path();
    // Blanking keeps the length, so a position found in the analysed text marks the same place in
    // `own`.
    return std::unexpected(
        errors::SiteError(markdown::build_markdown_diagnostic(name, own, std::move(html.error()))));
  }
  prepared.html = std::move(*html);
  return prepared;
}

} // namespace zarvo::site
