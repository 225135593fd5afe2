#include "src/site/page/unavailable_renderers.h"

namespace zarvo::site {
namespace {

// Refuses the first request found: without the external renderers no
// request can be checked against a profile or run.
class RefusingChecks final : public markdown::RendererRequestChecks {
public:
  std::expected<std::vector<markdown::RendererRequest>, markdown::DirectiveError>
  check_requests(std::span<const markdown::RawRendererRequest> found) const override {
    if (found.empty()) {
      return std::vector<markdown::RendererRequest>{};
    }
    const markdown::RawRendererRequest &first = found.front();
    return std::unexpected(markdown::DirectiveError{
        "renderer requests cannot run: this build of Zarvo has no external renderers",
        {first.start, first.end}});
  }
};

class UnavailableRenderers final : public PageRenderers {
public:
  const markdown::RendererRequestChecks &request_checks(const PageDefinition &) const override {
    return checks_;
  }
  std::expected<PreparedRendererOutput, errors::SiteError>
  run(const markdown::RendererRequest &, std::string_view, const PageDefinition &,
      const bcp47::Locale &, const diagnostics::SharedSource &) const override {
    // The checks refuse every request before one can run.
    std::abort();
  }

private:
  RefusingChecks checks_;
};

} // namespace

const PageRenderers &unavailable_renderers() {
  static const UnavailableRenderers renderers;
  return renderers;
}

} // namespace zarvo::site
