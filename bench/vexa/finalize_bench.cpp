// Finalises templates that form one deep extends chain, as a site with a
// long line of layouts does once per build: every template walks its chain
// of parents, its include graph and the lineage of its blocks, so each step
// of a walk looks templates and working tables up by name.
#include "vexa/include/registry/finalize.h"
#include "vexa/include/vexa/create_engine.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <string>

namespace {

// A chain of `depth` templates below one root, each overriding the block of
// the one before (calling super() when asked) and including a partial.
vexa::Vexa make_chain(int depth, bool super) {
  vexa::Vexa engine = vexa::create_engine();
  const auto add = [&engine](const std::string &name, const std::string &source) {
    auto compiled = vexa::compile_template(name, source, std::nullopt, engine.delimiters);
    if (!compiled) {
      std::cerr << compiled.error().display() << "\n";
      std::abort();
    }
    vexa::add_template(engine, std::move(*compiled));
  };
  add("ext/t0.html", "<!doctype html>\n<p>{% block main %}root{% endblock %}</p>\n");
  add("partials/note.html", "<aside>{{ page.title }}</aside>");
  for (int i = 1; i <= depth; ++i)
    add("ext/t" + std::to_string(i) + ".html",
        "{% extends \"ext/t" + std::to_string(i - 1) + ".html\" %}{% block main %}" +
            (super ? "{{ super() }}" : "") + std::to_string(i) +
            " {{ page.title | upper }}{% include \"partials/note.html\" %}{% endblock %}");
  return engine;
}

void BM_FinalizeExtendsChain(benchmark::State &state) {
  const int depth = static_cast<int>(state.range(0));
  vexa::Vexa engine = make_chain(depth, state.range(1) != 0);
  for (auto _ : state) {
    if (auto finalized = vexa::finalize_templates(engine); !finalized) {
      std::cerr << finalized.error().display() << "\n";
      std::abort();
    }
  }
  state.counters["templates_per_second"] =
      benchmark::Counter(static_cast<double>(depth + 2) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

BENCHMARK(BM_FinalizeExtendsChain)
    ->ArgNames({"depth", "super"})
    ->Args({400, 0})
    ->Args({1600, 0})
    ->Args({1600, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
