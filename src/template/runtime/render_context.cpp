/*
 * Turns the inputs of one task into the map of variables its template starts with.
 * build_render_context assembles the whole map, taking page and pagination values from the page
 * records and using data, taxonomy and series values that were converted beforehand. Absent parts
 * become none, an empty map or a missing key, depending on the variable, and templates can tell
 * these apart.
 */
#include "src/template/runtime/render_context.h"

#include "src/config/locale_id.h"
#include "src/template/runtime/values/views.h"

namespace zarvo::templates {
namespace {

using vexa::Value;

// Only Undefined is replaced; none and every other value pass through unchanged.
Value or_empty_map(const Value &value) {
  return value.is(vexa::ValueKind::Undefined) ? vexa::finish_serialized_struct(vexa::Map()) : value;
}

Value page_value(const PageContextInput &input, const PageRecords &records) {
  std::vector<Value> series = vexa::start_serialized_list(input.series.size());
  for (const site::series::SeriesMembershipView &membership : input.series) {
    series.push_back(series_membership_value(membership));
  }
  // The 2 announces the two entries added to the record here, taxonomies and series. The page
  // pointer is dereferenced unchecked, so an input with a page must have it set.
  return records.record_map(*input.page, 2)
      .set("taxonomies", page_term_links_value(input.taxonomies))
      .set("series", vexa::finish_serialized_list(std::move(series)))
      .finish();
}

template <class View, class Convert>
Value optional_view(const std::optional<View> &view, Convert convert) {
  return view ? convert(*view) : Value::none();
}

} // namespace

// Both maps are written in key order (see ViewMap).
Value runtime_value(const RenderRuntime &runtime) {
  // The number is the count of entries that follow. A new entry needs the count raised and a place
  // that keeps the keys sorted.
  return ViewMap(6)
      .text("locale", runtime.locale)
      .text("output_path", runtime.output_path)
      .text("page_dir", runtime.page_dir)
      .text_or_none("page_id", runtime.page_id)
      .set("pagination_page",
           runtime.pagination_page ? Value::from_u64(*runtime.pagination_page) : Value::none())
      .text("root", runtime.root)
      .finish();
}

Value build_render_context(const RenderContextInput &input, const PageRecords &records) {
  // Eleven keys with a kit, ten without, because kit is the one key that may be missing. The order
  // below is by character, so the leading underscores put __zarvo_runtime first and locale comes
  // before locale_data.
  ViewMap context(input.kit_extra ? 11 : 10);
  context.set("__zarvo_runtime", runtime_value(input.runtime));
  context.set("data", or_empty_map(input.data));
  if (input.kit_extra) {
    context.set("kit", ViewMap(1).set("extra", *input.kit_extra).finish());
  }
  context.set(
      "locale",
      ViewMap(2).text("code", input.locale_code).text("direction", input.direction).finish());
  context.set("locale_data", or_empty_map(input.locale_data));
  context.set("page", input.page ? page_value(*input.page, records) : Value::none());
  context.set("pagination", optional_view(input.pagination, [&](const site::PaginationView &view) {
                return pagination_view_value(view, records);
              }));
  context.text("root", input.root);
  context.set("series", input.series ? *input.series : Value::none());
  // Without an origin the map is empty and url is undefined rather than none.
  context.set("site",
              ViewMap(input.site_url ? 1 : 0).text_if_present("url", input.site_url).finish());
  context.set("taxonomy", input.taxonomy ? *input.taxonomy : Value::none());
  return context.finish();
}

} // namespace zarvo::templates
