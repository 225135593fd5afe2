// asset(id=...) and __a__(id=...) (the form kit templates are compiled
// with, which may address the kit's private assets), and the filters
// dimensions and latest over asset names relative to the current page.
#include "src/template/runtime/functions/asset_functions.h"

#include "src/asset/references.h"
#include "src/asset/site_urls.h"
#include "src/template/runtime/detail/try.h"
#include "src/template/runtime/functions/call_failure.h"
#include "src/template/runtime/functions/conventions.h"
#include "src/template/runtime/functions/licensing_view.h"
#include "src/template/runtime/values/view_map.h"
#include "vexa/include/value/arguments.h"

namespace zarvo::templates {
namespace {

// What references of the render locale resolve against.
std::expected<asset::AssetContext, vexa::Error>
asset_context(const TemplateFunctionContext &context, const vexa::VmState &state) {
  // One empty catalogue shared by all calls, so that `catalog` is not null for a site without
  // assets and dimensions_filter can dereference it.
  static const auto no_assets = std::make_shared<const asset::AssetCatalog>();
  ZARVO_TRY(locale, current_render_locale(state));
  const SiteFunctionInputs &inputs = *context.inputs;
  // `origin` points into the shared inputs, so the context must not outlive them.
  return asset::AssetContext{.base_path = inputs.site.base_path,
                             .origin = inputs.site.origin ? &*inputs.site.origin : nullptr,
                             .locale = *locale,
                             .catalog = inputs.model->assets ? inputs.model->assets : no_assets,
                             .integrity = inputs.integrity};
}

// `n` is ignored when `present` is false, but the caller must still pass a number.
vexa::Value optional_u64(bool present, std::uint64_t n) {
  return present ? vexa::Value::from_u64(n) : vexa::Value::none();
}

// The AssetView: URLs, integrity, image size and licensing.
vexa::Value asset_view_value(const asset::ResolvedAsset &resolved,
                             const asset::AssetContext &assets, std::string_view root) {
  // `root` leads from the current page back to the site root, so it shapes the relative URLs,
  // including those of the licence texts.
  const asset::UrlInputs urls{assets.base_path, assets.origin, root};
  const bool sized = resolved.dimensions.has_value();
  // The six fixed keys are url, relative_url, integrity, width, height and licensing. absolute_url
  // is a seventh key only when there is one, so templates test it with `is defined` and the
  // optional others with `is none`.
  ViewMap map(6 + (resolved.absolute_url ? 1 : 0));
  map.text("url", resolved.url)
      .text_if_present("absolute_url", resolved.absolute_url)
      .text("relative_url", asset::relative_url(root, resolved.output_path))
      .text_or_none("integrity", resolved.integrity)
      .set("width", optional_u64(sized, sized ? resolved.dimensions->width : 0))
      .set("height", optional_u64(sized, sized ? resolved.dimensions->height : 0))
      .set("licensing", resolved.licensing
                            ? licensing_view_value(build_licensing_view(*resolved.licensing, urls))
                            : vexa::Value::none());
  return map.finish();
}

// Both asset functions end here and differ only in `allow_private`. Messages say "asset" for
// either of them.
FunctionResult resolve_asset(const TemplateFunctionContext &context, const vexa::Kwargs &kwargs,
                             const vexa::VmState &state, bool allow_private) {
  // Checked before `id` is read, so asset(name='x') reports the unknown argument and not the
  // missing one.
  ZARVO_CHECK(check_template_kwargs("asset", kwargs, {"id"}));
  ZARVO_TRY(assets, asset_context(context, state));
  ZARVO_TRY(id, required_string_kwarg(kwargs, "id"));
  auto resolved = asset::resolve_asset_reference(*assets, *id, allow_private);
  if (!resolved) {
    return fail(resolved.error().message());
  }
  ZARVO_TRY(root, runtime_string_field(state, "root"));
  return asset_view_value(*resolved, *assets, *root);
}

// What the two filters need after resolving: dimensions reads the catalogue, latest reads the base
// path and the page's folder.
struct PageAsset {
  // Holds the resolved asset in its own `match` member, and `rooted`, which tells a name such as
  // /blog/img/logo.png from one relative to the page.
  asset::PageRelativeMatch match;
  asset::AssetContext assets;
  // Without a trailing slash, such as "blog"; empty for a page at the top.
  std::string page_dir;
};

// The asset a filter's input names relative to the current page.
std::expected<PageAsset, vexa::Error> page_relative_asset(const TemplateFunctionContext &context,
                                                          std::string_view filter,
                                                          const vexa::Value &input,
                                                          const vexa::Kwargs &kwargs,
                                                          const vexa::VmState &state) {
  // An input that is not a string fails here, before the keyword arguments are looked at.
  ZARVO_TRY(text, vexa::expect_str(input));
  ZARVO_CHECK(check_template_kwargs(filter, kwargs, {}));
  ZARVO_TRY(page_dir, runtime_string_field(state, "page_dir"));
  ZARVO_TRY(assets, asset_context(context, state));
  // With page_dir "blog", the name img/logo.png is looked up as blog/img/logo.png, and an error
  // names that full path.
  auto match = asset::resolve_page_relative_asset(*assets, *page_dir, *text);
  if (!match) {
    return fail(match.error().message());
  }
  return PageAsset{std::move(*match), std::move(*assets), std::move(*page_dir)};
}

} // namespace

FunctionResult asset_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                              const vexa::VmState &state) {
  // A private kit asset gives an error here even though the catalogue holds it.
  return resolve_asset(context, kwargs, state, false);
}

FunctionResult kit_asset_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                                  const vexa::VmState &state) {
  return resolve_asset(context, kwargs, state, true);
}

FunctionResult dimensions_filter(const TemplateFunctionContext &context, const vexa::Value &input,
                                 vexa::Kwargs kwargs, const vexa::VmState &state) {
  ZARVO_TRY(found, page_relative_asset(context, "dimensions", input, kwargs, state));
  const auto &records = found->assets.catalog->records;
  const auto record = records.find(found->match.match.output_path);
  // A file without a known size, such as a text file, gives an empty map: width and height are
  // then undefined, not none as in the view of asset().
  if (record == records.end() || !record->second.dimensions) {
    return ViewMap(0).finish();
  }
  return ViewMap(2)
      .number("width", record->second.dimensions->width)
      .number("height", record->second.dimensions->height)
      .finish();
}

FunctionResult latest_filter(const TemplateFunctionContext &context, const vexa::Value &input,
                             vexa::Kwargs kwargs, const vexa::VmState &state) {
  ZARVO_TRY(found, page_relative_asset(context, "latest", input, kwargs, state));
  // A rooted name gives a URL under the base path, which a page in any folder can use; other names
  // stay relative to the page's folder.
  if (found->match.rooted) {
    return vexa::make_string_value(
        asset::site_url(found->assets.base_path, found->match.match.output_path.portable_text()));
  }
  std::string_view id = found->match.match.id.spelling();
  // The slash keeps the folder "blog" from matching an ID that starts with "blog2/".
  const std::string prefix = found->page_dir.empty() ? "" : found->page_dir + "/";
  // For page_dir "blog", blog/img/logo.v3.png loses the five characters of "blog/" and becomes
  // img/logo.v3.png. An ID outside the page's folder is returned whole.
  if (!prefix.empty() && id.starts_with(prefix)) {
    id.remove_prefix(prefix.size());
  }
  return vexa::make_string_value(std::string(id));
}

} // namespace zarvo::templates
