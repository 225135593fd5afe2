/*
 * Resolves a page reference in stages, each with its own error: the ID is parsed, the locale
 * chosen and checked, then the page looked up among the rendered outputs and, failing that, among
 * the excluded drafts. The draft lookup serves only to give a more telling error. Nothing in the
 * scope is changed; results hold their own strings.
 */
#include "src/site/page/references.h"

#include "src/asset/site_urls.h"
#include "src/diagnostics/path_display.h"

namespace zarvo::site {
namespace {

// Joins several lambdas into one visitor. std::visit then needs a handler for each alternative of
// `kind`, so a new error kind without a text does not compile.
template <class... F> struct Overloaded : F... { using F::operator()...; };
template <class... F> Overloaded(F...) -> Overloaded<F...>;

} // namespace

std::string PageLookupError::text() const {
  return std::visit(
      Overloaded{
          [](const InvalidPageId &) -> std::string {
            return "page id must be a non-empty relative path without '.', '..', or backslashes";
          },
          [](const LocaleNotConfigured &e) { return "locale " + e.locale + " is not configured"; },
          [](const PageNotFound &e) {
            return "rendered page " + e.page_id + " was not found for locale " + e.locale;
          },
          [](const ExcludedDraft &e) {
            return "page " + e.page_id + " for locale " + e.locale + " is excluded because " +
                   diagnostics::display_path(e.declared_by) +
                   " declares `draft = true`; ordinary builds cannot link to drafts";
          },
      },
      kind);
}

std::expected<bcp47::Locale, PageLookupError>
resolve_reference_locale(const PageOutputIndex &rendered, const bcp47::Locale &current,
                         std::optional<std::string_view> locale) {
  bcp47::Locale chosen = current;
  if (locale) {
    auto parsed = bcp47::parse(*locale);
    if (!parsed) {
      // Text that is no valid tag is reported as written, since there is no parsed locale to
      // print. A valid but unknown tag is printed in its normal form below, so "en-us" appears as
      // en-US.
      return std::unexpected(
          PageLookupError{PageLookupError::LocaleNotConfigured{std::string(*locale)}});
    }
    chosen = std::move(*parsed);
  }
  // Checks the current page's locale too, not just a written one. resolve_page_reference relies on
  // this when it calls `at`.
  if (!rendered.contains(chosen)) {
    return std::unexpected(
        PageLookupError{PageLookupError::LocaleNotConfigured{bcp47::to_string(chosen)}});
  }
  return chosen;
}

std::expected<ResolvedPageReference, PageLookupError>
resolve_page_reference(const PageReferenceScope &scope, std::string_view page_id,
                       std::optional<std::string_view> locale) {
  auto logical = files::parse_logical_path(page_id);
  if (!logical) {
    return std::unexpected(PageLookupError{PageLookupError::InvalidPageId{}});
  }
  files::PageId id(std::move(*logical));
  auto chosen = resolve_reference_locale(scope.rendered, scope.locale, locale);
  if (!chosen) {
    return std::unexpected(std::move(chosen.error()));
  }
  // A page that was loaded without an output gives null here, just as an unknown ID does, and ends
  // as PageNotFound.
  if (const output::OutputPath *found =
          rendered_output(scope.rendered.at(*chosen), id.spelling())) {
    std::string url = asset::site_url(scope.base_path, files::portable_path_string(found->text()));
    return ResolvedPageReference{std::move(id), found->text(), std::move(url), std::move(*chosen)};
  }
  std::string locale_text = bcp47::to_string(*chosen);
  // A locale without excluded drafts may have no entry, so it is searched with find rather than
  // `at`.
  if (const auto drafts = scope.excluded_drafts.find(*chosen);
      drafts != scope.excluded_drafts.end()) {
    if (const auto draft = drafts->second.find(id.spelling()); draft != drafts->second.end()) {
      return std::unexpected(PageLookupError{
          PageLookupError::ExcludedDraft{std::move(locale_text), id.spelling(), draft->second}});
    }
  }
  // locale_text is still intact here, because the draft branch that moves from it returns.
  return std::unexpected(
      PageLookupError{PageLookupError::PageNotFound{std::move(locale_text), id.spelling()}});
}

} // namespace zarvo::site
