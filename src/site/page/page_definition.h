// One page definition file after loading: the validated page with the
// settings it inherits, its declared contents, its table of contents and
// margin-footnote plan, and, when it renders, its output path and render
// task. The page catalogue owns it from then on.
#pragma once

#include "src/config/locale_id.h"
#include "src/config/time_zone.h"
#include "src/files/file_time.h"
#include "src/files/path_set.h"
#include "src/markdown/headings/headings.h"
#include "src/markdown/margin_footnotes/plan.h"
#include "src/output/output_path.h"
#include "src/renderer/renderer_sources.h"
#include "src/site/page/boxed_optional.h"
#include "src/site/page/memberships.h"
#include "src/site/page/pagination_sitemap.h"
#include "src/site/page/taxonomies.h"
#include "src/site/page_content/declared_content.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zarvo::site {

// Where a setting was written: the page itself, or the directory
// descriptor it was inherited from.
struct SettingOrigin {
  diagnostics::SharedSource source;
  diagnostics::Span span;
};

struct TemplateSelection {
  files::TemplateName name;
  SettingOrigin origin;
};

// The page's folder as templates see it; the texts come from the
// descriptor of exactly that folder, when there is one.
struct PageDirectory {
  std::string directory; // "" at the top of the locale folder
  std::optional<std::string> title;
  std::optional<std::string> description;
  std::optional<std::string> summary;
  structured::StructuredValue extra; // null without a descriptor
};

// The render of one page as the site model plans it (its page variant,
// without a pagination page).
struct PageRenderTask {
  files::PageId page_id;
  bcp47::Locale locale;
  TemplateSelection template_selection;
  output::SharedOutputPath output_path; // never null
  diagnostics::Span suffix_span;        // (0, 0) when the page sets no suffix
  diagnostics::SharedSource source;
  // The newest modification time of the page file, its descriptors, its
  // renderer sources and its declared contents, for the quick build.
  files::FileTime source_time;
  std::optional<config::Instant> lastmod; // `updated`, else `published`
  bool in_sitemap = true;
};

struct PageDefinition {
  files::PageId page_id;
  std::string directory{};                      // spelling of the page's folder, "" at the top
  std::vector<std::string> child_directories{}; // sorted names of that folder's subfolders
  diagnostics::SharedSource source{};           // the page file, named as in diagnostics
  PageDirectory page_directory{};
  MetadataValues metadata{};
  BoxedOptional<SpannedText> translation_id{}; // as written
  // Absent: the page does not render.
  std::optional<TemplateSelection> template_selection{};
  BoxedOptional<markdown::PageTableOfContents> table_of_contents{};
  BoxedOptional<markdown::MarginFootnotePlan> margin_footnote_plan{};
  std::string suffix{};                         // the output extension, without leading dots
  std::vector<TaxonomyAssignment> taxonomies{}; // by taxonomy name
  std::vector<CollectionMembership> collections{};
  std::vector<SeriesMembership> series{}; // as written
  BoxedOptional<PagePagination> pagination{};
  // Absent: the page takes no part in sibling ordering.
  std::optional<std::int64_t> weight{};
  std::optional<diagnostics::Span> weight_span{};
  bool in_sitemap = true;
  bool draft = false;
  // Present exactly when the page has a template; its render task, the
  // site's output index, its translations and its resolved record share it.
  output::SharedOutputPath output_path{};
  std::map<std::string, site::page_content::DeclaredContent> declared_contents{};
  std::set<std::string> markdown_content_names{}; // the contents that are Markdown files
  renderer::RendererSourceMap renderer_sources{};
  BoxedOptional<PageRenderTask> render_task{}; // present exactly with an output path
  // Every declared content file and renderer source file of the page.
  files::PathSet source_files{};

  // The Markdown source of the declared content `name`, or null when it is
  // not a Markdown file.
  const site::page_content::MarkdownSource *markdown_content(std::string_view name) const;
};

} // namespace zarvo::site
