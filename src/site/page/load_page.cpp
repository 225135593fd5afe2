/*
 * Loads one page into a `PageDefinition`. The text is parsed, its raw fields are read, and the
 * page ID and descriptor chain are derived; then `load_raw_page` runs the steps over a shared
 * `PageLoad`, and they fill the definition one after another. The first failure ends the load, so
 * the order of steps decides which message an author sees. Later steps also read what earlier ones
 * stored, above all the suffix, the metadata and the sitemap flag that go into the render task.
 */
#include "src/site/page/load_page.h"

#include "src/config/failure.h"
#include "src/config/names.h"
#include "src/files/path_components.h"
#include "src/files/read_text.h"
#include "src/site/page/detail/page_contents.h"
#include "src/site/page/detail/page_output.h"
#include "src/site/page/suffix_weight.h"

namespace zarvo::site {
namespace {

using Failure = std::unexpected<errors::SiteError>;
using page::detail::PageLoad;

// Step 11: the page file's time, raised by every descriptor of its chain.
std::expected<files::FileTime, errors::SiteError> page_time(const PageLoad &load) {
  const PageDocument &document = load.document;
  // A time that the document already carries is used as it is; otherwise the file system is asked,
  // and a failure there ends the load with the page's path.
  auto time = document.modified ? *document.modified : files::file_modified_time(document.path);
  if (!time) {
    return Failure(errors::Io{load.document.path, diagnostics::SystemError(time.error())});
  }
  files::FileTime newest = *time;
  for (const DirectoryRecord *record : load.chain) {
    // A descriptor keeps its time in another form, and the conversion can fail; the error then
    // names the descriptor, not the page.
    auto modified = files::to_file_time(record->modified);
    if (!modified) {
      return Failure(errors::Io{record->path, diagnostics::SystemError(modified.error())});
    }
    // The latest time wins: a page of 10:00 under descriptors of 09:00 and 12:00 counts as 12:00.
    // A changed descriptor thus makes the pages below it newer too.
    newest = files::newest(newest, *modified);
  }
  return newest;
}

// Step 10: the field rules, in their order.
std::expected<void, errors::SiteError> apply_field_rules(const PageLoad &load, const RawPage &raw,
                                                         bool has_template,
                                                         PageDefinition &definition,
                                                         std::optional<AuthorList> &authors) {
  const PageReading &page = load.page;
  const PageLoadContext &context = load.context;
  // The stored suffix has no leading dots, `.html` becoming `html`; `derive_page_output_path`
  // relies on this when it adds its own dot.
  auto suffix = check_page_suffix(raw.suffix.value);
  if (!suffix) {
    // The suffix and weight checks return bare messages, so the file and span are added here. The
    // other rules take `page` and return finished failures.
    return Failure(invalid_setting(page.text, raw.suffix.span, std::move(suffix.error())));
  }
  definition.suffix = std::move(*suffix);
  auto taxonomies = read_page_taxonomies(raw.taxonomies, context.taxonomies, page);
  if (!taxonomies) {
    return Failure(std::move(taxonomies.error()));
  }
  definition.taxonomies = std::move(*taxonomies);
  // The chain is passed because an absent field may take its value from a descriptor; authors get
  // it for the same reason.
  auto collections = read_page_collections(raw.collections, context.collections, load.chain, page);
  if (!collections) {
    return Failure(std::move(collections.error()));
  }
  definition.collections = std::move(*collections);
  auto series = read_page_series(raw.series, context.series, page);
  if (!series) {
    return Failure(std::move(series.error()));
  }
  definition.series = std::move(*series);
  auto read_authors = read_page_authors(raw.authors, load.chain, page);
  if (!read_authors) {
    return Failure(std::move(read_authors.error()));
  }
  // Authors are checked here but handed back through the parameter, as they belong to the metadata
  // that is not read until step 16.
  authors = std::move(*read_authors);
  auto pagination = read_page_pagination(raw.pagination, has_template, context.collections, page);
  if (!pagination) {
    return Failure(std::move(pagination.error()));
  }
  definition.pagination = std::move(*pagination);
  // The ID decides what an absent weight means, so `definition.page_id` must be set before the
  // rules run.
  auto weight = read_page_weight(raw.weight, definition.page_id);
  if (!weight) {
    // An absent field has no span to read, so an empty one stands in for it.
    const toml::Span span = raw.weight ? raw.weight->span() : toml::Span{};
    return Failure(invalid_setting(page.text, span, std::move(weight.error())));
  }
  // The stored value is itself optional: empty means that the page takes no part in sibling
  // ordering, which differs from weight 0.
  definition.weight = *weight;
  // The span is set only for a written weight, so a default weight leaves it unset.
  if (raw.weight) {
    definition.weight_span = config::to_span(raw.weight->span());
  }
  return {};
}

// Step 16: the metadata values, `updated` not before `published`.
std::expected<void, errors::SiteError> read_metadata(const PageLoad &load, const RawPage &raw,
                                                     std::optional<AuthorList> authors,
                                                     PageDefinition &definition) {
  RawMetadataFields fields{.title = raw.title,
                           .description = raw.description,
                           .summary = raw.summary,
                           .authors = std::move(authors),
                           .published = raw.published,
                           .updated = raw.updated,
                           .extra = raw.extra};
  auto metadata = read_metadata_values(std::move(fields), load.page.text, load.context.time_zone);
  if (!metadata) {
    return Failure(std::move(metadata.error()));
  }
  const auto &published = metadata->published;
  const auto &updated = metadata->updated;
  // The pairs compare seconds first and nanoseconds on a tie: with equal seconds, `updated` at 5
  // ns is refused against `published` at 9 ns. Equal times pass, and so does a page that has only
  // one of the two.
  if (published && updated &&
      std::pair(updated->seconds, updated->nanoseconds) <
          std::pair(published->seconds, published->nanoseconds)) {
    return Failure(invalid_setting(load.page.text, raw.updated->span(),
                                   "field `updated` must not be earlier than `published`"));
  }
  // `published` and `updated` refer into `metadata`, so the move has to come after their last use.
  definition.metadata = std::move(*metadata);
  return {};
}

// Step 18: every requirement of the chain, outermost descriptor first.
std::expected<void, errors::SiteError>
check_page_metadata_requirements(const PageLoad &load, const PageDefinition &definition) {
  // Reads `definition.metadata`, so it must run after `read_metadata`. Where two folders require
  // absent fields, the outer folder's requirement is reported.
  for (const DirectoryRecord *record : load.chain) {
    for (const MetadataRequirement &requirement : record->page_requirements) {
      if (!has_metadata_field(definition.metadata, requirement.name)) {
        // An absent field has no place in the page, hence the span `{0, 0}`. The requirement
        // origin supplies the exact place in the descriptor that asks for the field.
        return Failure(errors::MissingMetadata{
            "page",
            requirement.name,
            load.document.shown,
            *load.document.source,
            {0, 0},
            {errors::RequirementOrigin{*record->source, requirement.span}}});
      }
    }
  }
  return {};
}

// Step 19: a translation ID holds more than white space.
std::expected<void, errors::SiteError>
check_translation_id(const PageLoad &load, const RawPage &raw, PageDefinition &definition) {
  if (!raw.translationid) {
    return {};
  }
  if (config::is_blank(raw.translationid->value)) {
    return Failure(invalid_setting(load.page.text, raw.translationid->span,
                                   "field `translationid` must not be empty"));
  }
  // The value is stored as written: blank text is refused, but spaces around other text are not
  // trimmed.
  definition.translation_id =
      SpannedText{raw.translationid->value, config::to_span(raw.translationid->span)};
  return {};
}

// Steps 20 and 22: the output path and the render task of a page that
// renders.
std::expected<void, errors::SiteError> plan_render(const PageLoad &load, const RawPage &raw,
                                                   const std::filesystem::path &relative,
                                                   files::FileTime source_time,
                                                   PageDefinition &definition) {
  // A page without a template still loads; it just gets no output path and no render task.
  if (!definition.template_selection) {
    return {};
  }
  auto output = page::detail::derive_page_output_path(load, relative, definition.suffix);
  if (!output) {
    return Failure(std::move(output.error()));
  }
  // The definition and its render task share this one immutable path.
  definition.output_path = std::make_shared<const output::OutputPath>(std::move(*output));
  const MetadataValues &metadata = definition.metadata;
  // The task copies its values now, so the metadata, sitemap flag and final source time must be
  // settled before this point. `lastmod` is `updated` if set, else `published`, and stays empty if
  // the page has neither.
  definition.render_task =
      PageRenderTask{.page_id = definition.page_id,
                     .locale = load.context.locale,
                     .template_selection = *definition.template_selection,
                     .output_path = definition.output_path,
                     .suffix_span = config::to_span(raw.suffix.span),
                     .source = definition.source,
                     .source_time = source_time,
                     .lastmod = metadata.updated ? metadata.updated : metadata.published,
                     .in_sitemap = definition.in_sitemap};
  return {};
}

// Steps 3 to 23 over the read page.
std::expected<PageDefinition, errors::SiteError>
load_raw_page(const PageLoad &load, RawPage raw, files::PageId id,
              const std::filesystem::path &relative, bool draft) {
  const PageReading &page = load.page;
  // Must come before the definition is built, because that moves `id` away; afterwards the ID is
  // read from `definition.page_id`.
  auto settings = page::detail::read_inherited_settings(load, raw, id);
  if (!settings) {
    return Failure(std::move(settings.error()));
  }
  PageDefinition definition{.page_id = std::move(id), .source = page.source};
  definition.template_selection = settings->template_selection;
  definition.draft = draft;
  std::optional<AuthorList> authors;
  const bool has_template = definition.template_selection.has_value();
  if (auto checked = apply_field_rules(load, raw, has_template, definition, authors); !checked) {
    return Failure(std::move(checked.error()));
  }
  // Starts the source time that the next two steps receive by reference and may raise, so it is
  // not final until the declared contents are loaded.
  auto newest = page_time(load);
  if (!newest) {
    return Failure(std::move(newest.error()));
  }
  if (auto loaded = page::detail::load_page_renderer_sources(load, raw, definition, *newest);
      !loaded) {
    return Failure(std::move(loaded.error()));
  }
  if (auto loaded = page::detail::load_declared_contents(load, raw, definition, *newest); !loaded) {
    return Failure(std::move(loaded.error()));
  }
  // Works on contents that the settings name, so the declared contents must already be in the
  // definition.
  if (auto prepared = page::detail::prepare_markdown_contents(load, *settings, definition);
      !prepared) {
    return Failure(std::move(prepared.error()));
  }
  if (auto read = read_metadata(load, raw, std::move(authors), definition); !read) {
    return Failure(std::move(read.error()));
  }
  // Step 17, which needs the template answer because a page that does not render may not set
  // `sitemap`.
  auto in_sitemap = read_page_sitemap(raw.sitemap, has_template, load.context.sitemap_configured,
                                      load.chain, page);
  if (!in_sitemap) {
    return Failure(std::move(in_sitemap.error()));
  }
  definition.in_sitemap = *in_sitemap;
  if (auto checked = check_page_metadata_requirements(load, definition); !checked) {
    return Failure(std::move(checked.error()));
  }
  if (auto checked = check_translation_id(load, raw, definition); !checked) {
    return Failure(std::move(checked.error()));
  }
  // Comes after the steps that can still change `newest` or the copied fields, as the task would
  // not follow later changes.
  if (auto planned = plan_render(load, raw, relative, *newest, definition); !planned) {
    return Failure(std::move(planned.error()));
  }
  page::detail::fill_directory(load, relative, definition);
  return definition;
}

} // namespace

// Entry point for a page that is already parsed. `document` is taken by value and lives until the
// return, which matters because `PageLoad` and `PageReading` hold references into it.
std::expected<PageDefinition, errors::SiteError>
load_parsed_page_definition(const PageLoadContext &context, PageDocument document,
                            const std::filesystem::path &relative, bool draft) {
  const std::filesystem::path &root = context.site_layout.root;
  auto raw = read_raw_page(document.document.root().as_value());
  if (!raw) {
    return Failure(page_toml_failure(document, std::move(raw.error()), root));
  }
  const PageReading page{{document.shown, document.source->text}, document.source};
  // The raw reader still accepts `date`, so that this message can name the field to use instead of
  // it.
  if (raw->date) {
    return Failure(invalid_setting(page.text, raw->date->span(),
                                   "field `date` is no longer supported; use `published = "
                                   "2026-08-14T09:30:00` with site.time_zone instead"));
  }
  // Works on a copy: `blog/post.page` gives the ID `blog/post`, while `relative` keeps its
  // extension for the later steps that take its stem and parent.
  auto logical = files::make_logical_path(std::filesystem::path(relative).replace_extension());
  if (!logical) {
    // The walk admits only portable relative paths.
    return Failure(invalid_setting(page.text, {}, "discovered page IDs remain logical"));
  }
  // The chain is looked up by the page's folder, `blog` for `blog/post.page`, and is then shared
  // by the steps that inherit from it.
  const PageLoad load{
      context, document, page,
      collect_descriptor_chain(files::parent_text(relative.native()), context.descriptors)};
  return load_raw_page(load, std::move(*raw), files::PageId(std::move(*logical)), relative, draft);
}

// Entry point for page text that is not yet parsed. It takes over `text`, and a parse failure
// returns before a field rule runs.
std::expected<PageDefinition, errors::SiteError>
load_page_definition(const PageLoadContext &context, const std::filesystem::path &path,
                     const std::filesystem::path &relative, std::string text, bool draft) {
  auto document = parse_page_document(path, context.site_layout.root, std::move(text));
  if (!document) {
    return Failure(std::move(document.error()));
  }
  return load_parsed_page_definition(context, std::move(*document), relative, draft);
}

} // namespace zarvo::site
