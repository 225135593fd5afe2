// feed(name=..., locale=...) and search(name=..., locale=...): the links of
// the site's Atom feeds and JSON search indexes in a locale.
#include "src/template/runtime/functions/feed_search.h"

#include "lib/quoted_form/quoted_form.h"
#include "src/asset/site_urls.h"
#include "src/template/runtime/detail/try.h"
#include "src/template/runtime/functions/conventions.h"
#include "src/template/runtime/values/view_map.h"

namespace zarvo::templates {
namespace {

// What differs between the two functions.
struct LinkFunction {
  std::string_view name;
  // Ends in a space because the quoted name is appended to it directly.
  std::string_view not_found_prefix;
  std::string_view none_configured;
  std::string_view kind;
};

constexpr LinkFunction feed_texts{"feed", "feed ", "no feeds are configured", "feeds"};
constexpr LinkFunction search_texts{"search", "search index ", "no search indexes are configured",
                                    "search indexes"};

// The URL triple of `path`, the absolute form left out without an origin.
ViewMap &write_urls(ViewMap &map, const config::SiteSettings &site, std::string_view root,
                    const output::OutputPath &path) {
  // All three forms come from one call on the same path, so they cannot point at different files.
  // Only the relative form needs `root`, the way from the page being rendered back to the top of
  // the site.
  const asset::UrlForms forms = asset::url_forms(
      {site.base_path, site.origin ? &*site.origin : nullptr, root}, path.portable_text());
  return map.text("url", forms.url)
      .text_if_present("absolute_url", forms.absolute_url)
      .text("relative_url", forms.relative_url);
}

vexa::Value link_value(const site::feed::ResolvedFeed &feed, const config::SiteSettings &site,
                       std::string_view root) {
  // Name, title, url and relative_url make four entries, and the absolute URL is a fifth when the
  // site has an origin. The condition must stay in step with write_urls.
  ViewMap map(4 + (site.origin ? 1 : 0));
  map.text("name", feed.name).text("title", feed.title);
  return write_urls(map, site, root, feed.output_path).finish();
}

// The same shape as for a feed, with the index's count in place of a title, so the map size
// follows the same sum. find_link picks the overload by the type of the entry it found.
vexa::Value link_value(const site::search::ResolvedSearchIndex &index,
                       const config::SiteSettings &site, std::string_view root) {
  ViewMap map(4 + (site.origin ? 1 : 0));
  map.text("name", index.name).number("count", index.count);
  return write_urls(map, site, root, index.output_path).finish();
}

// The feeds or search indexes of the model (null: none), by locale, then
// by name in byte order; `linked`, when given, records which one the
// template was given.
template <class Link>
FunctionResult find_link(const TemplateFunctionContext &context, const LinkFunction &texts,
                         const std::map<bcp47::Locale, std::map<std::string, Link>> *links,
                         const vexa::Kwargs &kwargs, const vexa::VmState &state,
                         LinkedSearchIndexes *linked = nullptr) {
  ZARVO_CHECK(check_template_kwargs(texts.name, kwargs, {"name", "locale"}));
  ZARVO_TRY(name, required_string_kwarg(kwargs, "name"));
  ZARVO_TRY(locale_text, optional_string_kwarg(kwargs, "locale"));
  ZARVO_TRY(locale, resolve_locale_argument(context.inputs->locales, state, *locale_text));
  // The root is read before the lookup, so a render state without one fails even for a name that
  // does not exist.
  ZARVO_TRY(root, runtime_string_field(state, "root"));
  // Stays null both when the model has no links at all and when this locale has none; the failure
  // text then says that none are configured.
  const std::map<std::string, Link> *known = nullptr;
  if (links != nullptr) {
    if (const auto of_locale = links->find(*locale); of_locale != links->end()) {
      known = &of_locale->second;
    }
  }
  if (known != nullptr) {
    if (const auto found = known->find(std::string(*name)); found != known->end()) {
      // Recorded only once the index is found, under the resolved locale, so a failed lookup
      // leaves no trace and a call without `locale` is recorded under the render locale.
      if (linked) {
        linked->add(*locale, found->first);
      }
      return link_value(found->second, context.inputs->site, *root);
    }
  }
  // Suggests names from the chosen locale only, for example: search index "x" was not found;
  // available search indexes: main.
  return std::unexpected(vexa::make_msg_error(
      std::string(texts.not_found_prefix) + quoted_form::text(*name) + " was not found; " +
      available_names_error(texts.none_configured, texts.kind, names_of(known))));
}

} // namespace

// Passes no record, so links to feeds are not tracked.
FunctionResult feed_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                             const vexa::VmState &state) {
  return find_link(context, feed_texts, context.inputs->model->feeds.get(), kwargs, state);
}

FunctionResult search_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                               const vexa::VmState &state) {
  // The record may be null, in which case the link is returned and nothing is noted.
  return find_link(context, search_texts, context.inputs->model->search_indexes.get(), kwargs,
                   state, context.linked_search_indexes.get());
}

} // namespace zarvo::templates
