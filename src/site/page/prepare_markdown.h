// Model-time preparation of one page's Markdown: for each declared
// Markdown content, its block components planned, its margin footnotes
// planned again over the blanked text, its text analysed (links, pictures,
// math, words, search sections, renderer requests), and each renderer
// request run and replaced by a marker that rendering swaps for the
// request's HTML. No Markdown becomes HTML here.
#pragma once

#include "src/errors/site_error.h"
#include "src/markdown/renderer_request/renderer_request.h"
#include "src/markdown/scope.h"
#include "src/markdown/settings.h"
#include "src/site/page/page_definition.h"
#include "src/site/page/prepared_markdown.h"

#include <cstdint>
#include <expected>
#include <string_view>
#include <vector>

namespace zarvo::site {

// What one run of a renderer request gives the page: the HTML that
// replaces the request, and the resource files it produced.
struct PreparedRendererOutput {
  std::string html;
  std::vector<RendererResourceFile> resources;
};

// The external renderers as page preparation uses them: the checks of the
// requests in a content, and one request's run with its output markup.
class PageRenderers {
public:
  virtual ~PageRenderers() = default;

  virtual const markdown::RendererRequestChecks &
  request_checks(const PageDefinition &page) const = 0;

  // `text` is the analysed text of the content at `content_path`; every
  // resource of one content shares `content_source`. `locale` is the page's
  // own, which its resources' requests record.
  virtual std::expected<PreparedRendererOutput, errors::SiteError>
  run(const markdown::RendererRequest &request, std::string_view text, const PageDefinition &page,
      const bcp47::Locale &locale, const diagnostics::SharedSource &content_source) const = 0;
};

struct PagePreparationContext {
  std::string_view base_path;
  std::uint64_t words_per_minute = 0; // 0: the locale has no reading rate
  const markdown::MarkdownRenderSettings &render_settings;
  const markdown::PageScope *asset_scope = nullptr;
  const markdown::PageScope *page_scope = nullptr;
  const PageRenderers &renderers;
  bcp47::Locale locale;
  bool collect_search_sections = false;
  bool licensing_required = false;
  bool allow_external_renderers = false;
};

// Prepares every Markdown content of `page` in name order; the first
// failure ends it. On success each prepared content's declared value holds
// its prepared text (requests replaced by markers) and its Markdown source
// no longer holds the text, which it hands over. A margin-footnote plan
// made again for a content stays in `page` even when a later content fails.
std::expected<PreparedPageMarkdown, errors::SiteError>
prepare_page_markdown(PageDefinition &page, const PagePreparationContext &context);

} // namespace zarvo::site
