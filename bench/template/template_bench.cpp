// A documentation-style site: a base layout with blocks, header and footer
// includes, a card component, and a page template that lists the page's
// terms and renders its Markdown body with a table of contents.
#include "src/site/index/testing/numbered_pages.h"
#include "src/template/runtime/render_task.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace zarvo;

// Each name is a path below templates/. page.html extends base.html and fills its `title` and
// `main` blocks; base.html pulls in the two partials, and components.html supplies the card that
// page.html uses in a loop. The variables they read, such as page.taxonomies and page.toc, are
// filled by hand in BenchSite, so a new variable here needs a value there.
const std::pair<const char *, const char *> templates[] = {
    {"base.html", R"(<!doctype html>
<html lang="{{ locale.code }}" dir="{{ locale.direction }}">
<head><meta charset="utf-8"><title>{% block title %}{{ page.title }}{% endblock %}</title>
<link rel="stylesheet" href="{{ root }}assets/site.css"></head>
<body>{% include "partials/header.html" %}
<main>{% block main %}{% endblock %}</main>
{% include "partials/footer.html" %}</body></html>
)"},
    {"partials/header.html", R"(<header><nav><a href="{{ root }}index.html">Home</a>
{% for name, links in page.taxonomies %}<ul class="{{ name }}">{% for l in links %}
<li><a href="{{ l.relative_url }}">{{ l.name | upper }}</a></li>{% endfor %}</ul>{% endfor %}
</nav></header>)"},
    {"partials/footer.html", R"(<footer><p>{{ page.title }} &middot; {{ page.dir }}</p>
{% for t in page.toc.headings %}{% if loop.index < 4 %}<a href="#{{ t.fragment }}">{{ t.text }}</a>{% endif %}{% endfor %}
</footer>)"},
    {"components.html", R"({% component card(title: string, href: string = "#") %}
<article class="card"><h3><a href="{{ href }}">{{ title }}</a></h3>{{ body }}</article>
{% endcomponent %})"},
    {"page.html", R"({% extends "base.html" %}
{% block title %}{{ page.title }} | Docs{% endblock %}
{% block main %}<h1>{{ page.title }}</h1>
<nav class="toc"><ol>{% for h in page.toc.headings %}<li class="l{{ h.level }}"><a href="#{{ h.fragment }}">{{ h.text }}</a></li>{% endfor %}</ol></nav>
{{ markdown(content="body") }}
{% for i in range(end=6) %}{% <card title={"Related " ~ i} href={root ~ "r" ~ i ~ ".html"}> %}{{ page.description }}{% </card> %}{% endfor %}
{% endblock %}
)"},
};

// The twelve `## Section n` headings have to stay in step with the table of contents that
// BenchSite builds by hand, which uses the same count and titles.
std::string markdown_body() {
  std::string text;
  for (int section = 0; section < 12; ++section) {
    text += "## Section " + std::to_string(section) + "\n\n";
    text += "Some *emphasised* prose with `code`, a [link](https://example.org/) and more "
            "words to render, repeated to make a realistic paragraph of text.\n\n";
    text += "- first item\n- second **item**\n- third item\n\n";
    text += "```\nfn main() {}\n```\n\n";
  }
  return text;
}

