// Renders a page template the way a site build does: an extends chain with
// blocks and super(), includes, a component, and a 1,000-item loop with
// filters, tests and conditions. Reports renders and bytes per second, the
// allocations of one render, and the allocations of copying Values (none).
#include "vexa/include/registry/finalize.h"
#include "vexa/include/value/map.h"
#include "vexa/include/vexa/create_engine.h"
#include "vexa/include/vm/render.h"
#include "vexa/src/testing/count_allocations.h"

#include <benchmark/benchmark.h>

#include <iostream>

namespace {

using vexa::Value;

// Pairs of template name and source; the names are what extends, include and render_template refer
// to, so renaming one means changing its users. The item loop is laid out to reach each branch:
// count 7 gives the badge "seven (7)", count 0 a badge without the number because of `count > 0`,
// count 1 prints 2, and 501 prints "many". 504 is over 500 too but divisible by 7, and the earlier
// test wins, so it gets a badge.
const std::pair<const char *, const char *> templates[] = {
    {"layouts/base.html",
     "<!doctype html><html><head><title>{% block title %}{{ site.name }}{% endblock %}</title>"
     "</head><body>{% include \"partials/nav.html\" %}<main>{% block content %}{% endblock %}"
     "</main>{% include \"partials/footer.html\" %}</body></html>\n"},
    {"partials/nav.html",
     "<nav>{% for link in nav %}<a href=\"{{ link.url }}\"{% if link.url == page.url %} "
     "class=\"current\"{% endif %}>{{ link.title }}</a>{% endfor %}</nav>\n"},
    {"partials/footer.html", "<footer>{{ site.name }} &middot; {{ items | length }} items &middot; "
                             "{{ site.copyright | default(value=\"(c)\") }}</footer>\n"},
    {"partials/components.html",
     "{% component badge(label: string, count: integer = 0) %}<span class=\"badge\">{{ label }}"
     "{% if count > 0 %} ({{ count }}){% endif %}</span>{% endcomponent %}"},
    {"page.html",
     "{% extends \"layouts/base.html\" %}"
     "{% block title %}{{ page.title | title }} &mdash; {{ super() }}{% endblock %}"
     "{% block content %}<h1>{{ page.title }}</h1><ul>\n"
     "{% for item in items %}<li id=\"item-{{ loop.index }}\""
     "{% if loop.first %} class=\"first\"{% elif loop.last %} class=\"last\"{% endif %}>"
     "<a href=\"{{ site.base }}{{ item.url }}\">{{ item.title | upper }}</a> "
     "{{ item.tags | join(sep=\", \") }} "
     "{% if item.count is divisible_by(divisor=7) %}{{ <badge label=\"seven\" count={item.count} "
     "/> }}"
     "{% elif item.count > 500 %}many{% else %}{{ item.count * 2 }}{% endif %}"
     "{% if item.summary %} <p>{{ item.summary | truncate(length=40) }}</p>{% endif %}</li>\n"
     "{% endfor %}</ul>{% endblock %}"},
};

Value text(std::string_view s) {
  return Value::from_string(s);
}

// Keys go in under the names the templates use after the dot, so a field renamed here must be
// renamed in the template sources as well.
Value record(std::initializer_list<std::pair<const char *, Value>> fields) {
  vexa::Map map(fields.size());
  for (const auto &[name, value] : fields)
    map.insert(vexa::MapKey::from_string(name), value);
  return Value::from_map(std::move(map));
}

vexa::Context make_context() {
  std::vector<Value> items;
  for (int i = 0; i < 1000; ++i) {
    const std::string n = std::to_string(i);
    // The numbers vary the work between items: tags repeat after 13 items, so item 14 gets "tag-1"
    // again, and items 0, 3, 6 up to 999 have an empty summary. The other summaries are 47
    // characters long, over the 40 that the template's truncate allows, so the filter has
    // something to cut.
    items.push_back(record({
        {"url", text("/posts/post-number-" + n + "/")},
        {"title", text("post <" + n + "> & friends")},
        {"tags", Value::from_array({text("news"), text("tag-" + std::to_string(i % 13))})},
        {"count", Value::from_u64(static_cast<std::uint64_t>(i))},
        {"summary", text(i % 3 == 0 ? "" : "A longer summary text that gets truncated here.")},
    }));
  }
  // The link for "posts" gets the URL "/posts/", equal to the `url` of `page` below, so one of the
  // five links takes the "current" branch in the nav partial.
  std::vector<Value> nav;
  for (const char *name : {"home", "posts", "about", "tags", "contact"})
    nav.push_back(record({{"url", text(std::string("/") + name + "/")}, {"title", text(name)}}));
  return vexa::Context{
      {"items", Value::from_array(std::move(items))},
      {"nav", Value::from_array(std::move(nav))},
      {"page", record({{"title", text("all the posts")}, {"url", text("/posts/")}})},
      {"site", record({{"name", text("Example site")}, {"base", text("https://example.org")}})},
  };
}

// Compiles with the engine's own delimiters and aborts on the first error, so a benchmark never
// runs on a partly filled engine.
vexa::Vexa make_engine() {
  vexa::Vexa engine = vexa::create_engine();
  for (const auto &[name, source] : templates) {
    auto compiled = vexa::compile_template(name, source, std::nullopt, engine.delimiters);
    if (!compiled) {
      std::cerr << compiled.error().display() << "\n";
      std::abort();
    }
    vexa::add_template(engine, std::move(*compiled));
  }
  // Finalising comes after the loop because page.html depends on its layout, the partials and the
  // badge component, which must all have been added by then.
  if (auto finalized = vexa::finalize_templates(engine); !finalized) {
    std::cerr << finalized.error().display() << "\n";
    std::abort();
  }
  return engine;
}

// The engine and the context are built once, before the timed loop, so the time per iteration is
// that of rendering alone. The input never changes, which is why the size of the last output can
// stand for all of them in the byte rate.
void BM_RenderPage(benchmark::State &state) {
  const vexa::Vexa engine = make_engine();
  const vexa::Context context = make_context();
  std::size_t bytes = 0;
  long render_allocations = 0;
  for (auto _ : state) {
    const long before = vexa::testing::allocation_count();
    auto rendered = vexa::render_template(engine, "page.html", context);
    // Overwritten on each pass, so the counter reports the last render and leaves out what only a
    // first render might allocate. Reading the count here keeps the error check and the release of
    // the output out of it.
    render_allocations = vexa::testing::allocation_count() - before;
    if (!rendered) {
      // Marks the run as failed and leaves before the counters are set, so no figures are reported
      // for a failed render.
      state.SkipWithError(rendered.error().display().c_str());
      return;
    }
    bytes = rendered->size();
    benchmark::DoNotOptimize(rendered);
  }
  state.counters["renders_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["output_bytes"] = static_cast<double>(bytes);
  state.counters["allocations_per_render"] = static_cast<double>(render_allocations);
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
}

// Copies of every kind of Value, 128-bit integers and long strings included.
void BM_CopyValues(benchmark::State &state) {
  const vexa::Context context = make_context();
  const std::vector<Value> values = {
      context.at("items"),          context.at("page"),   text("inline"),
      text(std::string(64, 'x')),   Value::from_i128(-1), Value::from_u128(1),
      Value::from_bytes({1, 2, 3}), Value::from_f64(0.5)};
  long copy_allocations = 0;
  std::int64_t copies = 0;
  for (auto _ : state) {
    const long before = vexa::testing::allocation_count();
    for (const Value &value : values) {
      // The copy dies at the end of each inner pass, so the time covers releasing a Value as well
      // as copying it.
      Value copy = value;
      benchmark::DoNotOptimize(copy);
    }
    // Summed over all passes, unlike in BM_RenderPage, so a single allocation anywhere keeps the
    // average above zero. One allocation in each pass over the eight values would show as 0.125.
    copy_allocations += vexa::testing::allocation_count() - before;
    copies += static_cast<std::int64_t>(values.size());
  }
  state.counters["allocations_per_copy"] =
      static_cast<double>(copy_allocations) / static_cast<double>(copies);
  // Counts single copies, so the item rate is per Value while the reported time is per pass over
  // all eight.
  state.SetItemsProcessed(copies);
}

BENCHMARK(BM_RenderPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyValues);

} // namespace

BENCHMARK_MAIN();
