// Compiles a large template set: lexing, parsing, compiling and finishing
// chunks, as a site build does once per template.
#include "bench/vexa/template_set.h"

#include "vexa/src/template/template.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>

namespace {

// Keeps every compiled template until the set is done, as the engine's
// registry does during a build.
void compile_all(const std::vector<vexa::bench::SourceTemplate> &set, std::size_t &instructions) {
  std::vector<vexa::Template> compiled_set;
  compiled_set.reserve(set.size());
  for (const auto &tpl : set) {
    auto compiled = vexa::compile_template(tpl.name, tpl.source, std::nullopt, vexa::Delimiters{});
    if (!compiled) {
      std::cerr << compiled.error().display() << "\n";
      std::abort();
    }
    instructions += compiled->chunk.instructions.size();
    for (const auto &[name, block] : compiled->blocks)
      instructions += block->instructions.size();
    compiled_set.push_back(std::move(*compiled));
  }
  benchmark::DoNotOptimize(compiled_set);
}

void BM_CompileTemplateSet(benchmark::State &state) {
  const int count = static_cast<int>(state.range(0));
  const int lines = static_cast<int>(state.range(1));
  const auto set = vexa::bench::make_template_set(count, lines);
  std::size_t bytes = 0;
  for (const auto &tpl : set)
    bytes += tpl.source.size();
  std::size_t instructions = 0;
  for (auto _ : state)
    compile_all(set, instructions);
  state.counters["templates_per_second"] =
      benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  state.counters["instructions_per_template"] =
      static_cast<double>(instructions) /
      (static_cast<double>(count) * static_cast<double>(state.iterations()));
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
}

BENCHMARK(BM_CompileTemplateSet)->Args({200, 500})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
