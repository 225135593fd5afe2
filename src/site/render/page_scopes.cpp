/*
 * Makes scopes that turn page references into URLs for one locale, and prepares the path texts
 * they search. The source hands each scope its own base path and locale but shares the page and
 * draft tables by reference count, so a scope can outlive its source. A scope from `asset_scope`
 * gets no tables and answers page references with a failure.
 */
#include "src/site/render/page_scopes.h"

namespace zarvo::site::render {
namespace {

// One render's scope: it holds a count on the shared parts it reads.
class RenderPageScope final : public markdown::PageScope {
public:
  RenderPageScope(std::string base_path, config::Locale locale,
                  std::shared_ptr<const RenderedPages> rendered,
                  std::shared_ptr<const ExcludedDrafts> drafts)
      : base_path_(std::move(base_path)), locale_(std::move(locale)),
        rendered_(std::move(rendered)), drafts_(std::move(drafts)) {}

  std::expected<markdown::ResolvedAsset, std::string> resolve_asset_reference(std::string_view id,
                                                                              bool) const override {
    return std::unexpected("asset " + std::string(id) + " was not found");
  }

  std::expected<std::string, markdown::PageLookupFailure>
  resolve_page_reference(std::string_view page_id,
                         std::optional<std::string_view> locale) const override {
    // Scopes made by `asset_scope` stop here, before the tables are dereferenced.
    if (!rendered_) {
      return std::unexpected(
          markdown::PageLookupFailure{false, "page references are not available"});
    }
    const PageReferenceScope scope{base_path_, locale_, *rendered_, *drafts_};
    auto resolved = site::resolve_page_reference(scope, page_id, locale);
    if (!resolved) {
      // The flag separates a page left out as a draft from other lookup failures, for which it
      // stays false.
      const bool draft =
          std::holds_alternative<PageLookupError::ExcludedDraft>(resolved.error().kind);
      return std::unexpected(markdown::PageLookupFailure{draft, resolved.error().text()});
    }
    return std::move(resolved->url);
  }

private:
  std::string base_path_;
  config::Locale locale_;
  std::shared_ptr<const RenderedPages> rendered_;
  std::shared_ptr<const ExcludedDrafts> drafts_;
};

} // namespace

RenderedPages rendered_pages_of(const PageOutputIndex &index) {
  RenderedPages rendered;
  for (const auto &[locale, outputs] : index) {
    // Taking the entry before the inner loop keeps a locale without outputs in the result, with an
    // empty table.
    auto &texts = rendered[locale];
    for (const auto &[id, path] : outputs) {
      texts.emplace(id, path.text());
    }
  }
  return rendered;
}

std::unique_ptr<const markdown::PageScope>
RenderScopeSource::asset_scope(const config::Locale &locale) const {
  return std::make_unique<RenderPageScope>(base_path_, locale, nullptr, nullptr);
}

std::unique_ptr<const markdown::PageScope>
RenderScopeSource::page_scope(const config::Locale &locale) const {
  // Copying the shared pointers adds a count on each table and leaves the tables themselves
  // uncopied.
  return std::make_unique<RenderPageScope>(base_path_, locale, rendered_, drafts_);
}

} // namespace zarvo::site::render
