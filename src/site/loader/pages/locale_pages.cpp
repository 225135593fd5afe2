/*
 * Turns the page files of one locale into loaded pages, render tasks, excluded drafts and claimed
 * files, then groups rendered pages by folder. A file is read and parsed once; a light preview of
 * the parsed document settles whether it is a draft, and that sends it either to the excluded
 * drafts or on to the page loader. Both ways add to the same LocalePages, and a failure midway
 * drops what was gathered. Pages are numbered after the last file, and sibling lists are built
 * from a PageMap.
 */
#include "src/site/loader/pages/locale_pages.h"

#include "src/errors/page_diagnostics.h"
#include "src/files/path_components.h"
#include "src/files/read_text.h"
#include "src/site/loader/pages/page_preview.h"
#include "src/site/page/load_page.h"

namespace zarvo::site {
namespace {

using Failure = std::unexpected<errors::SiteError>;

struct PageFileText {
  std::string text;
  std::optional<files::FileTime> modified;
};

// The page file's text, and its time from the same opening, which spares
// the page loader a second look-up of the file.
std::expected<PageFileText, std::error_code> read_page_file(const std::filesystem::path &path,
                                                            files::SourceFolderCache &folders) {
  auto file = folders.open(path, files::LinkRule::follow);
  if (!file) {
    return std::unexpected(file.error());
  }
  auto text = file->read_utf8();
  if (!text) {
    return std::unexpected(text.error());
  }
  PageFileText read{std::move(*text), std::nullopt};
  // A time that cannot be converted is no failure: the text is still returned and `modified` stays
  // empty.
  if (auto time = files::file_time_of(file->status().st_mtim)) {
    read.modified = *time;
  }
  return read;
}

// A loaded page goes into the list; its task and claimed files to their own
// lists.
void file_loaded_page(PageDefinition page, LocalePages &out) {
  // Moving the value out leaves the optional engaged, so the reset is what makes the page stop
  // reporting a task. Both this and the merge must come before the page itself is moved.
  if (page.render_task) {
    out.tasks.push_back(std::move(*page.render_task));
    page.render_task.reset();
  }
  out.claimed_files.merge(page.source_files);
  out.pages.pages.push_back(std::move(page));
}

std::expected<void, errors::SiteError>
record_excluded_draft(const PageFile &file, const PageDocument &document,
                      const PagePreview &preview, files::PathSet claims,
                      const LocaleContent &locale, LocalePages &out) {
  // The ID is the relative path without its last extension: blog/draft.page is recorded as
  // blog/draft.
  auto logical = files::make_logical_path(std::filesystem::path(file.relative).replace_extension());
  if (!logical) {
    // The walk admits only portable relative paths.
    return Failure(errors::build_page_diagnostic_from_string(
        document.shown, document.source->text, {0, 0}, "discovered page IDs remain logical"));
  }
  out.excluded_drafts.emplace(files::PageId(std::move(*logical)), document.shown);
  out.claimed_files.merge(claims);
  // The flag is set here and not cleared, so one such draft is enough for the whole locale.
  if (draft_uses_margin_footnotes(
          preview, collect_descriptor_chain(files::parent_text(file.relative.native()),
                                            locale.descriptors))) {
    out.draft_uses_margin_footnotes = true;
  }
  return {};
}

std::expected<void, errors::SiteError> load_page_file(const ContentLoadInputs &inputs,
                                                      const LocaleContent &locale,
                                                      const PageLoadContext &context,
                                                      const PageFile &file, LocalePages &out) {
  auto read = read_page_file(file.path, context.source_folders);
  if (!read) {
    return Failure(errors::Io{file.path, diagnostics::SystemError(read.error())});
  }
  auto document = parse_page_document(file.path, inputs.layout.root, std::move(read->text));
  if (!document) {
    return Failure(std::move(document.error()));
  }
  // The parser was given just the text, so the time is added here, before the document is moved
  // into the page loader.
  document->modified = read->modified;
  auto preview = read_page_preview(*document, inputs.layout.root);
  if (!preview) {
    return Failure(std::move(preview.error()));
  }
  auto draft = read_draft_flag(*preview, *document);
  if (!draft) {
    return Failure(std::move(draft.error()));
  }
  files::PathSet claims;
  // A draft's files are resolved even when drafts are built, so that the same faults are reported
  // either way. In that case `claims` goes no further, and the claimed files come from the loaded
  // page's own `source_files`.
  if (*draft) {
    auto claimed =
        draft_claimed_files(*preview, *document, {inputs.content_root, locale.folder.path});
    if (!claimed) {
      return Failure(std::move(claimed.error()));
    }
    claims = std::move(*claimed);
    if (!inputs.drafts) {
      return record_excluded_draft(file, *document, *preview, std::move(claims), locale, out);
    }
  }
  // The document is given away here, so whatever needs it together with the preview has to run
  // above.
  auto page = load_parsed_page_definition(context, std::move(*document), file.relative, *draft);
  if (!page) {
    return Failure(std::move(page.error()));
  }
  file_loaded_page(std::move(*page), out);
  return {};
}

} // namespace

std::expected<LocalePages, errors::SiteError> load_locale_pages(const ContentLoadInputs &inputs,
                                                                const LocaleContent &locale) {
  // A page file and its declared contents mostly share a folder.
  files::SourceFolderCache folders;
  const PageLoadContext context{.content_root = inputs.content_root,
                                .locale_folder = locale.folder.path,
                                .site_layout = inputs.layout,
                                .locale = locale.folder.locale,
                                .locale_prefix = locale.folder.segment,
                                .child_directory_names = locale.subfolders,
                                .descriptors = locale.descriptors,
                                .collections = inputs.collections,
                                .taxonomies = inputs.taxonomies,
                                .markdown = inputs.markdown,
                                .series = inputs.series,
                                .time_zone = inputs.time_zone,
                                .sitemap_configured = inputs.sitemap_configured,
                                .source_folders = folders};
  // While the loop runs, just the plain list inside `out.pages` grows, in walk order; looking a
  // page up by ID has to wait for number_pages below.
  LocalePages out;
  out.claimed_files.reserve(locale.page_files.size());
  for (const PageFile &file : locale.page_files) {
    if (auto loaded = load_page_file(inputs, locale, context, file, out); !loaded) {
      return Failure(std::move(loaded.error()));
    }
  }
  // The walk meets pages in folder order, not page ID order.
  out.pages = number_pages(std::move(out.pages.pages));
  return out;
}

SiblingLists build_sibling_lists(const PageMap &pages) {
  std::map<std::string, std::vector<IndexChild>> children;
  for (const PageDefinition &page : pages.pages) {
    // A folder gets its entry when its first qualifying page turns up, so a folder without one has
    // no list at all, rather than an empty one.
    if (page.output_path && page.weight) {
      children[page.directory].push_back({page.page_id, page.weight});
    }
  }
  SiblingLists lists;
  for (auto &[folder, members] : children) {
    // Ordering needs the weights, which are dropped when the bare IDs are taken out below.
    order_index_children(members);
    std::vector<files::PageId> ids;
    ids.reserve(members.size());
    for (IndexChild &member : members) {
      ids.push_back(std::move(member.id));
    }
    lists.emplace(folder, make_sibling_list(std::move(ids)));
  }
  return lists;
}

} // namespace zarvo::site
