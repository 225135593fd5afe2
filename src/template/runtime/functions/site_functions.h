// The bodies of the site functions and filters, each over the function
// context it captured. Their messages and argument rules are those of the
// site function conventions (conventions.h).
#pragma once

#include "src/template/runtime/context/function_context.h"
#include "vexa/include/args/kwargs.h"

#include <expected>
#include <string>
#include <vector>

namespace vexa {
struct VmState;
}

namespace zarvo::templates {

using FunctionResult = std::expected<vexa::Value, vexa::Error>;

// Numbers, dates and times in the render locale.
FunctionResult format_number_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                                      const vexa::VmState &state);
FunctionResult format_date_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                                    const vexa::VmState &state);
FunctionResult format_time_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                                    const vexa::VmState &state);
FunctionResult format_datetime_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                                        const vexa::VmState &state);

// A Fluent message of the render locale, falling back to the default locale.
FunctionResult t_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                          const vexa::VmState &state);

// The FeedView and SearchIndexView of a configured feed or search index.
FunctionResult feed_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                             const vexa::VmState &state);
FunctionResult search_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                               const vexa::VmState &state);

// A locale's TaxonomyViews, and one of them by name.
FunctionResult taxonomies_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                                   const vexa::VmState &state);
FunctionResult taxonomy_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                                 const vexa::VmState &state);

// A locale's CollectionViews, one of them by name, and the links to every
// page of the listing being rendered.
FunctionResult collections_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                                    const vexa::VmState &state);
FunctionResult collection_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                                   const vexa::VmState &state);
FunctionResult pagination_links_function(const TemplateFunctionContext &context,
                                         vexa::Kwargs kwargs, const vexa::VmState &state);

// The collection names of a locale (null: none) in byte order.
std::vector<std::string> locale_collection_names(const site::LocaleCollections *collections);

// Another rendered page by its ID as a PageView, and whether there is one.
FunctionResult page_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                             const vexa::VmState &state);
FunctionResult page_exists_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                                    const vexa::VmState &state);

// Resolves `id` in `locale` (else the render locale `current`) against the
// build's rendered pages and left-out drafts; the second form reports the
// failure's text as a Msg error.
std::expected<site::ResolvedPageReference, site::PageLookupError>
resolve_page_reference(const TemplateFunctionContext &context, const bcp47::Locale &current,
                       std::string_view id, std::optional<std::string_view> locale);
std::expected<site::ResolvedPageReference, vexa::Error>
resolve_page_id(const TemplateFunctionContext &context, const bcp47::Locale &current,
                std::string_view id, std::optional<std::string_view> locale);

// A page's sibling IDs, and the pages around the current one in its
// folder's sibling order or in a collection.
FunctionResult siblings_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                                 const vexa::VmState &state);
FunctionResult sibling_neighbors_function(const TemplateFunctionContext &context,
                                          vexa::Kwargs kwargs, const vexa::VmState &state);
FunctionResult collection_neighbors_function(const TemplateFunctionContext &context,
                                             vexa::Kwargs kwargs, const vexa::VmState &state);

// The PageView of a resolved reference, its relative URL made with `root`.
FunctionResult page_view_value(const TemplateFunctionContext &context,
                               const site::ResolvedPageReference &reference, std::string_view root);

// One Series or a locale's Series index as a SeriesView, and whether a
// configured Series has members in a locale.
FunctionResult series_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                               const vexa::VmState &state);
FunctionResult series_has_members_function(const TemplateFunctionContext &context,
                                           vexa::Kwargs kwargs, const vexa::VmState &state);

// The AssetView of an asset ID; kit_asset_function (registered as __a__,
// the name kit templates call) may also address the kit's private assets.
FunctionResult asset_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                              const vexa::VmState &state);
FunctionResult kit_asset_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                                  const vexa::VmState &state);

// The image size of an asset named relative to the current page (an empty
// map when unknown), and the ID or URL of its newest version.
FunctionResult dimensions_filter(const TemplateFunctionContext &context, const vexa::Value &input,
                                 vexa::Kwargs kwargs, const vexa::VmState &state);
FunctionResult latest_filter(const TemplateFunctionContext &context, const vexa::Value &input,
                             vexa::Kwargs kwargs, const vexa::VmState &state);

// The licensed published artifacts of the site with their licensing.
FunctionResult attributions_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                                     const vexa::VmState &state);

// The syntax-highlighting stylesheet of the build.
FunctionResult highlight_css_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                                      const vexa::VmState &state);

} // namespace zarvo::templates
