// page(id=..., locale=...) and page_exists(id=..., locale=...): another
// rendered page of the build by its ID, as a PageView, or whether there is
// one.
#include "src/template/runtime/functions/page_functions.h"

#include "src/asset/site_urls.h"
#include "src/site/taxonomy/taxonomy_views.h"
#include "src/template/runtime/detail/try.h"
#include "src/template/runtime/functions/call_failure.h"
#include "src/template/runtime/functions/conventions.h"
#include "src/template/runtime/values/views.h"

namespace zarvo::templates {

// Bundles the base path, the render locale and both indexes for the site lookup, which makes the
// decision. A failure keeps its typed kind, so that page_exists can tell a missing page from a bad
// request.
std::expected<site::ResolvedPageReference, site::PageLookupError>
resolve_page_reference(const TemplateFunctionContext &context, const bcp47::Locale &current,
                       std::string_view id, std::optional<std::string_view> locale) {
  // Used for an index the model does not hold, so the ID is then looked up among no pages or no
  // drafts. Being static, they outlive the call, and the conditionals below can refer to either
  // object.
  static const site::PageOutputIndex no_pages;
  static const site::ExcludedDrafts no_drafts;
  const SiteFunctionInputs &inputs = *context.inputs;
  const site::ResolvedPages &pages = inputs.model->pages;
  return site::resolve_page_reference({inputs.site.base_path, current,
                                       pages.output_index ? *pages.output_index : no_pages,
                                       pages.excluded_drafts ? *pages.excluded_drafts : no_drafts},
                                      id, locale);
}

// Flattens the typed failure into its message text, for callers that fail whatever its kind.
std::expected<site::ResolvedPageReference, vexa::Error>
resolve_page_id(const TemplateFunctionContext &context, const bcp47::Locale &current,
                std::string_view id, std::optional<std::string_view> locale) {
  auto reference = resolve_page_reference(context, current, id, locale);
  if (!reference) {
    return fail(reference.error().text());
  }
  return std::move(*reference);
}

namespace {

// Builds the links from the terms recorded for the reference's own locale and ID. A build without
// taxonomies yields an empty set of links, not a failure.
vexa::Value page_terms_value(const TemplateFunctionContext &context,
                             const site::ResolvedPageReference &reference, std::string_view root) {
  const SiteFunctionInputs &inputs = *context.inputs;
  const site::taxonomy::ResolvedTaxonomies *taxonomies = inputs.model->taxonomies.get();
  if (!taxonomies) {
    return page_term_links_value({});
  }
  const asset::UrlInputs urls{inputs.site.base_path,
                              inputs.site.origin ? &*inputs.site.origin : nullptr, root};
  return page_term_links_value(site::taxonomy::build_page_taxonomy_views(
      taxonomies->page_terms, reference.locale, reference.id, urls));
}

} // namespace

FunctionResult page_view_value(const TemplateFunctionContext &context,
                               const site::ResolvedPageReference &reference,
                               std::string_view root) {
  // The reference supplies locale, ID and output path, the catalogue the page's own fields. A
  // reference the catalogue does not hold means the two disagree, so the call fails rather than
  // giving a partial view.
  const site::ResolvedPage *page =
      context.inputs->model->pages.catalog
          ? site::lookup_page(*context.inputs->model->pages.catalog, reference.locale,
                              reference.id.spelling())
          : nullptr;
  if (page == nullptr) {
    return fail("Zarvo page catalog is inconsistent");
  }
  // The relative URL depends on the page being rendered: with root `../`, `de/guide/intro.html`
  // becomes `../de/guide/intro.html`, while `url` is taken unchanged from the reference.
  return context.records->record_map(*page, 3)
      .text("url", reference.url)
      .text("relative_url", asset::relative_url(root, reference.output_path))
      .set("taxonomies", page_terms_value(context, reference, root))
      .finish();
}

FunctionResult page_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                             const vexa::VmState &state) {
  // Each step returns its failure at once, so the order decides which message shows:
  // page(slug='x') is told about slug, not about the missing id.
  ZARVO_CHECK(check_template_kwargs("page", kwargs, {"id", "locale"}));
  ZARVO_TRY(id, required_string_kwarg(kwargs, "id"));
  ZARVO_TRY(locale, optional_string_kwarg(kwargs, "locale"));
  ZARVO_TRY(current, current_render_locale(state));
  ZARVO_TRY(reference, resolve_page_id(context, *current, *id, *locale));
  ZARVO_TRY(root, runtime_string_field(state, "root"));
  return page_view_value(context, *reference, *root);
}

FunctionResult page_exists_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                                    const vexa::VmState &state) {
  ZARVO_CHECK(check_template_kwargs("page_exists", kwargs, {"id", "locale"}));
  ZARVO_TRY(id, required_string_kwarg(kwargs, "id"));
  ZARVO_TRY(current, current_render_locale(state));
  ZARVO_TRY(locale, optional_string_kwarg(kwargs, "locale"));
  // The typed form is needed here, as the kind of failure chooses between false and an error.
  auto reference = resolve_page_reference(context, *current, *id, *locale);
  if (reference) {
    return vexa::Value::from_bool(true);
  }
  const auto &kind = reference.error().kind;
  // An unknown ID or a left-out draft is an ordinary no. Other failures, such as the malformed
  // `a/../b` or the unconfigured locale `fr`, are errors in the call and are reported, so they do
  // not pass for a missing page.
  if (std::holds_alternative<site::PageLookupError::PageNotFound>(kind) ||
      std::holds_alternative<site::PageLookupError::ExcludedDraft>(kind)) {
    return vexa::Value::from_bool(false);
  }
  return fail(reference.error().text());
}

} // namespace zarvo::templates
