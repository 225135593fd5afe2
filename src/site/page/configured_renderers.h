// The external renderers of a build as page preparation uses them: request
// checks against the configured profiles and the page's renderer sources,
// and runs through the renderer cache and programs.
#pragma once

#include "src/markdown/renderer_request/request_checks.h"
#include "src/renderer/runner/context.h"
#include "src/site/page/prepare_markdown.h"

#include <optional>
#include <string>

namespace zarvo::site {

class ConfiguredPageRenderers final : public PageRenderers {
public:
  // `renderers` must outlive this object; `base_path` goes before every
  // resource URL.
  ConfiguredPageRenderers(const config::RendererConfig &renderers,
                          renderer::RendererContext context, std::string base_path)
      : renderers_(renderers), context_(std::move(context)), base_path_(std::move(base_path)) {}

  // The checks of `page`; valid until the next call (a build prepares one
  // page at a time).
  const markdown::RendererRequestChecks &request_checks(const PageDefinition &page) const override;

  std::expected<PreparedRendererOutput, errors::SiteError>
  run(const markdown::RendererRequest &request, std::string_view text, const PageDefinition &page,
      const bcp47::Locale &locale, const diagnostics::SharedSource &content_source) const override;

private:
  const config::RendererConfig &renderers_;
  renderer::RendererContext context_;
  std::string base_path_;
  mutable std::optional<markdown::PageRendererRequestChecks> checks_;
};

// The declared Markdown content whose analysed text `text` is: the content
// itself, or its text with block-component lines blanked to spaces (same
// length, same bytes wherever `text` is not a space). Null when none is.
const std::pair<const std::string, site::page_content::DeclaredContent> *
content_of_analysed_text(const PageDefinition &page, std::string_view text);

} // namespace zarvo::site
