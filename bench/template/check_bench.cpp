// The checks every template passes before it is compiled, over one large
// template: the time per byte must not grow with the template's size.
#include "src/template/sources/references.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A site root whose templates/ holds `big.html`: `unit` repeated to about
// `bytes` bytes.
fs::path make_templates(std::string_view unit, std::size_t bytes) {
  char pattern[] = "/tmp/zarvo-check-bench-XXXXXX";
  const fs::path root = ::mkdtemp(pattern);
  fs::create_directories(root / "templates");
  std::string text;
  text.reserve(bytes + unit.size());
  while (text.size() < bytes) {
    text += unit;
  }
  std::ofstream(root / "templates/big.html", std::ios::binary) << text;
  return root;
}

void check(benchmark::State &state, std::string_view unit) {
  const auto bytes = static_cast<std::size_t>(state.range(0));
  const fs::path root = make_templates(unit, bytes);
  for (auto _ : state) {
    auto checked = zarvo::templates::check_template_references(root / "templates", nullptr, root);
    if (!checked) {
      state.SkipWithError("check failed");
      break;
    }
    benchmark::DoNotOptimize(checked);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  fs::remove_all(root);
}

void BM_CheckExpressions(benchmark::State &state) {
  check(state, "{{ 1 }}");
}
BENCHMARK(BM_CheckExpressions)
    ->RangeMultiplier(4)
    ->Range(64 << 10, 1 << 20)
    ->Unit(benchmark::kMillisecond);

void BM_CheckLoops(benchmark::State &state) {
  check(state, "{% for i in [1] %}x{% endfor %}");
}
BENCHMARK(BM_CheckLoops)
    ->RangeMultiplier(4)
    ->Range(64 << 10, 1 << 20)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
