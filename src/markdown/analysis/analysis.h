// The model-time analysis of one declared Markdown content: its renderer
// requests, every check that would otherwise only fail at render time
// (pictures, MathML, fence languages, "asset:" and "page:" targets,
// undefined footnotes), and its measures: words, reading time and search
// sections. It writes nothing and produces no HTML.
#pragma once

#include "src/markdown/error.h"
#include "src/markdown/event_list.h"
#include "src/markdown/renderer_request/renderer_request.h"
#include "src/markdown/scope.h"
#include "src/markdown/settings.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::markdown {

// A part of a page for the search index: the text under one heading.
struct SearchSection {
  std::optional<std::string> fragment; // the opening heading's id, if it has one
  std::string text;                    // trimmed, never empty

  friend bool operator==(const SearchSection &, const SearchSection &) = default;
};

struct MarkdownAnalysis {
  std::optional<std::uint64_t> reading_time; // minutes; absent without a reading rate
  std::uint64_t word_count = 0;
  std::vector<SearchSection> sections; // empty unless collected
  std::vector<RendererRequest> requests;
};

struct AnalysisInputs {
  // The features of the content's [markdown] settings, the math mode among them.
  MarkdownFeatures features;
  // The build's highlighting; fence languages are checked only with it.
  const HighlightingSetup *highlighting = nullptr;
  std::uint64_t words_per_minute = 0; // 0: the locale has no reading rate
  // The page's heading ids when its table of contents names this content.
  std::optional<std::span<const std::string>> heading_fragments;
  bool collect_sections = false;
  // The request checks for this page (profiles, renderer sources, licensing).
  const RendererRequestChecks *requests = nullptr;
  const PageScope *asset_scope = nullptr;
  const PageScope *page_scope = nullptr;
};

// Analyses `text`, the content with its block components blanked to spaces,
// over `events`, its parse with the input features, and `raw_html`, the
// raw HTML ranges of its plain parse (collect_raw_html_ranges), where the
// requests are looked for. The first failure ends the analysis: the
// requests first, then the walk in document order.
std::expected<MarkdownAnalysis, MarkdownError>
analyze_page_markdown(std::string_view text, const EventList &events,
                      std::span<const SourceRange> raw_html, const AnalysisInputs &inputs);

} // namespace zarvo::markdown
