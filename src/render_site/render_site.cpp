/*
 * Renders a site through one SiteRender object made for a single call. run() computes the asset
 * integrity, builds the template environment, checks the templates and only then renders tasks,
 * since the later steps read what the earlier ones stored in the object. A task passes the
 * staleness check, gets the common context and its own page, taxonomy or Series values, and ends
 * in render(), which hands the bytes to the sink through PlannedDocuments. Converted data, term
 * lists and Series views stay in the object for later tasks. Failures return as SiteError, while
 * broken guarantees of the model go to invariant_broken.
 */
#include "src/render_site/render_site.h"

#include "src/asset/integrity.h"
#include "src/asset/site_urls.h"
#include "src/files/path_components.h"
#include "src/kit/load.h"
#include "src/markdown/highlighting/setup.h"
#include "src/render_site/generated_outputs.h"
#include "src/render_site/lookups.h"
#include "src/render_site/stale_output.h"
#include "src/render_site/task_label.h"
#include "src/render_site/template_check.h"
#include "src/site/basics/invariant.h"
#include "src/site/pagination/pagination_view.h"
#include "src/site/scopes/page_scopes.h"
#include "src/site/series/series_views.h"
#include "src/site/taxonomy/taxonomy_views.h"
#include "src/template/runtime/environment.h"
#include "src/template/runtime/render_task.h"
#include "src/template/runtime/values/structured.h"
#include "src/template/runtime/values/views.h"

#include <map>
#include <tuple>

namespace zarvo::render_site {
namespace {

template <class T> using Result = std::expected<T, errors::SiteError>;

// What the template layer reads of the selected kit.
std::optional<templates::KitTemplates> kit_templates(const kit::SelectedKit *kit) {
  // No kit gives none, which run() turns into a null pointer for the engine.
  if (!kit) {
    return std::nullopt;
  }
  templates::KitTemplates templates{kit->name, kit->paths.manifest, kit->paths.templates, {},
                                    {},        kit->manifest_source};
  for (const kit::PublicPath &path : kit->public_surface.templates) {
    templates.public_templates.push_back({path.path, path.span});
  }
  for (const kit::PublicComponent &component : kit->public_surface.components) {
    templates.public_components.push_back({component.name, component.span});
  }
  return templates;
}

// The state of one rendering. It holds references and pointers into the inputs, the model and the
// sink, so all of them must outlive it.
class SiteRender {
public:
  SiteRender(const RenderSiteInputs &inputs, output::DocumentSink &sink)
      : inputs_(inputs), model_(inputs.model), documents_{sink, inputs.model.output_plan},
        base_path_(inputs.config.site.base_path),
        origin_(inputs.config.site.origin ? &*inputs.config.site.origin : nullptr),
        data_(templates::serialize_to_value(model_.data.shared.value)) {
    // Converting the trees here, before any task runs, lets context() take a finished value
    // instead of converting the same tree for each document.
    for (const auto &[locale, tree] : model_.data.locales) {
      locale_data_.emplace(locale, templates::serialize_to_value(tree.value));
    }
    if (inputs_.kit_extra) {
      kit_extra_ = templates::serialize_to_value(*inputs_.kit_extra);
    }
  }

  Result<void> run();

private:
  std::shared_ptr<const templates::SiteFunctionInputs> engine_inputs() const;
  Result<void> check_templates(const templates::TemplateEnvironment &environment) const;
  templates::RenderContextInput context(const bcp47::Locale &locale, const output::OutputPath &path,
                                        const std::string &root) const;
  std::vector<site::series::SeriesMembershipView> memberships(const bcp47::Locale &locale,
                                                              const files::PageId &page,
                                                              const asset::UrlInputs &urls) const;
  Result<bool> stale(const files::FileTime &time, const output::OutputPath &path) const;
  Result<void> render_page(const site::PageTask &task);
  site::ListingPages listing_pages(const bcp47::Locale &locale) const;
  const vexa::Value &term_list(const site::taxonomy::TaxonomyTask &task,
                               const asset::UrlInputs &urls);
  const vexa::Value &series_view(const site::series::SeriesTask &task,
                                 const asset::UrlInputs &urls);
  Result<void> render_taxonomy(const site::taxonomy::TaxonomyTask &task);
  Result<void> render_series(const site::series::SeriesTask &task);
  Result<void> render(const files::TemplateName &name, const templates::RenderContextInput &input,
                      const std::string &label, const output::OutputPath &path,
                      std::string_view guarantee);
  GeneratedFilter linked_versioned_indexes() const;
  void append_finished();

