// Highlights a 10,000-line file per language with a light and a dark theme,
// reporting lines per second, and times the set-up that a build pays once:
// decompressing and indexing the bundle, finding both themes and writing
// their stylesheets.
#include "lib/textmate/highlight.h"
#include "lib/textmate/registry.h"
#include "lib/textmate/stylesheet.h"
#include "lib/textmate/theme.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <string>

namespace {

// Both the length that make_file produces and the figure behind the lines/s counter, so the two
// cannot drift apart.
constexpr int kLines = 10'000;

// The body has to end in a newline, so that copies join cleanly and make_file makes progress.
// Languages that need an enclosing structure open it in the head and close it in the tail, as html
// and json do.
struct Sample {
  const char *language;
  const char *head; // written once, before the repeated body
  const char *body; // repeated until the file has kLines lines
  // Written once at the end; make_file sets its lines aside before it repeats the body.
  const char *tail;
};

// The position in this array is the benchmark argument, and the language name becomes its label. A
// new entry is picked up by both per-language benchmarks through std::size. In json each body ends
// in a comma, so the tail's empty object is needed to finish the array.
const Sample kSamples[] = {
    {"rust", "",
     "/// Adds two numbers.\n"
     "pub fn add<T: std::ops::Add<Output = T>>(a: T, b: T) -> T {\n"
     "    let sum = a + b; // the result\n"
     "    println!(\"{}\", \"done\");\n"
     "    sum\n"
     "}\n"
     "#[derive(Debug, Clone)]\n"
     "struct Point { x: f64, y: f64 }\n"
     "impl Point { fn len(&self) -> f64 { (self.x * self.x + self.y * self.y).sqrt() } }\n"
     "\n",
     ""},
    {"python", "",
     "class Point:\n"
     "    \"\"\"A point.\"\"\"\n"
     "    def __init__(self, x: float, y: float = 0.0) -> None:\n"
     "        self.x, self.y = x, y  # coordinates\n"
     "    def __repr__(self):\n"
     "        return f\"Point({self.x!r}, {self.y})\"\n"
     "values = [p.x ** 2 for p in points if p.y > 1e-3]\n"
     "print('%d items' % len(values))\n"
     "\n",
     ""},
    {"cpp", "",
     "#include <vector>\n"
     "template <typename T> class Stack {\n"
     "public:\n"
     "  void push(const T& v) { items_.push_back(v); } // add\n"
     "  T pop() { T v = items_.back(); items_.pop_back(); return v; }\n"
     "private:\n"
     "  std::vector<T> items_;\n"
     "};\n"
     "int main(int argc, char** argv) { return argc > 1 ? 0x1f : 0; }\n"
     "\n",
     ""},
    {"javascript", "",
     "import { readFile } from 'node:fs/promises'\n"
     "export async function load(path, { encoding = 'utf8' } = {}) {\n"
     "  const text = await readFile(path, encoding) // read it\n"
     "  return text.split(/\\r?\\n/).map((line, i) => `${i + 1}: ${line}`)\n"
     "}\n"
     "class Cache extends Map { get(key) { return super.get(key) ?? null } }\n"
     "\n",
     ""},
    {"html", "<!DOCTYPE html>\n<html lang=\"en\">\n",
     "<div class=\"card\" id=\"c1\"><p>Text &amp; <em>more</em></p>\n"
     "<a href=\"/x?y=1\" title='t'>link</a></div>\n"
     "<style>\n.card > p { color: #333; margin: 0 auto; }\n</style>\n"
     "<script>\ndocument.querySelectorAll('a').forEach(a => a.rel = 'noopener');\n</script>\n"
     "<!-- comment -->\n",
     "</html>\n"},
    {"css", "",
     "@media (max-width: 600px) {\n"
     "  .nav a:hover, #main > p::first-line { color: rgb(10 20 30 / 50%); }\n"
     "}\n"
     ":root { --gap: calc(1rem + 2px); font: 14px/1.5 \"Inter\", sans-serif; }\n"
     "/* comment */\n",
     ""},
    {"bash", "#!/usr/bin/env bash\nset -euo pipefail\n",
     "for f in \"$dir\"/*.txt; do\n"
     "  if [[ -f \"$f\" && $(wc -l < \"$f\") -gt 10 ]]; then\n"
     "    echo \"long: ${f##*/}\" | tee -a log.txt  # note\n"
     "  fi\n"
     "done\n"
     "count=$((count + 1))\n",
     ""},
    {"toml", "",
     "[package]\n"
     "name = \"demo\"\n"
     "version = \"1.2.3\" # semver\n"
     "authors = [\"A <a@example.org>\", 'B']\n"
     "[dependencies]\n"
     "serde = { version = \"1\", features = [\"derive\"] }\n"
     "when = 1979-05-27T07:32:00Z\n"
     "\n",
     ""},
    {"json", "[\n",
     "  {\"id\": 1, \"name\": \"alpha\", \"tags\": [\"a\", \"b\"], \"ok\": true,\n"
     "   \"nested\": {\"x\": -1.5e3, \"y\": null}},\n",
     "  {}\n]\n"},
    {"diff", "diff --git a/f b/f\n--- a/f\n+++ b/f\n",
     "@@ -1,4 +1,4 @@\n"
     " context line\n"
     "-removed line\n"
     "+added line\n"
     " more context\n",
     ""},
    {"markdown", "# Title\n\n",
     "Some *emphasis*, **strong**, `code` and a [link](https://example.org).\n"
     "\n"
     "- item one\n"
     "- item two with `code`\n"
     "\n"
     "> a quote\n"
     "\n"
     "```rust\n"
     "let x = 42;\n"
     "```\n"
     "\n",
     ""},
};

std::string make_file(const Sample &s) {
  std::string out = s.head;
  auto count = [](const std::string &t) { return std::count(t.begin(), t.end(), '\n'); };
  const std::string body = s.body;
  const long tail_lines = count(s.tail);
  // Adds whole copies only while the tail still fits. For json, with 1 head line, 2 body lines and
  // 2 tail lines, 4998 copies give 9997 lines before the tail.
  while (count(out) + count(body) + tail_lines <= kLines)
    out += body;
  // Blank lines fill what a whole copy would overshoot: json stands at 9999 lines with its tail,
  // so one is added to reach exactly 10,000.
  while (count(out) + tail_lines < kLines)
    out += "\n";
  return out + s.tail;
}

// Loaded on the first call and kept until exit, so the returned reference stays valid. A failed
// load ends the program, as no highlighting could be timed without it.
const textmate::Registry &registry() {
  static const auto r = [] {
    auto loaded = textmate::Registry::builtin();
    if (!loaded) {
      std::cerr << loaded.error().message() << "\n";
      std::exit(1);
    }
    return *loaded;
  }();
  return *r;
}

void BM_SetUp(benchmark::State &state) {
  for (auto _ : state) {
    // A new registry on each pass, not the shared one, since loading the bundle is part of what is
    // measured.
    auto r = textmate::Registry::builtin();
    auto light = (*r)->theme("github-light");
    auto dark = (*r)->theme("github-dark");
    // Separate prefixes keep the light and dark class names apart in the joined stylesheet.
    std::string css = textmate::theme_stylesheet(**light, "zarvo-l-") +
                      textmate::theme_stylesheet(**dark, "zarvo-d-");
    benchmark::DoNotOptimize(css);
  }
}
BENCHMARK(BM_SetUp)->Unit(benchmark::kMillisecond);

// The first use of a language: compiling its grammar (and those it embeds)
// and the regular expressions of a short text.
void BM_FirstUse(benchmark::State &state) {
  const Sample &s = kSamples[state.range(0)];
  state.SetLabel(s.language);
  for (auto _ : state) {
    // A fresh registry on each pass makes every highlight a first use, and the pause keeps its
    // loading out of the time. Only the loading is excluded: the registry and the HTML are freed
    // at the end of the pass with the timer running.
    state.PauseTiming();
    auto r = textmate::Registry::builtin();
    state.ResumeTiming();
    // Uses the body alone, without head or tail, to keep the text short.
    auto html = textmate::highlight_html(**r, s.body, s.language, "github-light", "github-dark",
                                         {"zarvo-", false});
    benchmark::DoNotOptimize(html);
  }
}
// DenseRange includes both ends, hence the minus one: eleven samples give arguments 0 to 10.
BENCHMARK(BM_FirstUse)->DenseRange(0, std::size(kSamples) - 1)->Unit(benchmark::kMillisecond);

void BM_Highlight10kLines(benchmark::State &state) {
  const Sample &s = kSamples[state.range(0)];
  state.SetLabel(s.language);
  // Made before the loop, so that building the text is not timed.
  const std::string file = make_file(s);
  for (auto _ : state) {
    auto html = textmate::highlight_html(registry(), file, s.language, "github-light",
                                         "github-dark", {"zarvo-", false});
    if (!html)
      state.SkipWithError(html.error().message().c_str());
    benchmark::DoNotOptimize(html);
  }
  // The value is the lines of one pass; the flag multiplies it by the iterations and divides by
  // the time. Ten passes in half a second would show 200,000 lines/s.
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(kLines),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Highlight10kLines)
    ->DenseRange(0, std::size(kSamples) - 1)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