// Owns everything the three benchmarks share: the template folder, the site model, the built
// engine and the input of one page. The constructor fills them in order of need: files and model
// first, then the engine that uses both, then the render input. Members are destroyed in reverse
// order, so `environment` goes before the `model` its functions point at.
struct BenchSite {
  BenchSite() {
    char pattern[] = "/tmp/zarvo-template-bench-XXXXXX";
    root = mkdtemp(pattern);
    for (const auto &[name, text] : templates) {
      // A name can hold a folder, as partials/header.html does, so the parent of each file is
      // created and not just templates/.
      const fs::path file = root / "templates" / name;
      fs::create_directories(file.parent_path());
      std::ofstream(file) << text;
    }
    const bcp47::Locale en = *bcp47::parse("en");
    site::ResolvedPage page{.id = files::PageId(*files::parse_logical_path("guide/intro"))};
    page.title = "Introduction";
    page.description = "A page of the guide.";
    page.dir = "guide";
    page.path = site::testing::output_of("guide/intro.html");
    const std::string body = markdown_body();
    // The key `body` has to agree in three places: this set of Markdown names, the content map and
    // the table of contents. It is also the name that page.html passes to markdown().
    page.markdown_content_names.insert("body");
    page.content.emplace("body", structured::StructuredValue(body));
    page.toc = markdown::PageTableOfContents{"body", {}, {}};
    // Stands in for the headings a loader would collect from the body: section 3 becomes level 2,
    // text "Section 3" and fragment "section-3". The separate fragment list keeps the same order.
    for (int section = 0; section < 12; ++section) {
      const std::string fragment = "section-" + std::to_string(section);
      page.toc->headings.push_back({2, 1, "Section " + std::to_string(section), fragment});
      page.toc->fragments.push_back(fragment);
    }
    auto inputs = std::make_shared<templates::SiteFunctionInputs>();
    inputs->locales = {en};
    site::ResolvedPageCatalog catalog;
    catalog[en] = site::testing::numbered_pages<site::ResolvedPage, site::ResolvedPageList>(
        {{page.id, page}});
    // The catalog is complete before it becomes const and shared. `pages` is a second owner of the
    // same object, not a copy.
    model.pages.catalog = std::make_shared<const site::ResolvedPageCatalog>(std::move(catalog));
    inputs->model = &model;
    pages = model.pages.catalog;
    // Runs after the template files are written and the inputs point at the filled model. Without
    // an engine there is nothing to measure, so a failure prints its details and aborts.
    auto built = templates::build_template_engine(root / "templates", nullptr, inputs, {}, root);
    if (!built) {
      std::fprintf(stderr, "%s\n", errors::debug_form(built.error()).c_str());
      std::abort();
    }
    environment.emplace(std::move(*built));
    input.locale_code = "en";
    input.direction = "ltr";
    // The page lies one folder deep, at guide/intro.html, so the way back to the site root is one
    // step up. The header's home link becomes ../index.html and a card's link ../r1.html.
    input.root = "../";
    input.page = templates::PageContextInput{
        site::lookup_page(*pages, en, "guide/intro"),
        {{"tags",
          {{"cpp", "/tags/cpp.html", std::nullopt, "../tags/cpp.html"},
           {"docs", "/tags/docs.html", std::nullopt, "../tags/docs.html"}}}},
        {}};
    input.runtime = {"en", "guide", "guide/intro", "guide/intro.html", "../", std::nullopt};
  }
  // The one instance is a function static, so this runs at normal program exit, after the last
  // benchmark.
  ~BenchSite() { fs::remove_all(root); }

  fs::path root;
  site::SiteModel model; // BenchSite is never moved: the engine's functions point at it
  std::shared_ptr<const site::ResolvedPageCatalog> pages;
  std::optional<templates::TemplateEnvironment> environment;
  templates::RenderContextInput input;
};

// The site is built on the first call and reused afterwards, so the benchmarks can run in any
// order or be filtered. Each one calls this before its loop, which keeps the construction out of
// its time.
BenchSite &bench_site() {
  static BenchSite site;
  return site;
}

void BM_BuildTemplateEngine(benchmark::State &state) {
  BenchSite &site = bench_site();
  for (auto _ : state) {
    // Builds another engine from the same folder and inputs, leaving the shared one untouched. The
    // shared environment serves here only as the source of the inputs.
    auto built = templates::build_template_engine(
        site.root / "templates", nullptr, site.environment->function_context.inputs, {}, site.root);
    benchmark::DoNotOptimize(built);
  }
}
BENCHMARK(BM_BuildTemplateEngine)->Unit(benchmark::kMicrosecond);

void BM_BuildRenderContext(benchmark::State &state) {
  BenchSite &site = bench_site();
  for (auto _ : state) {
    // Takes the records of the engine already built, so only the making of the context is timed.
    benchmark::DoNotOptimize(
        templates::build_render_context(site.input, *site.environment->function_context.records));
  }
}
BENCHMARK(BM_BuildRenderContext)->Unit(benchmark::kMicrosecond);

void BM_RenderPageTask(benchmark::State &state) {
  BenchSite &site = bench_site();
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto rendered =
        templates::render_template_task(*site.environment, "page.html", site.input, "bench");
    if (!rendered) {
      // The full error goes to stderr, since the benchmark report gets only the short text.
      std::fprintf(stderr, "%s\n", errors::debug_form(rendered.error()).c_str());
      state.SkipWithError("render failed");
      break;
    }
    // Counts rendered output, so the reported rate is bytes of HTML produced and not bytes of
    // template read.
    bytes += rendered->size();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_RenderPageTask)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
