// Conversion speed on formulae typical of technical pages, and on one long
// formula, to keep the converter linear in its input.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "lib/texmath/texmath.h"

namespace {

// Raw strings keep the TeX backslashes single. Scripts, fractions, roots, matrices, cases and
// alignment are all present, so the result is an average over different constructs.
constexpr std::string_view kTypical[] = {
    R"(x^2 + y^2 = z^2)",
    R"(\int_0^\infty e^{-x^2}\,dx = \frac{\sqrt{\pi}}{2})",
    R"(\sum_{i=1}^{n} i = \frac{n(n+1)}{2})",
    R"(f(x) = \begin{cases} x & \text{if } x \ge 0 \\ -x & \text{otherwise} \end{cases})",
    R"(\mathbf{A} = \begin{pmatrix} a_{11} & a_{12} \\ a_{21} & a_{22} \end{pmatrix})",
    R"(\nabla \cdot \vec{E} = \frac{\rho}{\varepsilon_0})",
    R"(\left( \frac{\partial f}{\partial x} \right)^2 + \lim_{h \to 0} \frac{f(x+h)-f(x)}{h})",
    R"(\begin{aligned} a &= b + c \\ &= d \end{aligned})",
};

void typical_formulae(benchmark::State &state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (std::string_view tex : kTypical) {
      auto mathml = texmath::tex_to_mathml(tex, {texmath::Display::block, true});
      benchmark::DoNotOptimize(mathml);
      bytes += tex.size();
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.SetItemsProcessed(state.iterations() * std::size(kTypical));
}
BENCHMARK(typical_formulae);

// Parses the same formulae without producing MathML; set beside typical_formulae, it shows how
// much of the time is parsing.
void check_only(benchmark::State &state) {
  for (auto _ : state)
    for (std::string_view tex : kTypical)
      benchmark::DoNotOptimize(texmath::parse(tex));
  state.SetItemsProcessed(state.iterations() * std::size(kTypical));
}
BENCHMARK(check_only);

void long_formula(benchmark::State &state) {
  std::string tex;
  // Each copy is 42 bytes and ends in a plus sign, so the closing `x` gives the last one its
  // operand. The length overshoots the argument a little: 1024 takes 25 copies and ends at 1051
  // bytes, which is why the rate uses tex.size().
  while (tex.size() < static_cast<std::size_t>(state.range(0)))
    tex += R"(\frac{a_i + \sqrt{b^2}}{\alpha \cdot c} + )";
  tex += "x";
  for (auto _ : state)
    benchmark::DoNotOptimize(texmath::tex_to_mathml(tex));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * tex.size()));
}
// From 1 KiB to 1 MiB; bytes per second should stay about level if conversion is linear.
BENCHMARK(long_formula)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);

} // namespace

BENCHMARK_MAIN();
