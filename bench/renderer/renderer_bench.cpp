/*
 * Times four steps of rendering: checking XML output, computing a cache key, reading a stored
 * entry and running an external program. The helpers supply a drawing of chosen size and a profile
 * whose program is cat, which without arguments copies its input to its output, so a valid drawing
 * comes back as the result. Inputs and temporary folders are prepared before each timed loop, and
 * the folders are removed after it. The cache benchmark has to store its entry under the same key
 * and profile result that it later looks up.
 */
#include "src/renderer/cache/cache_entry.h"
#include "src/renderer/cache/cache_key.h"
#include "src/renderer/check_output.h"
#include "src/renderer/runner/run_request.h"
#include "src/renderer/runner/workspace_session.h"

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

namespace {

using namespace zarvo::renderer;
using zarvo::config::DirectArguments;
using zarvo::config::RendererAppearance;
using zarvo::config::RendererInput;
using zarvo::config::RendererOutputForm;
using zarvo::config::RendererPlacement;
using zarvo::config::RendererProfile;
using zarvo::config::SvgResult;

// An SVG drawing of `shapes` paths with text, comments and references.
std::string large_svg(int shapes) {
  std::string svg = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                    "viewBox=\"0 0 100 100\">\n";
  // Each shape brings a comment, an entity, a character reference and nested elements, so the
  // check meets varied markup rather than one long run of text. The number keeps the ids unique:
  // n0, n1 and so on.
  for (int i = 0; i < shapes; ++i) {
    svg += "  <g class=\"node\" id=\"n" + std::to_string(i) +
           "\"><!-- node --><path d=\"M0 0 L10 10 C 20 20, 40 20, 50 10\" "
           "stroke=\"#333\"/><text x=\"1\" y=\"2\">label &amp; &#x41; " +
           std::to_string(i) + "</text></g>\n";
  }
  return svg + "</svg>\n";
}

RendererProfile svg_profile() {
  RendererProfile profile;
  profile.program = "cat";
  profile.cache_identity = "bench";
  profile.timeout_seconds = 10;
  profile.inputs = {RendererInput::body};
  profile.result = SvgResult{{RendererOutputForm::embedded}, RendererOutputForm::embedded};
  // Empty on purpose for cat: an argument would be taken as the name of a file to read.
  profile.block_arguments = DirectArguments{{}};
  return profile;
}

void BM_CheckXml(benchmark::State &state) {
  const std::string svg = large_svg(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto checked = check_xml_renderer_output(svg, "svg", "SVG", "figure wide");
    benchmark::DoNotOptimize(checked);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * svg.size()));
}
BENCHMARK(BM_CheckXml)->Arg(100)->Arg(20000);

void BM_CacheKey(benchmark::State &state) {
  const RendererProfile profile = svg_profile();
  const std::string body(static_cast<std::size_t>(state.range(0)), 'x');
  const RunIdentity run{"bench", profile, RendererPlacement::block, RendererOutputForm::embedded,
                        RendererAppearance::single};
  for (auto _ : state) {
    benchmark::DoNotOptimize(compute_renderer_cache_key("stream", run, {body, nullptr}));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
// Bodies of 1 KiB and 1 MiB separate the fixed cost of a key from the cost per byte.
BENCHMARK(BM_CacheKey)->Arg(1 << 10)->Arg(1 << 20);

std::filesystem::path bench_folder() {
  std::string pattern = std::filesystem::temp_directory_path() / "zarvo-renderer-bench-XXXXXX";
  // mkdtemp writes the final name into the string in place, keeping its length. With no folder
  // there is nothing to measure, and no benchmark state is at hand to report to, so the process
  // ends.
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::abort();
  }
  return pattern;
}

void BM_CacheHit(benchmark::State &state) {
  const auto folder = bench_folder();
  const RendererProfile profile = svg_profile();
  const std::string svg = large_svg(static_cast<int>(state.range(0)));
  const std::string key(64, 'a');
  auto stored = check_xml_renderer_output(svg, "svg", "SVG", std::nullopt);
  // The order of the conditions matters: the checked output is dereferenced for writing only once
  // the check is known to have succeeded.
  if (!stored || !write_renderer_cache_entry(folder, key, profile.result, *stored, nullptr)) {
    state.SkipWithError("could not write the entry");
  }
  for (auto _ : state) {
    auto lookup = read_renderer_cache_entry(folder, key, profile, RendererOutputForm::embedded);
    // A miss would be timed as if it were a hit, so the first one ends the loop with an error. The
    // folder is still removed below.
    if (!std::holds_alternative<CacheHit>(lookup)) {
      state.SkipWithError("no hit");
      break;
    }
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_CacheHit)->Arg(100)->Arg(20000);

void BM_StreamRun(benchmark::State &state) {
  // Writing to a child that has closed its input would otherwise end the whole process; now the
  // write fails with an error instead. The setting holds for the rest of the process.
  std::signal(SIGPIPE, SIG_IGN);
  const auto folder = bench_folder();
  const RendererProfile profile = svg_profile();
  // Created once, so all iterations share one workspace session and its creation is not timed.
  const RendererContext context{folder, std::make_shared<RendererWorkspaceSession>(), true, true};
  const std::string svg = large_svg(100);
  const zarvo::renderer::RendererSourceMap sources;
  for (auto _ : state) {
    auto output = run_renderer_request(
        profile, {"bench", RendererPlacement::block, RendererOutputForm::embedded, {}, svg},
        sources, RendererAppearance::single, context);
    // A failed run reports its own message and leaves the loop, so that clean-up still happens.
    if (!output) {
      state.SkipWithError(output.error().message.c_str());
      break;
    }
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StreamRun)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
