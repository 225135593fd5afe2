// siblings(id=..., locale=...), sibling_neighbors() and
// collection_neighbors(name=...): the pages around a page in its folder's
// sibling order or in a collection's order.
#include "src/template/runtime/functions/sibling_functions.h"

#include "lib/quoted_form/quoted_form.h"
#include "src/asset/site_urls.h"
#include "src/template/runtime/detail/try.h"
#include "src/template/runtime/functions/call_failure.h"
#include "src/template/runtime/functions/collection_functions.h"
#include "src/template/runtime/functions/conventions.h"
#include "src/template/runtime/functions/page_functions.h"
#include "src/template/runtime/values/page_record.h"
#include "src/template/runtime/values/view_map.h"

namespace zarvo::templates {
namespace {

// Shared text for calls that need a current page when the render has none.
constexpr std::string_view needs_page = "this operation requires an authored page render";

// The entry of `name` in the `locale` map of `maps`, or null.
template <class Maps>
auto nested_entry(const Maps *maps, const bcp47::Locale &locale, std::string_view name) -> const
    typename Maps::mapped_type::mapped_type * {
  if (maps == nullptr) {
    return nullptr;
  }
  // Uses find at both levels, so a missing locale or name gives null and the const maps are left
  // alone. The result points into the map and lives no longer than it.
  const auto of_locale = maps->find(locale);
  if (of_locale == maps->end()) {
    return nullptr;
  }
  const auto found = of_locale->second.find(std::string(name));
  return found == of_locale->second.end() ? nullptr : &found->second;
}

// The order is stored per locale and folder. Null covers a model without an index, a locale
// without entries and a folder without an order, which callers treat alike.
const site::SiblingList *sibling_list(const TemplateFunctionContext &context,
                                      const bcp47::Locale &locale, std::string_view dir) {
  return nested_entry(context.inputs->model->page_index.get(), locale, dir);
}

// The folder's sibling order without `page`; empty without an order.
std::vector<files::PageId> directory_siblings(const site::SiblingList *list,
                                              const files::PageId &page) {
  std::vector<files::PageId> siblings;
  if (list != nullptr) {
    for (const files::PageId &member : list->members) {
      // Members keep their order, and a page that is not in the list removes nothing. For members
      // a, b, c and page b the result is a, c.
      if (member.spelling() != page.spelling()) {
        siblings.push_back(member);
      }
    }
  }
  return siblings;
}

// The PageView of a neighbour, or none.
FunctionResult neighbor_value(const TemplateFunctionContext &context, const bcp47::Locale &locale,
                              const std::optional<files::PageId> &neighbor, std::string_view root) {
  // The first and last page of an order lack a neighbour on one side; templates see none there,
  // not an error.
  if (!neighbor) {
    return vexa::Value::none();
  }
  const site::PageOutputIndex *rendered = context.inputs->model->pages.output_index.get();
  // With no index, this is a default-made iterator that must not be compared or read. The null
  // test comes first in the condition below, so neither happens.
  const auto of_locale = rendered != nullptr ? rendered->find(locale) : decltype(rendered->end()){};
  const output::OutputPath *output =
      rendered != nullptr && of_locale != rendered->end()
          ? site::rendered_output(of_locale->second, neighbor->spelling())
          : nullptr;
  // A neighbour taken from an order but without a rendered output means the model's parts
  // disagree, and there is no path to link to.
  if (output == nullptr) {
    return fail("Zarvo page relationship is inconsistent");
  }
  const std::string &path = output->text();
  // Builds the resolved reference by hand from the output path, as the ID and locale are already
  // known and need no lookup by text.
  return page_view_value(
      context, {*neighbor, path, asset::site_url(context.inputs->site.base_path, path), locale},
      root);
}

// Either side can be none, but a failure on either side fails the whole view, so a template does
// not get half a pair.
FunctionResult neighbors_view_value(const TemplateFunctionContext &context,
                                    const bcp47::Locale &locale, const site::Neighbors &neighbors,
                                    std::string_view root) {
  ZARVO_TRY(before, neighbor_value(context, locale, neighbors.previous, root));
  ZARVO_TRY(after, neighbor_value(context, locale, neighbors.next, root));
  return ViewMap(2).set("before", std::move(*before)).set("after", std::move(*after)).finish();
}

// Two layers are opened here: the outer one fails when the runtime page ID cannot be read, the
// inner one is empty when the render has no authored page.
std::expected<files::PageId, vexa::Error> require_authored_page_id(const vexa::VmState &state) {
  ZARVO_TRY(page, runtime_page_id(state));
  if (!*page) {
    return fail(std::string(needs_page));
  }
  return std::move(**page);
}

} // namespace

// Works in two modes. With id=, the folder comes from that page's catalogue record; without it,
// folder and page come from the current render, which must be of an authored page. Both end in the
// same filtered list, and a folder without an order gives an empty list.
FunctionResult siblings_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                                 const vexa::VmState &state) {
  ZARVO_CHECK(check_template_kwargs("siblings", kwargs, {"id", "locale"}));
  ZARVO_TRY(current, current_render_locale(state));
  ZARVO_TRY(locale, optional_string_kwarg(kwargs, "locale"));
  ZARVO_TRY(id, optional_string_kwarg(kwargs, "id"));
  if (*id) {
    auto reference = resolve_page_id(context, *current, **id, *locale);
    if (!reference) {
      return std::unexpected(std::move(reference).error());
    }
    const site::ResolvedPage *page = site::lookup_page(*context.inputs->model->pages.catalog,
                                                       reference->locale, reference->id.spelling());
    if (page == nullptr) {
      return fail("Zarvo page catalog is inconsistent");
    }
    // The reference's locale is used, not the render's: siblings(id='guide/intro', locale='de') on
    // an English page reads the German order of `guide`.
    return page_id_list_value(
        directory_siblings(sibling_list(context, reference->locale, page->dir), reference->id));
  }
  // Without an ID the current page is meant, and its locale is already fixed, so a lone locale= is
  // refused rather than ignored.
  if (*locale) {
    return fail("siblings() accepts locale= only together with id=");
  }
  ZARVO_TRY(dir, runtime_string_field(state, "page_dir"));
  ZARVO_TRY(page, require_authored_page_id(state));
  return page_id_list_value(directory_siblings(sibling_list(context, *current, *dir), *page));
}

