// collections(locale=...), collection(name=..., locale=...) and
// pagination_links(): a locale's collections with their members, and the
// links to every page of the paginated listing being rendered.
#include "src/template/runtime/functions/collection_functions.h"

#include "lib/quoted_form/quoted_form.h"
#include "src/site/pagination/pagination_view.h"
#include "src/template/runtime/detail/try.h"
#include "src/template/runtime/functions/call_failure.h"
#include "src/template/runtime/functions/conventions.h"
#include "src/template/runtime/values/page_record.h"
#include "src/template/runtime/values/views.h"
#include "vexa/include/value/map.h"
#include "vexa/include/vm/variables.h"

namespace zarvo::templates {
namespace {

// The number given to ViewMap matches the three entries written here, so a new entry must change
// both. The count is taken from the same member list as the IDs: members a and b/c give count 2
// and page_ids [a, b/c].
vexa::Value collection_view_value(const site::ResolvedCollection &collection) {
  return ViewMap(3)
      .text("name", collection.name)
      .number("count", collection.members.size())
      .set("page_ids", page_id_list_value(collection.members))
      .finish();
}

// The locale named by the call's `locale`, else the render locale, and
// its collections (null when it has none).
std::expected<const site::LocaleCollections *, vexa::Error>
locale_collections(const TemplateFunctionContext &context, const vexa::Kwargs &kwargs,
                   const vexa::VmState &state) {
  ZARVO_TRY(locale_text, optional_string_kwarg(kwargs, "locale"));
  // An absent `locale` stays an empty optional inside the expected, so one dereference hands it on
  // and the resolver falls back to the render locale. An unconfigured locale fails here, before
  // the collections are looked at.
  ZARVO_TRY(locale, resolve_locale_argument(context.inputs->locales, state, *locale_text));
  const site::ResolvedCollections *all = context.inputs->model->collections.get();
  // A model without collections and a locale without an entry both end as null, which callers must
  // test before use. Otherwise the pointer refers into the model's own map, with nothing copied.
  if (all == nullptr) {
    return nullptr;
  }
  const auto found = all->find(*locale);
  return found == all->end() ? nullptr : &found->second;
}

// Whether the task renders a page of a paginated listing: the runtime's
// pagination_page holds an integer from 0 to 2^64-1.
bool is_pagination_render(const vexa::VmState &state) {
  const vexa::Value runtime = vexa::lookup_variable(state, "__zarvo_runtime");
  if (!runtime.is(vexa::ValueKind::Map)) {
    return false;
  }
  const vexa::Value *page = runtime.as_map().find("pagination_page");
  if (page == nullptr) {
    return false;
  }
  // Each integer kind needs its own bounds, since the engine may hold the same number in different
  // kinds. A signed value must not be negative, and a 128-bit one must also fit 64 bits: I64 -1
  // and U128 2^64 are refused, I64 0 passes. The number itself is not compared with the index
  // here.
  switch (page->kind()) {
  case vexa::ValueKind::U64:
    return true;
  case vexa::ValueKind::I64:
    return page->as_i64() >= 0;
  case vexa::ValueKind::U128:
    return page->as_u128() <= UINT64_MAX;
  case vexa::ValueKind::I128:
    return page->as_i128() >= 0 && page->as_i128() <= static_cast<__int128>(UINT64_MAX);
  default:
    return false;
  }
}

// Shared by the two refusals of pagination_links(), a render without a page number and an output
// path missing from the index, so the template sees the same message for both.
constexpr std::string_view not_paginated =
    "pagination_links() is available only while rendering a paginated listing";

} // namespace

std::vector<std::string> locale_collection_names(const site::LocaleCollections *collections) {
  return names_of(collections);
}

// A locale without collections gives an empty list and no error, so a template can loop over the
// result without a test. The views follow the order of the map.
FunctionResult collections_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                                    const vexa::VmState &state) {
  ZARVO_CHECK(check_template_kwargs("collections", kwargs, {"locale"}));
  ZARVO_TRY(collections, locale_collections(context, kwargs, state));
  std::vector<vexa::Value> views =
      vexa::start_serialized_list(*collections != nullptr ? (*collections)->size() : 0);
  if (*collections != nullptr) {
    for (const auto &[name, collection] : **collections) {
      views.push_back(collection_view_value(collection));
    }
  }
  return vexa::finish_serialized_list(std::move(views));
}

FunctionResult collection_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                                   const vexa::VmState &state) {
  ZARVO_CHECK(check_template_kwargs("collection", kwargs, {"name", "locale"}));
  ZARVO_TRY(name, required_string_kwarg(kwargs, "name"));
  // The name is read before the locale is resolved, so a call lacking both a name and a configured
  // locale reports the missing name.
  ZARVO_TRY(collections, locale_collections(context, kwargs, state));
  if (*collections != nullptr) {
    if (const auto found = (*collections)->find(std::string(*name));
        found != (*collections)->end()) {
      return collection_view_value(found->second);
    }
  }
  // The names offered come from the chosen locale only. A collection that exists in another locale
  // is still reported as not found, and a null map gives the "no collections are configured"
  // clause.
  return fail("collection " + quoted_form::text(*name) + " was not found; " +
              available_names_error("no collections are configured", "collections",
                                    locale_collection_names(*collections)));
}

FunctionResult pagination_links_function(const TemplateFunctionContext &context,
                                         vexa::Kwargs kwargs, const vexa::VmState &state) {
  ZARVO_CHECK(check_template_kwargs("pagination_links", kwargs, {}));
  ZARVO_TRY(locale, current_render_locale(state));
  // This test only screens out renders without a page number. A task that carries one can still be
  // refused below, when its locale and output path have no entry in the index.
  if (!is_pagination_render(state)) {
    return fail(std::string(not_paginated));
  }
  ZARVO_TRY(output_path, runtime_string_field(state, "output_path"));
  if (!output::validate_output_path(*output_path)) {
    return fail("Zarvo render context has an invalid output path");
  }
  const site::PaginationIndex *index = context.inputs->model->pagination_index.get();
  // Without an index the iterator is a mere placeholder. The condition below tests the index
  // pointer first, so the placeholder is neither compared nor dereferenced.
  const auto found = index != nullptr ? index->find({*locale, *output_path})
                                      : site::PaginationIndex::const_iterator{};
  if (index == nullptr || found == index->end()) {
    return fail(std::string(not_paginated));
  }
  const site::PaginationPage &page = *found->second;
  ZARVO_TRY(root, runtime_string_field(state, "root"));
  const config::SiteSettings &site = context.inputs->site;
  // The origin is passed as a pointer into the site settings, or null when none is set, in which
  // case the links have no absolute URL.
  const asset::UrlInputs urls{site.base_path, site.origin ? &*site.origin : nullptr, *root};
  std::vector<vexa::Value> links = vexa::start_serialized_list(page.page_count);
  // Page numbers start at 1 and the last one is included. Rendering page 2 of 3 gives three links,
  // built for n = 1, 2 and 3 against current page 2; the current page is linked too.
  for (std::uint64_t n = 1; n <= page.page_count; ++n) {
    links.push_back(pagination_link_value(
        site::build_pagination_link(*page.routes, page.page_number, n, urls)));
  }
  return vexa::finish_serialized_list(std::move(links));
}

} // namespace zarvo::templates
