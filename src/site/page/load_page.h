// The page loader: one page file of a locale's content folder turned into
// its PageDefinition, step by step, the first failure ending the page.
#pragma once

#include "src/config/collections.h"
#include "src/config/markdown_config.h"
#include "src/config/series_config.h"
#include "src/config/taxonomies.h"
#include "src/files/layout.h"
#include "src/site/page/page_definition.h"
#include "src/site/page/page_document.h"
#include "src/site/policy/directory_record.h"

#include <expected>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::files {
class SourceFolderCache;
}

namespace zarvo::site {

// Each walked folder to the sorted names of its subfolders.
using ChildDirectoryNames = std::map<std::filesystem::path, std::vector<std::string>>;

// What the content walk passes with every page file of one locale.
struct PageLoadContext {
  const std::filesystem::path &content_root;  // renderer sources stay below it
  const std::filesystem::path &locale_folder; // declared contents stay below it
  const files::SiteLayout &site_layout;       // files are named relative to its root
  const bcp47::Locale &locale;
  std::string_view locale_prefix; // the output folder: "" for the default locale
  const ChildDirectoryNames &child_directory_names;
  const DescriptorMap &descriptors;
  const config::CollectionMap &collections;
  const config::TaxonomyMap &taxonomies;
  const config::MarkdownConfig &markdown;
  const config::SeriesConfig *series;    // null without [series]
  const config::SiteTimeZone *time_zone; // null without site.time_zone
  bool sitemap_configured;
  files::SourceFolderCache &source_folders; // opens the page's files
};

// Loads the page file at `path` (as walked), `relative` below the locale
// folder and ending in ".page", whose text is `text`. `draft` is the
// page's own `draft = true`, stored as it is. In this order: the TOML and
// its schema (PageToml), the retired `date`, the template, table of
// contents and margin-footnote settings with what they need, the field
// rules, the page's modification time, its renderer sources, its declared
// contents, headings and margin-footnote plan, metadata, sitemap, required
// metadata, translation ID, output path and render task.
std::expected<PageDefinition, errors::SiteError>
load_page_definition(const PageLoadContext &context, const std::filesystem::path &path,
                     const std::filesystem::path &relative, std::string text, bool draft);

// The same for a page file that is parsed already.
std::expected<PageDefinition, errors::SiteError>
load_parsed_page_definition(const PageLoadContext &context, PageDocument document,
                            const std::filesystem::path &relative, bool draft);

} // namespace zarvo::site