// Unlike siblings(), which gives an empty list when the folder has no order, this fails when the
// current page has no place in one: before and after would have no meaning.
FunctionResult sibling_neighbors_function(const TemplateFunctionContext &context,
                                          vexa::Kwargs kwargs, const vexa::VmState &state) {
  ZARVO_CHECK(check_template_kwargs("sibling_neighbors", kwargs, {}));
  ZARVO_TRY(locale, current_render_locale(state));
  ZARVO_TRY(dir, runtime_string_field(state, "page_dir"));
  ZARVO_TRY(page, require_authored_page_id(state));
  const site::SiblingList *list = sibling_list(context, *locale, *dir);
  // A folder without an order and a page outside its folder's order both end as an empty optional,
  // so one message serves both.
  const auto neighbors =
      list != nullptr ? site::ordered_neighbors(*list, page->spelling()) : std::nullopt;
  if (!neighbors) {
    return fail("page " + files::debug_form(*page) +
                " does not participate in sibling ordering; give it a numeric weight");
  }
  ZARVO_TRY(root, runtime_string_field(state, "root"));
  return neighbors_view_value(context, *locale, *neighbors, *root);
}

// Finds the collection by name in the render locale, then the current page's place in it. The name
// is checked first, so an unknown collection is reported even in a render without an authored
// page.
FunctionResult collection_neighbors_function(const TemplateFunctionContext &context,
                                             vexa::Kwargs kwargs, const vexa::VmState &state) {
  ZARVO_CHECK(check_template_kwargs("collection_neighbors", kwargs, {"name"}));
  ZARVO_TRY(name, required_string_kwarg(kwargs, "name"));
  ZARVO_TRY(locale, current_render_locale(state));
  const site::ResolvedCollections *all = context.inputs->model->collections.get();
  const site::LocaleCollections *collections = nullptr;
  // This locale-wide map serves the error message, which lists the names that do exist; it stays
  // null when the locale has no collections. The collection itself is found separately by
  // nested_entry.
  if (all != nullptr && all->contains(*locale)) {
    collections = &all->at(*locale);
  }
  const site::ResolvedCollection *collection = nested_entry(all, *locale, *name);
  if (collection == nullptr) {
    return fail("collection " + quoted_form::text(*name) + " was not found; " +
                available_names_error("no collections are configured", "collections",
                                      locale_collection_names(collections)));
  }
  ZARVO_TRY(page, require_authored_page_id(state));
  // The members and their positions are passed together to locate the page by its spelling. A page
  // outside the collection has no neighbours to give and fails below, while the first or last
  // member succeeds with one side none.
  const auto neighbors =
      site::ordered_neighbors(collection->members, collection->positions, page->spelling());
  if (!neighbors) {
    return fail("page " + files::debug_form(*page) + " is not a member of collection " +
                quoted_form::text(*name) +
                "; add it to the collection before requesting its "
                "neighbors");
  }
  ZARVO_TRY(root, runtime_string_field(state, "root"));
  return neighbors_view_value(context, *locale, *neighbors, *root);
}

} // namespace zarvo::templates
