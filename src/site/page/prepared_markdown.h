// What model-time preparation leaves of one page's Markdown: per declared
// Markdown content its source for render-time diagnostics, its reading
// statistics, its renderer requests with the markers that replace them, its
// block-component plan and its search sections; and the resource files that
// the page's renderer requests produced. Rendering reads these records; the
// site model merges the resource files of all pages.
#pragma once

#include "src/config/locale_id.h"
#include "src/markdown/analysis/analysis.h"
#include "src/markdown/passes/markers.h"
#include "src/markdown/renderer_request/renderer_request.h"
#include "src/site/index/page_positions.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zarvo::markdown {
// The block-component plan of one content; rendering reads it, the site
// model only carries it.
struct ComponentPlan;
} // namespace zarvo::markdown

namespace zarvo::licensing {
// One configured licensing record; renderer resources point at the one
// their requests declare.
struct LicensingRecord;
} // namespace zarvo::licensing

namespace zarvo::site {

struct ReadingStatistics {
  std::optional<std::uint64_t> reading_time; // minutes; absent without a reading rate
  std::uint64_t word_count = 0;
};

// A content's own text and its file, for diagnostics at render time.
struct MarkdownSourceText {
  std::filesystem::path path;
  std::string text;
};

// Where a profile's default licensing_record is written in zarvo.toml.
struct LicensingDefaultPlace {
  diagnostics::SharedSource source_code;
  diagnostics::Span span;
};

// One renderer request behind a resource file.
struct RendererResourceRequest {
  markdown::RequestLicensing licensing;
  // With a profile default: its place, when known.
  std::optional<LicensingDefaultPlace> default_place;
  // "renderer resource", "light picture renderer resource" or "dark picture
  // renderer resource": the producer's name in output claims.
  std::string description;
  std::string page_output; // the output path text of the page holding the request
  std::string content;     // the declared Markdown content holding it
  std::uint64_t position = 0;
  diagnostics::SharedSource source_code; // that content, shared by its requests
  diagnostics::Span span;
  bcp47::Locale locale;
  std::string kind;  // "image" or "link"
  std::string label; // what attributions show
};

// One file that renderer requests produced, below "zarvo-renderers/".
struct RendererResourceFile {
  std::string path; // "zarvo-renderers/sha256-<hex>.<ext>"
  std::string bytes;
  std::string media_type;
  std::vector<RendererResourceRequest> requests; // never empty
  // Filled once the requests are found to agree on one record.
  std::shared_ptr<const licensing::LicensingRecord> licensing;
};

struct PreparedPageMarkdown {
  // Only the contents with block components, whose rendering through
  // templates may report against their source.
  std::map<std::string, MarkdownSourceText> markdown_sources;
  // Each of the following maps holds every declared Markdown content by name.
  std::map<std::string, ReadingStatistics> reading_stats;
  std::map<std::string, std::vector<markdown::RendererRequest>>
      renderer_requests; // in document order
  std::map<std::string, std::vector<markdown::RendererMarker>>
      renderer_markers; // in document order
  // Only the contents with block components.
  std::map<std::string, std::shared_ptr<const markdown::ComponentPlan>> component_plans;
  // Present when the page belongs to a search index of its locale.
  std::optional<std::map<std::string, std::vector<markdown::SearchSection>>> search_sections;
  std::vector<RendererResourceFile> renderer_resources; // in order of production
};

// What page preparation made of each page's Markdown, by locale and page
// number: every page of a locale has its record.
using PreparedPages = std::map<bcp47::Locale, NumberedPages<PreparedPageMarkdown>>;

} // namespace zarvo::site
