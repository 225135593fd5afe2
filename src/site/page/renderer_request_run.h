// Running one renderer request of a page's Markdown at model time: its
// runs (a picture's light then dark, every other result once), and the
// replacement HTML with the resource files, as page preparation needs them.
#pragma once

#include "src/renderer/renderer_sources.h"
#include "src/renderer/runner/context.h"
#include "src/site/page/renderer_output_markup.h"

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::site {

// `analysed_text` is the content's text in which the request's body range
// lies. A failed run is RendererFailed at the request, its message prefixed
// with "light picture renderer failed: " or "dark picture renderer failed: "
// for a picture, and marked as a staged input when a workspace profile got
// the request body. The caller checks the permission switch first.
std::expected<std::string, markdown::MarkdownError> run_page_renderer_request(
    const markdown::RendererRequest &request, const config::RendererProfile &profile,
    std::string_view analysed_text, const renderer::RendererSourceMap &sources,
    const renderer::RendererContext &context, const RendererRequestPlace &place,
    std::vector<RendererResourceFile> &resources);

} // namespace zarvo::site
