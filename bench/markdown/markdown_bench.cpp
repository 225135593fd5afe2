// Throughput of the Markdown area on a synthetic page: the pass chain with
// and without highlighting, the analysis, heading collection, margin-footnote
// planning, and the highlighting set-up of a build.
#include "lib/commonmark/html.h"
#include "src/markdown/analysis/analysis.h"
#include "src/markdown/analysis/word_count.h"
#include "src/markdown/headings/headings.h"
#include "src/markdown/highlighting/setup.h"
#include "src/markdown/margin_footnotes/plan.h"
#include "src/markdown/passes/passes.h"
#include "src/output/output_path.h"

#include <benchmark/benchmark.h>

namespace {

using namespace zarvo::markdown;
namespace config = zarvo::config;
namespace output = zarvo::output;

// About `sections` × 1.4 KB of varied Markdown.
std::string page(int sections) {
  std::string text;
  // The section number goes into headings, link targets and footnote labels, so no two sections
  // share a heading text or a label.
  for (int i = 0; i < sections; ++i) {
    const std::string n = std::to_string(i);
    text += "## Section " + n + ": setting *things* up\n\n";
    // The label refers to the definition written at the end of the same section, so every footnote
    // has exactly one reference and one definition.
    text += "Some prose with `inline code`, a [link](https://example.org/" + n +
            "), **strong words** and a footnote[^n" + n +
            "]. It goes on for a while so that "
            "the paragraph is about as long as one in real documentation, with e-mail, "
            "don't and 3.14 in it.\n\n";
    text += "- [x] done item " + n + "\n- [ ] open item with $x^2$\n  - nested point\n\n";
    text += "| key | value |\n|-----|-------|\n| a | 1 |\n| b | 2 |\n\n";
    text +=
        "```rust\nfn main() {\n    let x: u32 = " + n + ";\n    println!(\"{}\", x);\n}\n```\n\n";
    text += "> A quote with <em>inline HTML</em>.\n\n";
    text += "[^n" + n + "]: The note of section " + n + ".\n\n";
  }
  return text;
}

// Shared by the benchmarks that parse Markdown. The extensions and the math mode match what page()
// writes: tables, task lists, footnotes and a formula between dollar signs.
config::MarkdownConfig markdown_config() {
  config::MarkdownConfig config;
  config.extensions = {config::MarkdownExtension::tables, config::MarkdownExtension::strikethrough,
                       config::MarkdownExtension::task_lists, config::MarkdownExtension::footnotes};
  config.math = config::MathMode::mathml;
  return config;
}

config::HighlightingSettings highlighting_settings() {
  // The path is checked at run time and the result dereferenced directly, so the literal has to be
  // a valid output path.
  config::HighlightingSettings settings{*output::validate_output_path("code.css")};
  settings.light = "github-light";
  settings.dark = "github-dark";
  return settings;
}

// A null pointer leaves out highlighting, which lets the same loop serve both variants of the
// chain.
void run_chain(benchmark::State &state, std::shared_ptr<const HighlightingSetup> highlighting) {
  const std::string text = page(static_cast<int>(state.range(0)));
  const config::MarkdownConfig config = markdown_config();
  const MarkdownRenderSettings settings{features_of(config), std::move(highlighting)};
  // The headings are collected from a separate parse of the same text with the same features,
  // before timing starts. The passes receive the resulting fragments, so text and features must
  // stay the same for both.
  const PageTableOfContents toc =
      collect_page_headings("body", collect_markdown_events(text, settings.features), 1, 6);
  PassInputs inputs;
  inputs.heading_fragments = toc.fragments;
  inputs.scroll_message = "Scroll the table";
  for (auto _ : state) {
    // The passes take the source text, not a list of events, so each iteration covers the work
    // from Markdown to the finished HTML string.
    auto events = run_markdown_passes(text, settings, inputs);
    std::string html;
    commonmark::write_html(html, events.value());
    benchmark::DoNotOptimize(html);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

// The bare parse, the floor under every pass. The passes below are timed
// over a list parsed once, as a build runs them.
void BM_Parse(benchmark::State &state) {
  const std::string text = page(static_cast<int>(state.range(0)));
  const MarkdownFeatures features = features_of(markdown_config());
  for (auto _ : state) {
    benchmark::DoNotOptimize(collect_markdown_events(text, features));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
// The second size has ten times the sections. If the cost grows faster than the input, the bytes
// per second drop between the two.
BENCHMARK(BM_Parse)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_PassChain(benchmark::State &state) {
  run_chain(state, nullptr);
}
BENCHMARK(BM_PassChain)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_PassChainHighlighted(benchmark::State &state) {
  // The set-up is finished before run_chain() starts its loop, so its cost is not part of this
  // figure. BM_HighlightingSetUp measures it separately.
  run_chain(state, set_up_highlighting(highlighting_settings()).value());
}
BENCHMARK(BM_PassChainHighlighted)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_Analysis(benchmark::State &state) {
  const std::string text = page(static_cast<int>(state.range(0)));
  AnalysisInputs inputs;
  inputs.features = features_of(markdown_config());
  inputs.words_per_minute = 200;
  inputs.collect_sections = true;
  // Parsed once with the very features passed on in the inputs, so the loop times the analysis
  // without the parse.
  const EventList events = collect_markdown_events(text, inputs.features);
  for (auto _ : state) {
    benchmark::DoNotOptimize(analyze_page_markdown(text, events, {}, inputs));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Analysis)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Word counting alone, over 100 KB of one kind of prose: ASCII, ASCII with
// snake_case names, German, and Chinese, the last two off the ASCII
// shortcut.
void BM_WordCount(benchmark::State &state) {
  // The benchmark argument is the index into this list.
  const char *const sentences[] = {
      "Some prose with inline code, a link and strong words, don't and 3.14 in it. ",
      "Call read_file with a path_name, then check e.g. the result of __init__. ",
      "Die Straße führt über die Brücke, später zurück zum Ufer und weiter. ",
      "你好世界，这是一个测试。静态网站生成器把页面写成文件。",
  };
  std::string text;
  // The limit is in bytes, not characters. The Chinese text takes three bytes per character in
  // UTF-8, so it reaches the limit with about a third as many characters as plain ASCII.
  while (text.size() < 100000) {
    text += sentences[state.range(0)];
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(count_words(text));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
// The upper bound is the last index of the sentence list and must grow with it; a larger value
// would read past its end.
BENCHMARK(BM_WordCount)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_Headings(benchmark::State &state) {
  std::string text;
  for (int i = 0; i < state.range(0); ++i) {
    // Every heading has the same text, unlike those of page(), so each one after the first repeats
    // a name already seen. That makes this the case for handling duplicates in large numbers.
    text += "## Intro\n\nText.\n\n";
  }
  const EventList events = collect_markdown_events(text, features_of(markdown_config()));
  for (auto _ : state) {
    benchmark::DoNotOptimize(collect_page_headings("body", events, 1, 6));
  }
  // An item is one heading, so the rates at 1,000 and 10,000 headings can be compared directly.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Headings)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_MarginFootnotePlan(benchmark::State &state) {
  const std::string text = page(static_cast<int>(state.range(0)));
  const EventList events = collect_markdown_events(text, features_of(markdown_config()));
  for (auto _ : state) {
    // Text and events belong together: the events were parsed from this same string, which stays
    // alive and unchanged throughout the loop.
    benchmark::DoNotOptimize(plan_margin_footnotes("a.md", text, events, "body", "marker"));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_MarginFootnotePlan)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_HighlightingSetUp(benchmark::State &state) {
  const config::HighlightingSettings settings = highlighting_settings();
  for (auto _ : state) {
    // Each iteration performs the whole set-up again from the same settings, including the release
    // of the previous result.
    benchmark::DoNotOptimize(set_up_highlighting(settings));
  }
}
BENCHMARK(BM_HighlightingSetUp)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
