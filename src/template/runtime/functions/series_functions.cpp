// series(id=..., locale=...) and series_has_members(id=..., locale=...):
// one Series of a locale, the locale's Series index, and whether a
// configured Series has members in a locale.
#include "src/template/runtime/functions/series_functions.h"

#include "lib/quoted_form/quoted_form.h"
#include "src/config/names.h"
#include "src/site/series/series_views.h"
#include "src/template/runtime/detail/try.h"
#include "src/template/runtime/functions/call_failure.h"
#include "src/template/runtime/functions/conventions.h"
#include "src/template/runtime/values/views.h"

namespace zarvo::templates {
namespace {

using site::series::SeriesCatalog;

// The catalogue of a site with [series]; every call fails without one.
std::expected<const SeriesCatalog *, vexa::Error>
configured_series(const TemplateFunctionContext &context, std::string_view function) {
  // A catalogue may exist with its flag off, so both are tested. The pointer is borrowed from the
  // model, which keeps ownership.
  const SeriesCatalog *series = context.inputs->model->series.get();
  if (series == nullptr || !series->configured) {
    return fail(std::string(function) + "() requires a [series] table in zarvo.toml");
  }
  return series;
}

// The ID checked as a Series ID and as one of the configured ones.
std::expected<std::string, vexa::Error> configured_id(const SeriesCatalog &series,
                                                      std::string_view id) {
  // The form is checked before membership, so a malformed ID gets the parser's message rather than
  // being called unconfigured.
  auto parsed = config::parse_series_id(std::string(id));
  if (!parsed) {
    return fail(std::move(parsed).error());
  }
  if (!series.configured_ids.contains(*parsed)) {
    return fail("series " + quoted_form::text(*parsed) + " is not configured");
  }
  return std::move(*parsed);
}

} // namespace

// Tells a Series that is configured but empty in the locale, which gives false, from an ID that is
// not configured, which fails. With `intro` and `deep` configured and only `intro` having English
// members, `deep` gives false and `other` an error.
FunctionResult series_has_members_function(const TemplateFunctionContext &context,
                                           vexa::Kwargs kwargs, const vexa::VmState &state) {
  ZARVO_CHECK(check_template_kwargs("series_has_members", kwargs, {"id", "locale"}));
  ZARVO_TRY(series, configured_series(context, "series_has_members"));
  ZARVO_TRY(id_text, required_string_kwarg(kwargs, "id"));
  // Parsing ahead of the locale step reports a malformed ID before a bad locale. Whether the ID is
  // configured is checked after the locale, by configured_id, which parses the text again.
  auto parsed = config::parse_series_id(std::string(*id_text));
  if (!parsed) {
    return fail(std::move(parsed).error());
  }
  ZARVO_TRY(locale_text, optional_string_kwarg(kwargs, "locale"));
  ZARVO_TRY(locale, resolve_locale_argument(context.inputs->locales, state, *locale_text));
  ZARVO_TRY(id, configured_id(**series, *parsed));
  const site::series::LocaleSeries *local =
      site::series::lookup_locale_series((*series)->locales, *locale);
  // A locale without any Series entry has a null map here and counts as having no members.
  return vexa::Value::from_bool(local != nullptr && local->series.contains(*id));
}

// Settles the table, the locale and the root first, since both forms need them, then lets the
// presence of id choose between one Series and the locale's index. An empty result is a failure in
// either form, so templates should ask series_has_members() first when a Series is optional.
FunctionResult series_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                               const vexa::VmState &state) {
  ZARVO_CHECK(check_template_kwargs("series", kwargs, {"id", "locale"}));
  ZARVO_TRY(series, configured_series(context, "series"));
  ZARVO_TRY(locale_text, optional_string_kwarg(kwargs, "locale"));
  ZARVO_TRY(locale, resolve_locale_argument(context.inputs->locales, state, *locale_text));
  ZARVO_TRY(root, runtime_string_field(state, "root"));
  ZARVO_TRY(id_text, optional_string_kwarg(kwargs, "id"));
  const config::SiteSettings &site = context.inputs->site;
  const asset::UrlInputs urls{site.base_path, site.origin ? &*site.origin : nullptr, *root};
  const auto &locales = (*series)->locales;
  if (*id_text) {
    // An unconfigured ID fails here, which leaves the message below for configured Series without
    // members in this locale.
    ZARVO_TRY(id, configured_id(**series, **id_text));
    auto view = site::series::build_series_view(locales, *locale, *id, urls);
    if (!view) {
      return fail("series " + quoted_form::text(*id) + " has no members for locale " +
                  bcp47::to_string(*locale) +
                  "; use series_has_members() before an optional lookup");
    }
    return series_view_value(*view);
  }
  auto index = site::series::build_series_views(locales, *locale, urls);
  if (!index) {
    // Looked up again just to list the locale's Series names in the message; a locale without an
    // entry passes null and, as for German in the tests, reads `no Series have local members`.
    const site::series::LocaleSeries *local = site::series::lookup_locale_series(locales, *locale);
    return fail("requested Series was not found; " +
                available_names_error("no Series have local members", "Series",
                                      names_of(local != nullptr ? &local->series : nullptr)));
  }
  return series_view_value(*index);
}

} // namespace zarvo::templates
