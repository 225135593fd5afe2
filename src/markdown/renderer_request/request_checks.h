// The checks of a page's renderer requests against the configured renderer
// profiles, the page's renderer sources and the licensing records, and the
// building of the validated RendererRequest records.
#pragma once

#include "src/config/renderer/profile.h"
#include "src/markdown/renderer_request/renderer_request.h"
#include "src/markdown/renderer_request/scan.h"

#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::markdown {

// The renderer sources that a page declares, by name, each with the input
// it gives a renderer: a file or a bundle.
using DeclaredRendererSources = std::map<std::string, config::RendererInput, std::less<>>;

// The request checks of one page: the found requests are checked in
// document order (the first failure wins), then each is built into its
// record.
class PageRendererRequestChecks final : public RendererRequestChecks {
public:
  // `renderers` must outlive the checks.
  PageRendererRequestChecks(const config::RendererConfig &renderers,
                            DeclaredRendererSources sources)
      : renderers_(renderers), sources_(std::move(sources)) {}

  std::expected<std::vector<RendererRequest>, DirectiveError>
  check_requests(std::span<const RawRendererRequest> found) const override;

private:
  const config::RendererConfig &renderers_;
  DeclaredRendererSources sources_;
};

// The profile checks of one raw request, from "renderer profile <name> is
// not configured" to the licensing record.
std::optional<DirectiveError> check_request_against_profile(const RawRendererRequest &request,
                                                            const config::RendererConfig &renderers,
                                                            const DeclaredRendererSources &sources);

// The record of a request that passed its profile checks.
std::expected<RendererRequest, DirectiveError>
validate_renderer_request(const RawRendererRequest &request,
                          const config::RendererProfile &profile);

} // namespace zarvo::markdown
