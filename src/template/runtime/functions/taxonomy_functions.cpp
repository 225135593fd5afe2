// taxonomies(locale=...) and taxonomy(name=..., locale=...): a locale's
// taxonomies with their terms, as on a taxonomy index page but without a
// current term.
#include "src/template/runtime/functions/taxonomy_functions.h"

#include "lib/quoted_form/quoted_form.h"
#include "src/config/names.h"
#include "src/site/basics/invariant.h"
#include "src/site/taxonomy/taxonomy_views.h"
#include "src/template/runtime/detail/try.h"
#include "src/template/runtime/functions/conventions.h"
#include "src/template/runtime/values/views.h"
#include "vexa/include/value/ser.h"

namespace zarvo::templates {
namespace {

using site::taxonomy::ResolvedTaxonomies;

// Owns both values, so a caller can keep passing views of the root while it builds its
// TaxonomyViews.
struct TaxonomyCall {
  bcp47::Locale locale;
  std::string root;
};

// The locale argument and the task's root prefix.
std::expected<TaxonomyCall, vexa::Error> read_call(const TemplateFunctionContext &context,
                                                   const vexa::Kwargs &kwargs,
                                                   const vexa::VmState &state) {
  // Each step returns its error at once, so a locale that cannot be resolved is reported before a
  // missing root. The optional text is passed on even when the keyword was omitted, leaving the
  // choice of locale to the resolver, which also gets the render state.
  ZARVO_TRY(locale_text, optional_string_kwarg(kwargs, "locale"));
  ZARVO_TRY(locale, resolve_locale_argument(context.inputs->locales, state, *locale_text));
  ZARVO_TRY(root, runtime_string_field(state, "root"));
  return TaxonomyCall{std::move(*locale), std::move(*root)};
}

// The result points at the origin inside the settings instead of copying it, so the settings must
// outlive it. A null origin means that none is configured.
asset::UrlInputs url_inputs(const config::SiteSettings &site, std::string_view root) {
  return {site.base_path, site.origin ? &*site.origin : nullptr, root};
}

// Null covers two cases, a model without taxonomies and a locale without an entry, and callers
// treat them alike. Otherwise the pointer leads into the model's own map and is valid only as long
// as that map.
const site::taxonomy::LocaleTaxonomies *locale_taxonomies(const TemplateFunctionContext &context,
                                                          const bcp47::Locale &locale) {
  const ResolvedTaxonomies *all = context.inputs->model->taxonomies.get();
  if (all == nullptr) {
    return nullptr;
  }
  const auto found = all->taxonomies.find(locale);
  return found == all->taxonomies.end() ? nullptr : &found->second;
}

} // namespace

// Having no taxonomies is not an error here: the template gets an empty list it can loop over,
// whereas taxonomy() fails for the same locale.
FunctionResult taxonomies_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                                   const vexa::VmState &state) {
  // Unknown keywords are refused before any value is read, so a misspelled keyword is reported
  // ahead of a bad locale.
  ZARVO_CHECK(check_template_kwargs("taxonomies", kwargs, {"locale"}));
  ZARVO_TRY(call, read_call(context, kwargs, state));
  const ResolvedTaxonomies *all = context.inputs->model->taxonomies.get();
  std::vector<site::taxonomy::TaxonomyView> taxonomies;
  if (all != nullptr) {
    taxonomies = site::taxonomy::build_taxonomy_views(*all, call->locale,
                                                      url_inputs(context.inputs->site, call->root));
  }
  std::vector<vexa::Value> views = vexa::start_serialized_list(taxonomies.size());
  for (const site::taxonomy::TaxonomyView &taxonomy : taxonomies) {
    views.push_back(taxonomy_view_value(taxonomy));
  }
  return vexa::finish_serialized_list(std::move(views));
}

// Checks run in a fixed order that decides which error a template author sees: unknown keywords, a
// missing name, the locale, the form of the name, and last the lookup.
FunctionResult taxonomy_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                                 const vexa::VmState &state) {
  ZARVO_CHECK(check_template_kwargs("taxonomy", kwargs, {"name", "locale"}));
  ZARVO_TRY(name, required_string_kwarg(kwargs, "name"));
  ZARVO_TRY(call, read_call(context, kwargs, state));
  // This separates a name that could not belong to a taxonomy from one that is merely absent: "my
  // tags" fails here, while "genres" passes and gets the "was not found" message.
  if (!config::is_simple_identifier(*name)) {
    return std::unexpected(vexa::make_msg_error("taxonomy name " + quoted_form::text(*name) +
                                                " must be a simple template identifier"));
  }
  const site::taxonomy::LocaleTaxonomies *taxonomies = locale_taxonomies(context, call->locale);
  if (taxonomies != nullptr) {
    if (const auto found = taxonomies->find(std::string(*name)); found != taxonomies->end()) {
      // Dereferencing the model's taxonomies needs no check of its own, since locale_taxonomies
      // returns non-null only when they exist.
      return taxonomy_view_value(site::taxonomy::build_locale_taxonomy_view(
          *context.inputs->model->taxonomies, call->locale, found->second,
          url_inputs(context.inputs->site, call->root)));
    }
  }
  // Reached both when the locale has no table and when the table lacks the name. The null pointer
  // is passed on to names_of, and the message then says that no taxonomies are configured instead
  // of listing names.
  return std::unexpected(vexa::make_msg_error(
      "taxonomy " + quoted_form::text(*name) + " was not found; " +
      available_names_error("no taxonomies are configured", "taxonomies", names_of(taxonomies))));
}

} // namespace zarvo::templates
