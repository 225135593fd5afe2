// The site's functions and filters, registered in the order of their table
// with the flag that marks results safe turned off: the engine escapes or
// keeps a result by the result's own mark.
#include "src/template/runtime/register.h"

#include "src/template/runtime/functions/asset_functions.h"
#include "src/template/runtime/functions/attributions.h"
#include "src/template/runtime/functions/collection_functions.h"
#include "src/template/runtime/functions/feed_search.h"
#include "src/template/runtime/functions/format_functions.h"
#include "src/template/runtime/functions/highlight_css.h"
#include "src/template/runtime/functions/markdown_callables.h"
#include "src/template/runtime/functions/page_functions.h"
#include "src/template/runtime/functions/series_functions.h"
#include "src/template/runtime/functions/sibling_functions.h"
#include "src/template/runtime/functions/taxonomy_functions.h"
#include "src/template/runtime/functions/translate.h"
#include "src/template/runtime/site_callable.h"

namespace zarvo::templates::runtime::detail {
namespace {

using ContextFunction = SiteFunction<TemplateFunctionContext>;

// The table below is constexpr, so both members must be constant; the name is a view of a string
// literal and is copied only on registration.
struct FunctionEntry {
  std::string_view name;
  ContextFunction::Body body;
};

// Passes false for the flag that marks results safe, so every function added through here leaves
// escaping to the mark on its result. The name becomes an owned string, and the function object is
// shared and const.
void add_function(vexa::Vexa &engine, std::string_view name,
                  std::shared_ptr<const vexa::Function> function) {
  vexa::register_function(engine.functions, std::string(name),
                          vexa::FunctionEntry{std::move(function), false});
}

} // namespace

// Works in three steps: the functions that need only the function context, the two filters that
// need the same, and then markdown, which also needs the Markdown inputs and is registered twice.
void register_site_callables(vexa::Vexa &engine, const TemplateFunctionContext &context,
                             const MarkdownRenderInputs &markdown_inputs) {
  // A function is visible to templates only through its row here, under the name in the row, which
  // is also the name its error messages should use. The bodies share one signature: context,
  // keywords and render state.
  static constexpr FunctionEntry functions[] = {
      {"asset", asset_function},
      {"__a__", kit_asset_function},
      {"attributions", attributions_function},
      {"page", page_function},
      {"page_exists", page_exists_function},
      {"feed", feed_function},
      {"search", search_function},
      {"series", series_function},
      {"series_has_members", series_has_members_function},
      {"taxonomy", taxonomy_function},
      {"taxonomies", taxonomies_function},
      {"collection", collection_function},
      {"collections", collections_function},
      {"pagination_links", pagination_links_function},
      {"siblings", siblings_function},
      {"sibling_neighbors", sibling_neighbors_function},
      {"collection_neighbors", collection_neighbors_function},
      {"highlight_css", highlight_css_function},
      {"t", t_function},
      {"format_date", format_date_function},
      {"format_time", format_time_function},
      {"format_datetime", format_datetime_function},
      {"format_number", format_number_function},
  };
  for (const FunctionEntry &entry : functions) {
    // Every callable stores its own copy of the context, but the copies reach inputs, tracking and
    // preparation through pointers. That is how a body sees the state that render_template_task
    // fills just before the render.
    add_function(engine, entry.name, std::make_shared<const ContextFunction>(entry.body, context));
  }
  using ContextFilter = SiteFilter<TemplateFunctionContext>;
  // Filters have a different body type and a separate registry in the engine, so they cannot join
  // the table above.
  const std::pair<const char *, ContextFilter::Body> filters[] = {
      {"latest", latest_filter}, {"dimensions", dimensions_filter}};
  for (const auto &[name, body] : filters) {
    vexa::register_function(
        engine.filters, name,
        vexa::FilterEntry{std::make_shared<const ContextFilter>(body, context), false});
  }
  // One value serves both registrations below and is therefore passed by name, not moved, into the
  // first.
  const MarkdownCallableData markdown{context, markdown_inputs};
  // Functions and filters live in separate registries, so the same name can be used for both: a
  // template may pipe a value into markdown or call markdown() directly, each with its own body.
  vexa::register_function(
      engine.filters, "markdown",
      vexa::FilterEntry{
          std::make_shared<const SiteFilter<MarkdownCallableData>>(markdown_filter, markdown),
          false});
  add_function(
      engine, "markdown",
      std::make_shared<const SiteFunction<MarkdownCallableData>>(markdown_function, markdown));
}

} // namespace zarvo::templates::runtime::detail
