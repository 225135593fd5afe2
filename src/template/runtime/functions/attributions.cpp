// attributions(): one row per licensed published artifact, copied assets
// first, then renderer resources with the requests that produced them.
#include "src/template/runtime/functions/attributions.h"

#include "src/config/locale_id.h"
#include "src/template/runtime/detail/try.h"
#include "src/template/runtime/functions/conventions.h"
#include "src/template/runtime/functions/licensing_view.h"
#include "src/template/runtime/values/page_record.h"
#include "src/template/runtime/values/view_map.h"
#include "vexa/include/value/ser.h"

#include <algorithm>

namespace zarvo::templates {
namespace {

// One renderer request behind a licensed resource, as attributions show it.
struct AttributionRequest {
  output::OutputPath page;  // the output path of the page holding the request
  bcp47::Locale locale;     // that page's locale
  std::string input;        // the declared Markdown content holding the request
  std::string kind;         // "image" or "link"
  std::string text;         // its label
  std::uint64_t number = 0; // its place in that content; orders a page's requests
};

// A licensed file that renderer requests produced.
struct LicensedResource {
  output::OutputPath path;
  const std::string *media_type;
  const licensing::LicensingRecord *licensing;
  std::vector<AttributionRequest> requests; // never empty, in the site model's order
};

// A renderer resource as attributions() show it: only licensed files, and
// only requests whose page path is a valid output path (the model's always
// are). None when the resource is not licensed.
std::optional<LicensedResource> licensed_resource(const site::RendererResourceFile &file) {
  auto path = output::validate_output_path(file.path);
  if (!file.licensing || !path) {
    return std::nullopt;
  }
  LicensedResource resource{std::move(*path), &file.media_type, file.licensing.get(), {}};
  for (const site::RendererResourceRequest &request : file.requests) {
    if (auto page = output::validate_output_path(request.page_output)) {
      resource.requests.push_back({std::move(*page), request.locale, request.content, request.kind,
                                   request.label, request.position});
    }
  }
  if (resource.requests.empty()) {
    return std::nullopt;
  }
  return resource;
}

// One row before it becomes a value: what the order compares is kept
// beside the finished map.
struct AttributionEntry {
  bool resource = false;
  std::string output_path;                   // the artifact's portable text
  const AttributionRequest *first = nullptr; // resources only
  vexa::Value value;
};

// Copied assets before renderer resources; assets by their output path
// text, bytewise; resources by their first request's page, as paths, then
// by that request's number.
bool entry_before(const AttributionEntry &a, const AttributionEntry &b) {
  if (a.resource != b.resource) {
    return !a.resource;
  }
  if (!a.resource) {
    return a.output_path < b.output_path;
  }
  if (const auto order = a.first->page <=> b.first->page; order != 0) {
    return order < 0;
  }
  return a.first->number < b.first->number;
}

// The artifact map of a row.
vexa::Value artifact_value(const asset::UrlForms &urls, const std::string &path_text,
                           const std::string *media_type) {
  ViewMap map = url_forms_view(urls, 3);
  map.text("output_path", path_text)
      .text("kind", media_type ? "renderer_resource" : "copied_asset")
      .set("media_type", media_type ? vexa::serialize_str_value(*media_type) : vexa::Value::none());
  return map.finish();
}

vexa::Value row_value(vexa::Value artifact, const licensing::LicensingRecord &record,
                      const asset::UrlInputs &urls, vexa::Value sources) {
  return ViewMap(3)
      .set("artifact", std::move(artifact))
      .set("licensing", licensing_view_value(build_licensing_view(record, urls)))
      .set("sources", std::move(sources))
      .finish();
}

vexa::Value source_value(const AttributionRequest &request, const asset::UrlInputs &urls) {
  const vexa::Value page = url_forms_view(asset::url_forms(urls, request.page.portable_text()), 1)
                               .text("locale", bcp47::to_string(request.locale))
                               .finish();
  return ViewMap(4)
      .set("page", page)
      .text("input", request.input)
      .text("kind", request.kind)
      .text("text", request.text)
      .finish();
}

// The copied assets that carry licensing, in catalogue order.
void add_asset_entries(const asset::AssetCatalog &catalog, const asset::UrlInputs &urls,
                       std::vector<AttributionEntry> &entries) {
  for (const auto &[path, record] : catalog.records) {
    if (!record.licensing) {
      continue;
    }
    std::string text = path.portable_text();
    vexa::Value artifact = artifact_value(asset::url_forms(urls, text), text, nullptr);
    vexa::Value row = row_value(std::move(artifact), *record.licensing, urls, text_list_value({}));
    entries.push_back({false, std::move(text), nullptr, std::move(row)});
  }
}

// The licensed renderer resources in the model's order. Each row points at
// its first request: `resources` keeps them.
void add_resource_entries(const std::vector<site::RendererResourceFile> &files,
                          const asset::UrlInputs &urls, std::vector<LicensedResource> &resources,
                          std::vector<AttributionEntry> &entries) {
  for (const site::RendererResourceFile &file : files) {
    if (auto resource = licensed_resource(file)) {
      resources.push_back(std::move(*resource));
    }
  }
  for (const LicensedResource &resource : resources) {
    std::string text = resource.path.portable_text();
    std::vector<vexa::Value> sources = vexa::start_serialized_list(resource.requests.size());
    for (const AttributionRequest &request : resource.requests) {
      sources.push_back(source_value(request, urls));
    }
    vexa::Value artifact = artifact_value(asset::url_forms(urls, text), text, resource.media_type);
    vexa::Value row = row_value(std::move(artifact), *resource.licensing, urls,
                                vexa::finish_serialized_list(std::move(sources)));
    entries.push_back({true, std::move(text), &resource.requests.front(), std::move(row)});
  }
}

} // namespace

FunctionResult attributions_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                                     const vexa::VmState &state) {
  ZARVO_CHECK(check_template_kwargs("attributions", kwargs, {}));
  ZARVO_TRY(root, runtime_string_field(state, "root"));
  const SiteFunctionInputs &inputs = *context.inputs;
  const asset::UrlInputs urls{inputs.site.base_path,
                              inputs.site.origin ? &*inputs.site.origin : nullptr, *root};
  const site::SiteModel &model = *inputs.model;
  std::vector<AttributionEntry> entries;
  if (model.assets) {
    add_asset_entries(*model.assets, urls, entries);
  }
  std::vector<LicensedResource> resources;
  add_resource_entries(model.renderer_resources, urls, resources, entries);
  // Stable: rows that compare equal keep the order they were collected in.
  std::stable_sort(entries.begin(), entries.end(), entry_before);
  std::vector<vexa::Value> rows = vexa::start_serialized_list(entries.size());
  for (AttributionEntry &entry : entries) {
    rows.push_back(std::move(entry.value));
  }
  return vexa::finish_serialized_list(std::move(rows));
}

} // namespace zarvo::templates