  // Members are initialised in the order they are declared: stale_check_ reads inputs_ and data_
  // reads model_, so both references must stay above the members that use them.
  const RenderSiteInputs &inputs_;
  const StaleOutputCheck stale_check_{inputs_.output_dir, inputs_.quick};
  const site::SiteModel &model_;
  PlannedDocuments documents_;
  const std::string &base_path_;
  // Points into the configuration; null when the site has no origin.
  const config::SiteOrigin *origin_;
  // Null until run() fills it, and still null afterwards when the model has no assets.
  std::shared_ptr<const asset::AssetIntegrityValues> integrity_;
  // Empty until run() has built the engine. render() and linked_versioned_indexes() use it
  // unchecked, so neither may run earlier.
  std::optional<templates::TemplateEnvironment> environment_;
  // The converted terms list by locale, taxonomy name and root prefix.
  std::map<std::tuple<bcp47::Locale, std::string, std::string>, vexa::Value> term_lists_;
  // The converted Series views by locale, Series ID (none for a locale's
  // index) and root prefix.
  std::map<std::tuple<bcp47::Locale, std::optional<std::string>, std::string>, vexa::Value>
      series_views_;
  // The data trees and the kit's extra table as every task's context shows
  // them, converted once.
  vexa::Value data_;
  // Only locales with a data tree have an entry.
  std::map<bcp47::Locale, vexa::Value> locale_data_;
  std::optional<vexa::Value> kit_extra_;
};

// Both indexes are dereferenced unchecked. The render functions ask for them only when a task has
// pagination.
site::ListingPages SiteRender::listing_pages(const bcp47::Locale &locale) const {
  return {site::entry_of(*model_.pages.catalog, locale),
          site::entry_of(*model_.pages.output_index, locale)};
}

// Gathers what the template functions read. It copies the integrity_ pointer as it stands, so
// run() must set that first: a value assigned later would not reach the engine.
std::shared_ptr<const templates::SiteFunctionInputs> SiteRender::engine_inputs() const {
  auto inputs = std::make_shared<templates::SiteFunctionInputs>();
  inputs->site = inputs_.config.site;
  for (const auto &[locale, direction] : inputs_.config.i18n.locales) {
    inputs->locales.push_back(locale);
  }
  if (inputs_.markdown.highlighting) {
    inputs->highlight_stylesheet = inputs_.markdown.highlighting->stylesheet;
  }
  if (const auto &tables = inputs_.config.markdown.tables) {
    inputs->table_scroll_message = tables->id;
  }
  // A plain pointer to the caller's model, so the engine must not be used after the model is gone.
  inputs->model = &model_;
  // The scope source needs both the output index and the excluded drafts; when either is absent,
  // scopes is left as it was.
  if (model_.pages.output_index && model_.pages.excluded_drafts) {
    inputs->scopes = std::make_shared<const site::SiteScopeSource>(
        asset::AssetContext{base_path_, origin_, model_.default_locale, model_.assets, integrity_},
        model_.pages.output_index, model_.pages.excluded_drafts);
  }
  inputs->integrity = integrity_;
  return inputs;
}

// Every distinct template once, the first place that names it being the one
// a failure points at: page tasks, then taxonomies, then the Series.
Result<void> SiteRender::check_templates(const templates::TemplateEnvironment &environment) const {
  // One check object serves all three sources, so that a template already seen among the page
  // tasks is known when the taxonomies and the Series name it again.
  TemplateCheck check(environment.engine);
  for (const site::PageTask &task : model_.page_tasks) {
    const site::TemplateSelection &selection = task.task.template_selection;
    if (auto ok = check.check(selection.name, *selection.origin.source, selection.origin.span);
        !ok) {
      return ok;
    }
  }
  // Taxonomies and Series keep their references in lists of the same type, so one walk serves both
  // and stops at the first failure.
  const auto check_references = [&](const std::vector<site::TemplateReference> &references) {
    for (const site::TemplateReference &reference : references) {
      if (auto ok = check.check(reference.template_name, *reference.source_code, reference.span);
          !ok) {
        return ok;
      }
    }
    return Result<void>{};
  };
  if (model_.taxonomies) {
    if (auto ok = check_references(model_.taxonomies->template_references); !ok) {
      return ok;
    }
  }
  return model_.series ? check_references(model_.series->template_references) : Result<void>{};
}

// Fills the part of the context that page, taxonomy and Series tasks have in common. The callers
// then add their own values, and render_page() also replaces page_dir.
templates::RenderContextInput SiteRender::context(const bcp47::Locale &locale,
                                                  const output::OutputPath &path,
                                                  const std::string &root) const {
  templates::RenderContextInput input;
  input.site_url = asset::site_base_url(origin_, base_path_);
  input.kit_extra = kit_extra_;
  input.locale_code = bcp47::to_string(locale);
  input.direction = direction_text(lookup_locale_direction(model_.configured_locales, locale));
  input.data = data_;
  // A locale without a data tree of its own is no error: locale_data is just not set.
  if (const auto locale_data = locale_data_.find(locale); locale_data != locale_data_.end()) {
    input.locale_data = locale_data->second;
  }
  // The prefix is set twice on purpose: here for the template's own `root`, and below in the
  // runtime part, beside the locale and the output path.
  input.root = root;
  input.runtime.locale = input.locale_code;
  // The parent folder of the output path; "" at the top.
  input.runtime.page_dir = std::string(files::parent_text(path.portable_text()));
  input.runtime.output_path = path.text();
  input.runtime.root = root;
  return input;
}

// The Series views of one page, with URLs as seen from `urls`. The list is empty when the model
// has no Series or the locale has none.
std::vector<site::series::SeriesMembershipView>
SiteRender::memberships(const bcp47::Locale &locale, const files::PageId &page,
                        const asset::UrlInputs &urls) const {
  if (!model_.series) {
    return {};
  }
  const site::series::LocaleSeries *local =
      site::series::lookup_locale_series(model_.series->locales, locale);
  if (!local) {
    return {};
  }
  // Stands in for a locale without an entry in the output index. It is static so that a reference
  // to it stays valid after this call.
  static const site::PageOutputs no_outputs;
  const auto outputs = model_.pages.output_index->find(locale);
  const site::CatalogPageLookup pages(*model_.pages.catalog);
  return site::series::build_series_member_views(
      *local, locale, page,
      {pages, outputs == model_.pages.output_index->end() ? no_outputs : outputs->second}, urls);
}

// The one gate before each task: false skips the task without an error, and an error ends the run.
// The check was given the quick flag, so the callers need not look at it.
Result<bool> SiteRender::stale(const files::FileTime &time, const output::OutputPath &path) const {
  return stale_check_.is_stale(time, path);
}

// The common last step of the three kinds of task. A template failure returns before
// documents_.add(), so the sink gets nothing for that task. `label` names the task to the template
// layer and shows up in its error messages.
Result<void> SiteRender::render(const files::TemplateName &name,
                                const templates::RenderContextInput &input,
                                const std::string &label, const output::OutputPath &path,
                                std::string_view guarantee) {
  auto bytes = templates::render_template_task(*environment_, name.spelling(), input, label);
  if (!bytes) {
    return std::unexpected(errors::SiteError(std::move(bytes.error())));
  }
  documents_.add(path, *bytes, guarantee);
  return {};
}

Result<void> SiteRender::render_page(const site::PageTask &task) {
  const site::PageRenderTask &page_task = task.task;
  const output::OutputPath &output = *page_task.output_path;
  auto needed = stale(page_task.source_time, output);
  // Two cases leave here: a failed check passes its error on, while a check that says false counts
  // as success with no document. Testing `needed` first also keeps the dereference valid.
  if (!needed || !*needed) {
    return needed ? Result<void>{} : std::unexpected(std::move(needed.error()));
  }
  const site::ResolvedPage *page =
      site::lookup_page(*model_.pages.catalog, page_task.locale, page_task.page_id.spelling());
  // A task names its page by locale and ID only. A page missing from the catalog is a fault in the
  // model, not in the user's site, so it does not return as a SiteError.
  if (!page) {
    diagnostics::invariant_broken("tasks refer to loaded pages");
  }
  // The prefix leads from the output's folder back to the site's root: "./" for b.html, "../" for
  // guide/a.html.
  const std::string root = asset::relative_root_prefix(output.portable_text());
  const asset::UrlInputs urls{base_path_, origin_, root};
  templates::RenderContextInput input = context(page_task.locale, output, root);
  // The braces leave the taxonomies empty; they are filled below only when the model has
  // taxonomies.
  templates::PageContextInput page_input{page, {}, memberships(page_task.locale, page->id, urls)};
  if (model_.taxonomies) {
    page_input.taxonomies = site::taxonomy::build_page_taxonomy_views(
        model_.taxonomies->page_terms, page_task.locale, page_task.page_id, urls);
  }
  input.page = std::move(page_input);
  // Stays none without pagination, and then both the runtime value and the task's label go without
  // a page number.
  std::optional<std::uint64_t> number;
  if (task.pagination) {
    input.pagination =
        site::build_pagination_view(*task.pagination, listing_pages(page_task.locale), urls);
    number = task.pagination->page_number;
  }
  // Replaces the folder of the output path that context() set: for a page, the page's own folder
  // counts. This must therefore come after the call to context().
  input.runtime.page_dir = page->dir;
  input.runtime.page_id = page_task.page_id.spelling();
  input.runtime.pagination_page = number;
  const std::string label = page_task_label(page_task.page_id, page_task.locale, output, number);
  return render(page_task.template_selection.name, input, label, output,
                "page task output was validated in the output plan");
}

// Sets the URLs and counterparts of a term of `task` as seen from `urls`.
void complete_term(site::taxonomy::TermView &term, const site::taxonomy::TaxonomyTask &task,
                   const asset::UrlInputs &urls) {
  // Used when the task has no counterparts; static, so that a reference to it stays valid.
  static const site::taxonomy::CounterpartTable no_counterparts;
  if (!task.term_routes) {
    diagnostics::invariant_broken("every taxonomy term has its index entry");
  }
  // The result of entry_of() is dereferenced unchecked, so each term passed in must have its entry
  // in term_routes under its name.
  site::taxonomy::build_term_views(term, *site::entry_of(*task.term_routes, term.name),
                                   task.counterparts ? *task.counterparts : no_counterparts, urls);
}

// The index and every term page of a taxonomy list the same terms, whose
// URLs differ only by the root prefix: pages at the same depth share one
// list, completed and converted by the first of them.
const vexa::Value &SiteRender::term_list(const site::taxonomy::TaxonomyTask &task,
                                         const asset::UrlInputs &urls) {
  // try_emplace adds an empty value only when the key is new, and `fresh` tells which. Two pages
  // of one taxonomy and locale that both have the prefix "../" share an entry, while a page with
  // "../../" gets its own. The key holds its own copy of the prefix, so it does not depend on the
  // task that made it.
  auto [entry, fresh] =
      term_lists_.try_emplace({task.locale, task.view->name, std::string(urls.root_prefix)});
  if (fresh) {
    if (!task.taxonomy_terms) {
      diagnostics::invariant_broken("every taxonomy task shares its taxonomy's terms");
    }
    // A copy, because complete_term() writes URLs that fit this prefix alone, while the task's
    // list is shared with pages at other depths.
    std::vector<site::taxonomy::TermView> terms = *task.taxonomy_terms;
    for (site::taxonomy::TermView &term : terms) {
      complete_term(term, task, urls);
    }
    entry->second = templates::term_list_value(terms);
  }
  // Adding to a std::map does not move its other entries, so the reference stays valid while later
  // tasks add theirs.
  return entry->second;
}

// Renders one page of a taxonomy, either its index or the page of a term. The template gets the
// view of this page together with the shared list of terms.
Result<void> SiteRender::render_taxonomy(const site::taxonomy::TaxonomyTask &task) {
  const output::OutputPath &output = *task.output_path;
  auto needed = stale(task.source_time, output);
  if (!needed || !*needed) {
    return needed ? Result<void>{} : std::unexpected(std::move(needed.error()));
  }
  const std::string portable = output.portable_text();
  const std::string root = asset::relative_root_prefix(portable);
  const asset::UrlInputs urls{base_path_, origin_, root};
  templates::RenderContextInput input = context(task.locale, output, root);
  asset::UrlForms forms = url_forms(urls, portable);
  site::taxonomy::TaxonomyView view{task.view->name,
                                    std::move(forms.url),
                                    std::move(forms.absolute_url),
                                    std::move(forms.relative_url),
                                    task.view->term,
                                    {}};
  // Only a view with a term needs this step; the terms of the list are completed separately in
  // term_list().
  if (view.term) {
    complete_term(*view.term, task, urls);
  }
  if (task.pagination) {
    input.pagination =
        site::build_pagination_view(*task.pagination, listing_pages(task.locale), urls);
    input.runtime.pagination_page = task.pagination->page_number;
  }
  const std::string label = taxonomy_task_label(view.name, task.locale, output);
  // The list goes in already converted, so a taxonomy with many term pages does not convert all
  // its terms again for each of them.
  input.taxonomy = templates::taxonomy_view_value(view, term_list(task, urls));
  return render(task.template_name, input, label, output,
                "taxonomy task output was validated in the output plan");
}

// Every listing page of a Series shows the same view, all its members
// listed, whose URLs differ only by the root prefix: pages at the same
// depth share one view, built and converted by the first of them.
const vexa::Value &SiteRender::series_view(const site::series::SeriesTask &task,
                                           const asset::UrlInputs &urls) {
  // The ID in the key is optional, so the entry for a locale's index, which has none, cannot meet
  // that of any Series, whatever its ID.
  auto [entry, fresh] =
      series_views_.try_emplace({task.locale, task.series_id, std::string(urls.root_prefix)});
  if (fresh) {
    // Series is dereferenced unchecked: run() takes these tasks from model_.series itself, so it
    // is present whenever one is rendered.
    const auto &locales = model_.series->locales;
    const std::optional<site::series::SeriesView> view =
        task.series_id
            ? site::series::build_series_view(locales, task.locale, *task.series_id, urls)
            : site::series::build_series_views(locales, task.locale, urls);
    // Either branch may end without a view, yet a task exists only for something the model
    // resolved, so an empty result here breaks a guarantee.
    if (!view) {
      diagnostics::invariant_broken("resolved Series task keeps its corresponding view");
    }
    entry->second = templates::series_view_value(*view);
  }
  return entry->second;
}

// Renders one listing page. Pages of the same listing share the Series view and differ in the
// pagination set below.
Result<void> SiteRender::render_series(const site::series::SeriesTask &task) {
  const output::OutputPath &output = *task.output_path;
  auto needed = stale(task.source_time, output);
  if (!needed || !*needed) {
    return needed ? Result<void>{} : std::unexpected(std::move(needed.error()));
  }
  const std::string root = asset::relative_root_prefix(output.portable_text());
  const asset::UrlInputs urls{base_path_, origin_, root};
  templates::RenderContextInput input = context(task.locale, output, root);
  input.series = series_view(task, urls);
  if (task.pagination) {
    input.pagination =
        site::build_pagination_view(*task.pagination, listing_pages(task.locale), urls);
    input.runtime.pagination_page = task.pagination->page_number;
  }
  return render(task.template_name, input, series_task_label(task.locale, output), output,
                "Series task output was validated in the output plan");
}

// The search indexes that a quick build writes: a versioned index that a
// page it rendered links. Its name changes with its content, so the page
// may name a file that no earlier build wrote; a new name breaks nothing,
// and an index whose name stays is left, like the feeds, to a full build.
GeneratedFilter SiteRender::linked_versioned_indexes() const {
  // The filter captures `this` and reads the set of linked indexes when it is called, not when it
  // is made. It must run while this object lives and after the tasks have rendered, or the set
  // lacks their links.
  return [this](const bcp47::Locale &locale, const std::string &name) {
    const auto definition = inputs_.config.search.find(name);
    // All three conditions must hold: a page may link an index with a fixed name, and that one is
    // still refused because it is not versioned.
    return definition != inputs_.config.search.end() && definition->second.versioned &&
           environment_->function_context.linked_search_indexes->contains(locale, name);
  };
}

// The documents the model finished: the highlighting stylesheet, then
// sitemaps, feeds and search indexes (with --quick only the search indexes
// that rendered pages link by versioned names), then renderer resources.
void SiteRender::append_finished() {
  const auto &highlighting = inputs_.config.markdown.highlighting;
  // Both are needed: the configuration gives the path and the prepared setup gives the text. Quick
  // builds write the stylesheet as well.
  if (highlighting && inputs_.markdown.highlighting) {
    documents_.add(highlighting->stylesheet, inputs_.markdown.highlighting->stylesheet,
                   "highlighting stylesheet was validated in the output plan");
  }
  if (!inputs_.quick) {
    if (model_.sitemaps) {
      append_sitemaps(documents_, *model_.sitemaps);
    }
    if (model_.feeds) {
      append_feeds(documents_, *model_.feeds);
    }
    if (model_.search_indexes) {
      append_search_indexes(documents_, *model_.search_indexes);
    }
  } else if (model_.search_indexes) {
    append_search_indexes(documents_, *model_.search_indexes, linked_versioned_indexes());
  }
  for (const site::RendererResourceFile &resource : model_.renderer_resources) {
    // add() takes an OutputPath, so the resource's path is validated once more to get one. The
    // plan already accepted it, which makes a failure here a broken guarantee and not an error to
    // report.
    auto path = output::validate_output_path(resource.path);
    if (!path) {
      diagnostics::invariant_broken("renderer resource output was validated in the output plan");
    }
    documents_.add(*path, resource.bytes,
                   "renderer resource output was validated in the output plan");
  }
}

Result<void> SiteRender::run() {
  // Without assets integrity_ stays null, and the engine is built with that.
  if (model_.assets) {
    auto integrity =
        asset::compute_asset_integrity(*model_.assets, inputs_.config.assets.integrity);
    if (!integrity) {
      return std::unexpected(errors::SiteError(std::move(integrity.error())));
    }
    integrity_ = std::make_shared<const asset::AssetIntegrityValues>(std::move(*integrity));
  }
  // A named local, because the engine is given a pointer into it while it is built.
  const std::optional<templates::KitTemplates> kit = kit_templates(inputs_.kit);
  auto environment =
      templates::build_template_engine(inputs_.layout.templates, kit ? &*kit : nullptr,
                                       engine_inputs(), inputs_.markdown, inputs_.layout.root);
  if (!environment) {
    return std::unexpected(errors::SiteError(std::move(environment.error())));
  }
  environment_.emplace(std::move(*environment));
  // Checking comes before the first task, so a missing template that only the last page names is
  // reported before any document reaches the sink.
  if (auto checked = check_templates(*environment_); !checked) {
    return std::unexpected(std::move(checked.error()));
  }
  // Zero without Series, so the loop below does not touch an empty model_.series.
  const std::size_t series_count = model_.series ? model_.series->tasks.size() : 0;
  // Pages, taxonomies and Series run one after another in the model's order, which fixes the order
  // in which the sink gets documents. The first failure ends the run; documents handed on before
  // it stay with the sink.
  for (const site::PageTask &task : model_.page_tasks) {
    if (auto done = render_page(task); !done) {
      return std::unexpected(std::move(done.error()));
    }
  }
  for (const site::taxonomy::TaxonomyTask &task : model_.taxonomy_tasks) {
    if (auto done = render_taxonomy(task); !done) {
      return std::unexpected(std::move(done.error()));
    }
  }
  for (std::size_t i = 0; i < series_count; ++i) {
    if (auto done = render_series(model_.series->tasks[i]); !done) {
      return std::unexpected(std::move(done.error()));
    }
  }
  // This must follow the tasks: with --quick the filter asks which indexes the rendered pages
  // linked, and that is known only now.
  append_finished();
  return {};
}

} // namespace

std::expected<void, errors::SiteError> render_site(const RenderSiteInputs &inputs,
                                                   output::DocumentSink &sink) {
  // The object lasts for this one expression, so its engine and converted values are gone when the
  // call returns and a second call starts afresh.
  return SiteRender(inputs, sink).run();
}

} // namespace zarvo::render_site
