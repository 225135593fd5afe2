// Feeds arbitrary text to every reader of page Markdown (the pass chain,
// headings, margin-footnote planning, the analysis and the directive header
// reader) and checks what must hold for any input: errors point into the
// text, heading ids are unique and never empty, planned notes and search
// sections are well formed, the HTML writer accepts the pass chain's
// events, and the word count's ASCII shortcut agrees with segmentation.
#include "lib/commonmark/html.h"
#include "src/markdown/analysis/analysis.h"
#include "src/markdown/analysis/word_count.h"
#include "src/markdown/directive/header.h"
#include "src/markdown/headings/headings.h"
#include "src/markdown/margin_footnotes/plan.h"
#include "src/markdown/passes/passes.h"
#include "src/markdown/testing/fake_scope.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

namespace {

using namespace zarvo::markdown;
namespace config = zarvo::config;

// Calls abort directly, so a broken rule stops the run even in a build that defines NDEBUG, where
// assert would do nothing.
void require(bool condition) {
  if (!condition) {
    std::abort();
  }
}

// An end one past the text is accepted, while a start may reach the size at most: for 5 bytes, 5
// to 6 passes and 6 to 6 aborts. Whether the start comes before the end is not checked.
void check_range(SourceRange range, std::size_t size) {
  require(range.start <= size && range.end <= size + 1);
}

// The low four bits each add one extension and the high four pick the math mode modulo 3. For
// example 0x25 has bits 0 and 2 set, which gives tables and task lists, and 2 % 3 gives mode 2.
// Every byte is thus a usable configuration.
config::MarkdownConfig config_of(std::uint8_t switches) {
  config::MarkdownConfig settings;
  const config::MarkdownExtension all[] = {
      config::MarkdownExtension::tables, config::MarkdownExtension::strikethrough,
      config::MarkdownExtension::task_lists, config::MarkdownExtension::footnotes};
  // Bit i stands for all[i], so reordering that array changes what an already saved input means.
  for (int i = 0; i < 4; ++i) {
    if (switches & (1 << i)) {
      settings.extensions.push_back(all[i]);
    }
  }
  settings.math = static_cast<config::MathMode>((switches >> 4) % 3);
  return settings;
}

// Built on first use and then shared by each input, so the pointers stored in the pass and
// analysis inputs stay valid for the whole run. One image has zero width and height, to reach code
// that divides by or scales with dimensions.
const testing::FakeScope &scope() {
  static const testing::FakeScope s = [] {
    testing::FakeScope fake;
    fake.image("a.png", Dimensions{4, 3}).image("b.png", Dimensions{8, 6});
    fake.image("z.png", Dimensions{0, 0});
    fake.pages["en:guide"] = "/guide.html";
    return fake;
  }();
  return s;
}

// insert reports false for an id already in the set, so one condition catches both empty and
// repeated ids. The table is returned because the pass chain and the analysis take its fragments
// as input.
PageTableOfContents headings(const EventList &events) {
  PageTableOfContents toc = collect_page_headings("body", events, 2, 4);
  std::set<std::string> seen;
  for (const std::string &id : toc.fragments) {
    require(!id.empty() && seen.insert(id).second);
  }
  require(toc.headings.size() <= toc.fragments.size());
  return toc;
}

// Arbitrary text may well be rejected, so an error is a valid outcome as long as its range fits
// the text. The null highlighting set-up leaves code blocks as the parser made them.
void passes(std::string_view text, const config::MarkdownConfig &settings,
            const PageTableOfContents &toc) {
  const std::vector<RendererMarker> markers{{"ZMARK", "<b>m</b>", true}};
  PassInputs inputs;
  inputs.asset_scope = &scope();
  inputs.page_scope = &scope();
  inputs.heading_fragments = toc.fragments;
  inputs.scroll_message = "scroll";
  inputs.markers = markers;
  auto events = run_markdown_passes(text, {features_of(settings), nullptr}, inputs);
  if (!events) {
    check_range(error_span(events.error()), text.size());
    return;
  }
  std::string html;
  commonmark::write_html(html, *events);
}

void analysis(std::string_view text, const EventList &events,
              const config::MarkdownConfig &settings, const PageTableOfContents &toc) {
  AnalysisInputs inputs;
  inputs.features = features_of(settings);
  inputs.words_per_minute = 200;
  inputs.heading_fragments = toc.fragments;
  // Without this the loop over sections below would have nothing to check.
  inputs.collect_sections = true;
  inputs.asset_scope = &scope();
  inputs.page_scope = &scope();
  auto result = analyze_page_markdown(text, events, {}, inputs);
  if (!result) {
    check_range(error_span(result.error()), text.size());
    return;
  }
  for (const SearchSection &section : result->sections) {
    require(!section.text.empty());
  }
}

// Each reference must lie at or after the start of its block and have a note. The final total
// catches a note that no block lists or a reference listed twice: blocks with 2 and 1 references
// need exactly 3 notes.
void margin_plan(std::string_view text, const EventList &events) {
  auto plan = plan_margin_footnotes("a.md", text, events, "body", "marker");
  if (!plan) {
    require(plan.error().span.offset <= text.size());
    return;
  }
  std::size_t references = 0;
  for (const auto &[start, refs] : plan->blocks) {
    references += refs.size();
    for (std::uint64_t ref : refs) {
      require(ref >= start && plan->notes.contains(ref));
    }
  }
  require(references == plan->notes.size());
}

void headers(std::string_view text) {
  for (std::size_t at = text.find("render["); at != std::string_view::npos;
       at = text.find("render[", at + 1)) {
    // The view begins at the start of the text, not of the line, so that offsets in it are also
    // offsets in the text. In "ab\nrender[x]\n" the match is at 3, the view holds 12 bytes and the
    // header starts at 10.
    const std::string_view line = text.substr(0, text.find('\n', at));
    const std::size_t start = at + 7;
    const auto end = find_directive_header_end(line, start);
    // An unclosed header is read up to the end of the line, so the option reader meets unfinished
    // input too.
    const std::string_view header = line.substr(start, end ? *end - start : line.size() - start);
    auto read = parse_directive_options(header, start);
    if (!read) {
      check_range(read.error().span, start + header.size());
      require(read.error().span.start >= start);
    }
  }
}

} // namespace

// The first byte selects the configuration and the rest is the text, so one byte alone tests empty
// text. The headings must be collected before the passes and the analysis, which use their
// fragments; both the analysis and the margin plan read the same event list.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const config::MarkdownConfig settings = config_of(data[0]);
  const std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);
  const EventList events = collect_markdown_events(text, features_of(settings));
  const PageTableOfContents toc = headings(events);
  passes(text, settings, toc);
  analysis(text, events, settings, toc);
  margin_plan(text, events);
  headers(text);
  require(count_words(text) == count_words_segment_by_segment(text));
  return 0;
}
