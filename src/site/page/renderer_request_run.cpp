/*
 * Runs a page's renderer request and hands the outputs on to be made into markup. run_request
 * translates the Markdown request into the runner's form once, and that one value serves both
 * appearances of a picture. The first failed run ends the work, so markup and resource records are
 * made only when all needed runs have succeeded.
 */
#include "src/site/page/renderer_request_run.h"

#include "src/renderer/runner/run_request.h"

namespace zarvo::site {
namespace {

using config::RendererAppearance;
using markdown::RendererRequest;

renderer::RendererRunRequest run_request(const RendererRequest &request,
                                         std::string_view analysed_text) {
  // The body range is cut to the text, which keeps substr from throwing and the length from
  // wrapping. With 40 bytes of text, a range of 50 to 60 becomes 40 to 40, an empty body. The
  // start is bounded first because std::clamp needs its lower bound no greater than its upper.
  const std::size_t start = std::min(request.body.start, analysed_text.size());
  const std::size_t end = std::clamp(request.body.end, start, analysed_text.size());
  renderer::RendererRunRequest run;
  run.profile_name = request.profile;
  run.placement = request.placement == markdown::RequestPlacement::block
                      ? config::RendererPlacement::block
                      : config::RendererPlacement::inline_request;
  run.form = request.output == markdown::OutputForm::embedded
                 ? config::RendererOutputForm::embedded
                 : config::RendererOutputForm::resource;
  if (request.source) {
    run.source_name = *request.source;
  }
  run.body = analysed_text.substr(start, end - start);
  return run;
}

} // namespace

std::expected<std::string, markdown::MarkdownError> run_page_renderer_request(
    const RendererRequest &request, const config::RendererProfile &profile,
    std::string_view analysed_text, const renderer::RendererSourceMap &sources,
    const renderer::RendererContext &context, const RendererRequestPlace &place,
    std::vector<RendererResourceFile> &resources) {
  const renderer::RendererRunRequest run = run_request(request, analysed_text);
  const bool picture = std::holds_alternative<config::PictureResult>(profile.result);
  const bool staged =
      profile.protocol == config::RendererProtocol::workspace && !request.source.has_value();
  // Performs one run and places a failure at the request, keeping the renderer's diagnostics and
  // putting the prefix before its message.
  const auto run_as = [&](RendererAppearance appearance, std::string_view prefix)
      -> std::expected<renderer::RendererOutput, markdown::MarkdownError> {
    auto output = renderer::run_renderer_request(profile, run, sources, appearance, context);
    if (!output) {
      return std::unexpected(markdown::MarkdownError(
          markdown::RendererFailed{request.span, staged, std::move(output.error().diagnostics),
                                   std::string(prefix) + output.error().message}));
    }
    return std::move(*output);
  };
  auto first = run_as(picture ? RendererAppearance::light : RendererAppearance::single,
                      picture ? "light picture renderer failed: " : "");
  if (!first) {
    return std::unexpected(std::move(first.error()));
  }
  RendererRunOutputs outputs{std::move(*first), std::nullopt};
  // The dark run starts only after the light one has succeeded, so if both would fail, only the
  // light failure is reported.
  if (picture) {
    auto dark = run_as(RendererAppearance::dark, "dark picture renderer failed: ");
    if (!dark) {
      return std::unexpected(std::move(dark.error()));
    }
    outputs.dark = std::move(*dark);
  }
  return renderer_output_markup(request, profile, place, std::move(outputs), resources);
}

} // namespace zarvo::site
