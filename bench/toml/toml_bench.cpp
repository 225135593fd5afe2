// Reading speed of lib/toml next to toml++ on the same generated input: one
// document with 5,000 pages of front matter, and 5,000 small page documents.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "bench/toml/front_matter.h"
#include "bench/toml/tomlplusplus_reader.h"
#include "lib/toml/toml.h"

namespace {

// Both workloads use this one count, so the large document and the small ones hold the same number
// of pages.
constexpr int page_count = 5000;

// Generated on the first call and kept for the life of the program. main calls this before any
// benchmark runs, so generation stays out of the timings.
const std::string &large_document() {
  static const std::string text = toml_bench::pages_document(page_count);
  return text;
}

const std::vector<std::string> &small_documents() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> out;
    for (int i = 0; i < page_count; ++i)
      out.push_back(toml_bench::page_document(i));
    return out;
  }();
  return texts;
}

// The 64-bit start value sets the type the sum is kept in; a plain 0 would make std::accumulate
// add up in int.
std::int64_t total_size(const std::vector<std::string> &texts) {
  return std::accumulate(
      texts.begin(), texts.end(), std::int64_t{0},
      [](std::int64_t n, const std::string &t) { return n + static_cast<std::int64_t>(t.size()); });
}

// Aborts on a refused input, so a quick failure cannot pass for a quick parse. The document is
// released on return, so its destruction is part of the measured time.
std::size_t parse_with_zarvo(std::string_view text) {
  auto document = toml::parse(text);
  if (!document) {
    std::fprintf(stderr, "lib/toml refused the input: %s\n", document.error().message.c_str());
    std::abort();
  }
  return document->root().size();
}

template <std::size_t (*Parse)(std::string_view)> void one_large_file(benchmark::State &state) {
  const std::string &text = large_document();
  for (auto _ : state)
    benchmark::DoNotOptimize(Parse(text));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

template <std::size_t (*Parse)(std::string_view)> void many_small_files(benchmark::State &state) {
  const std::vector<std::string> &texts = small_documents();
  for (auto _ : state) {
    for (const std::string &text : texts)
      benchmark::DoNotOptimize(Parse(text));
  }
  // Runs after the timed loop, so adding up the sizes costs the figures nothing.
  state.SetBytesProcessed(state.iterations() * total_size(texts));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}

BENCHMARK(one_large_file<parse_with_zarvo>)
    ->Name("large_file/lib_toml")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(one_large_file<toml_bench::parse_with_tomlplusplus>)
    ->Name("large_file/tomlplusplus")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(many_small_files<parse_with_zarvo>)
    ->Name("small_files/lib_toml")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(many_small_files<toml_bench::parse_with_tomlplusplus>)
    ->Name("small_files/tomlplusplus")
    ->Unit(benchmark::kMillisecond);

} // namespace

// The large document must give exactly 1, because all its pages sit under the single top-level key
// `pages`. A small document has several possible counts, so page 7 is checked only against 0, the
// mark of a refusal. lib/toml needs no check here, since parse_with_zarvo aborts by itself.
int main(int argc, char **argv) {
  // Both readers must accept the input, or the comparison means nothing.
  if (toml_bench::parse_with_tomlplusplus(large_document()) != 1 ||
      toml_bench::parse_with_tomlplusplus(small_documents()[7]) == 0) {
    std::fprintf(stderr, "toml++ refused the generated input\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
