// taxonomies(locale=...) and taxonomy(name=..., locale=...): a locale's
// taxonomies with their terms, as on a taxonomy index page but without a
// current term.
#include "src/config/names.h"
#include "src/diagnostics/quoted.h"
#include "src/site/basics/invariant.h"
#include "src/site/taxonomy/taxonomy_views.h"
#include "src/template/runtime/conventions.h"
#include "src/template/runtime/detail/try.h"
#include "src/template/runtime/functions/site_functions.h"
#include "src/template/runtime/values/views.h"
#include "vexa/src/value/ser.h"

namespace zarvo::templates {
namespace {

using site::taxonomy::ResolvedTaxonomies;

struct TaxonomyCall {
  config::Locale locale;
  std::string root;
};

// The locale argument and the task's root prefix.
std::expected<TaxonomyCall, vexa::Error> read_call(const TemplateFunctionContext &context,
                                                   const vexa::Kwargs &kwargs,
                                                   const vexa::VmState &state) {
  ZARVO_TRY(locale_text, optional_string_kwarg(kwargs, "locale"));
  ZARVO_TRY(locale, resolve_locale_argument(context.inputs->locales, state, *locale_text));
  ZARVO_TRY(root, runtime_string_field(state, "root"));
  return TaxonomyCall{std::move(*locale), std::move(*root)};
}

site::UrlInputs url_inputs(const config::SiteSettings &site, std::string_view root) {
  return {site.base_path, site.origin ? &*site.origin : nullptr, root};
}

const site::taxonomy::LocaleTaxonomies *locale_taxonomies(const TemplateFunctionContext &context,
                                                          const config::Locale &locale) {
  const ResolvedTaxonomies *all = context.inputs->model->taxonomies.get();
  if (all == nullptr) {
    return nullptr;
  }
  const auto found = all->taxonomies.find(locale);
  return found == all->taxonomies.end() ? nullptr : &found->second;
}

vexa::Value view_of(const ResolvedTaxonomies &all, const site::taxonomy::ResolvedTaxonomy &taxonomy,
                    const TaxonomyCall &call, const config::SiteSettings &site) {
  const output::OutputPath root = site::taxonomy::taxonomy_root(
      site::entry_of(all.locale_prefixes, call.locale), taxonomy.path);
  const auto &counterparts =
      *site::entry_of(site::entry_of(all.term_counterparts, call.locale), taxonomy.name);
  return taxonomy_view_value(site::taxonomy::build_taxonomy_view(taxonomy, root, counterparts,
                                                                 url_inputs(site, call.root)));
}

} // namespace

FunctionResult taxonomies_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                                   const vexa::VmState &state) {
  ZARVO_CHECK(check_template_kwargs("taxonomies", kwargs, {"locale"}));
  ZARVO_TRY(call, read_call(context, kwargs, state));
  const site::taxonomy::LocaleTaxonomies *taxonomies = locale_taxonomies(context, call->locale);
  std::vector<vexa::Value> views =
      vexa::start_serialized_list(taxonomies != nullptr ? taxonomies->size() : 0);
  if (taxonomies != nullptr) {
    for (const auto &[name, taxonomy] : *taxonomies) {
      views.push_back(
          view_of(*context.inputs->model->taxonomies, taxonomy, *call, context.inputs->site));
    }
  }
  return vexa::finish_serialized_list(std::move(views));
}

FunctionResult taxonomy_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                                 const vexa::VmState &state) {
  ZARVO_CHECK(check_template_kwargs("taxonomy", kwargs, {"name", "locale"}));
  ZARVO_TRY(name, required_string_kwarg(kwargs, "name"));
  ZARVO_TRY(call, read_call(context, kwargs, state));
  if (!config::is_simple_identifier(*name)) {
    return std::unexpected(vexa::make_msg_error("taxonomy name " + diagnostics::quoted_text(*name) +
                                                " must be a simple template identifier"));
  }
  const site::taxonomy::LocaleTaxonomies *taxonomies = locale_taxonomies(context, call->locale);
  if (taxonomies != nullptr) {
    if (const auto found = taxonomies->find(std::string(*name)); found != taxonomies->end()) {
      return view_of(*context.inputs->model->taxonomies, found->second, *call,
                     context.inputs->site);
    }
  }
  return std::unexpected(vexa::make_msg_error(
      "taxonomy " + diagnostics::quoted_text(*name) + " was not found; " +
      available_names_error("no taxonomies are configured", "taxonomies", names_of(taxonomies))));
}

} // namespace zarvo::templates
