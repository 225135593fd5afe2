/*
 * Feeds errors of the real engine to convert_template_error and checks where the diagnostic
 * points. Usually sources_of builds the template table, engine_error makes the engine fail on that
 * same table, and detailed and under_span read the result. The last test covers errors that fit no
 * known source and must come back wrapped.
 */
#include "src/template/convert_error.h"

#include "vexa/include/registry/finalize.h"
#include "vexa/include/vexa/create_engine.h"
#include "vexa/include/vm/render.h"

#include <gtest/gtest.h>

namespace zarvo::templates {
namespace {

using errors::TemplateError;

// The source name gets a "templates/" prefix so that a test can tell it from the template name,
// which is the bare key.
TemplateSources sources_of(std::initializer_list<std::pair<std::string, std::string>> texts) {
  TemplateSources sources;
  for (const auto &[name, text] : texts) {
    sources.emplace(name, diagnostics::DiagnosticSource{text, "templates/" + name, "Vexa"});
  }
  return sources;
}

// The engine's error of compiling `sources`, finalising them, or rendering
// `name` against `context`.
vexa::Error engine_error(const TemplateSources &sources, std::string_view name,
                         vexa::Context context = {}) {
  vexa::Vexa engine = vexa::create_engine();
  // The map gives the templates in name order, and the first that does not compile ends the run
  // with its error.
  for (const auto &[template_name, source] : sources) {
    auto compiled =
        vexa::compile_template(template_name, source.text, std::nullopt, engine.delimiters);
    if (!compiled) {
      return std::move(compiled).error();
    }
    vexa::add_template(engine, std::move(*compiled));
  }
  // Finalising waits until every template is added, since one may refer to another that sorts
  // after it, as page.html does to part.html.
  if (auto finalized = vexa::finalize_templates(engine); !finalized) {
    return std::move(finalized).error();
  }
  auto rendered = vexa::render_template(engine, name, context);
  EXPECT_FALSE(rendered) << "rendered " << name;
  // A render that succeeds has already failed the test; the made-up error only gives the caller
  // something to go on with.
  return rendered ? vexa::make_msg_error("rendered") : std::move(rendered).error();
}

const errors::TemplateDiagnostic &detailed(const TemplateError &error) {
  // Static, because a reference to it is returned. A missing diagnostic then fails the test and
  // reads as empty fields instead of through a null pointer. Otherwise the reference points into
  // `error`, which must outlive it.
  static const errors::TemplateDiagnostic none{};
  const errors::TemplateDiagnostic *d = error.detailed();
  EXPECT_NE(d, nullptr);
  return d != nullptr ? *d : none;
}

std::string_view under_span(const errors::TemplateDiagnostic &d) {
  // Cuts the marked bytes out of the source, so tests can name the expected text instead of
  // counting offsets. An offset past the end of the text would throw.
  return std::string_view(d.source_code.text).substr(d.span.offset, d.span.length);
}

TEST(ConvertTemplateError, MissingParentPointsAtTheExtendsTag) {
  // The comment, the line feed and the "-" before the tag move the name to byte 19, so a span that
  // ignored any of them would show other text.
  const TemplateSources sources = sources_of(
      {{"child.html", "{#x#}\n{%- extends \"base.html\" %}{% block a %}{% endblock %}"}});
  const TemplateError error = convert_template_error(
      "parse", "templates", sources, engine_error(sources, "child.html"), std::nullopt, false);
  const errors::TemplateDiagnostic &d = detailed(error);
  EXPECT_EQ(d.stage, "template inheritance");
  EXPECT_EQ(d.template_name, "child.html");
  EXPECT_EQ(d.message, "parent template \"base.html\" was not found");
  EXPECT_EQ(d.label, "referenced parent template here");
  EXPECT_EQ(under_span(d), "base.html");
  EXPECT_EQ(d.rendering, "");
  EXPECT_EQ(d.help, std::nullopt);
}

TEST(ConvertTemplateError, ReportsPointIntoTheTemplateWhereTheErrorIs) {
  const TemplateSources rendering = sources_of({{"page.html", "<p>{% include \"part.html\" %}</p>"},
                                                {"part.html", "Hello {{ missing.name }}"}});
  // bad.html is added only to the table used for conversion. Given to engine_error, it would fail
  // to compile and hide the rendering error wanted here.
  TemplateSources sources = rendering;
  sources.emplace("bad.html", diagnostics::DiagnosticSource{"{{ 1 + }}", "templates/bad.html", {}});
  const TemplateError rendered =
      convert_template_error("render", "page.html", sources, engine_error(rendering, "page.html"),
                             "page index (en) to index.html", true);
  const errors::TemplateDiagnostic &d = detailed(rendered);
  EXPECT_EQ(d.stage, "render");
  // The report names the included template, not page.html, which was the one asked for.
  EXPECT_EQ(d.template_name, "part.html");
  EXPECT_EQ(d.rendering, " (while rendering page index (en) to index.html)");
  EXPECT_EQ(d.label, "error here");
  EXPECT_EQ(d.source_code.name, "templates/part.html");
  // Only the first seven bytes are compared, which fixes where the span starts but not how far it
  // reaches.
  EXPECT_EQ(under_span(d).substr(0, 7), "missing");

  vexa::Vexa engine = vexa::create_engine();
  // A syntax error needs no finalising or rendering: the compile result alone names bad.html,
  // which is enough to find its source.
  auto syntax = vexa::compile_template("bad.html", "{{ 1 + }}", std::nullopt, engine.delimiters);
  ASSERT_FALSE(syntax);
  const TemplateError parse = convert_template_error(
      "parse", "templates", sources, std::move(syntax).error(), std::nullopt, false);
  EXPECT_EQ(detailed(parse).stage, "parse");
  EXPECT_EQ(detailed(parse).template_name, "bad.html");
}

TEST(ConvertTemplateError, FinaliseProblemsPointAtTheFirstOfThem) {
  // Both templates compile, so the failure comes from finalising. Only the first report is turned
  // into a diagnostic, here the one for b.html; page.html does not appear in it.
  const TemplateSources sources = sources_of(
      {{"b.html", "{{ 1 is odd2 }}"}, {"page.html", "<h1>{{ page.title | upcase }}</h1>"}});
  const TemplateError error = convert_template_error(
      "parse", "templates", sources, engine_error(sources, "page.html"), std::nullopt, false);
  const errors::TemplateDiagnostic &d = detailed(error);
  EXPECT_EQ(d.stage, "parse");
  EXPECT_EQ(d.template_name, "b.html");
  EXPECT_EQ(d.message, "Unknown test `odd2`");
  EXPECT_EQ(d.label, "error here");
  EXPECT_EQ(d.source_code.name, "templates/b.html");
  EXPECT_EQ(under_span(d), "odd2");
  EXPECT_EQ(d.rendering, "");
}

TEST(ConvertTemplateError, CanonicalUrlsWithoutAnOriginGetTheOriginHint) {
  const TemplateSources sources =
      sources_of({{"a.html", "{{ site.url }}"}, {"b.html", "{{ page.absolute_url }}"}});
  // `site` and `page` exist but are empty, so it is the lookup of the URL member that fails. The
  // hint depends on the span covering exactly that member's name.
  const vexa::Context context{{"site", vexa::Value::from_map(vexa::Map())},
                              {"page", vexa::Value::from_map(vexa::Map())}};
  for (const char *name : {"a.html", "b.html"}) {
    const TemplateError without = convert_template_error(
        "render", name, sources, engine_error(sources, name, context), "task", false);
    EXPECT_EQ(detailed(without).message,
              "canonical URLs require site.origin; configure an HTTP(S) origin in [site]")
        << name;
    EXPECT_EQ(detailed(without).label, "site.origin is not configured") << name;
    // The same error with an origin configured must keep the engine's own report, since the hint
    // would be misleading there.
    const TemplateError with = convert_template_error(
        "render", name, sources, engine_error(sources, name, context), "task", true);
    EXPECT_EQ(detailed(with).label, "error here") << name;
  }
}

TEST(ConvertTemplateError, OtherErrorsWrapTheEngineError) {
  // With an empty table no error can be tied to a source, so the stage alone decides between
  // Render and Load. The error is built by hand and needs no engine run.
  const TemplateError render = convert_template_error(
      "render", "page.html", {}, vexa::Error{vexa::errors::TemplateNotFound{"x.html"}, {}},
      "page index (en) to index.html", false);
  const auto *r = std::get_if<TemplateError::Render>(&render.failure);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->template_name, "page.html");
  EXPECT_EQ(r->rendering, " while rendering page index (en) to index.html");
  EXPECT_EQ(r->source.message(), "Template 'x.html' not found");

  // A report about a template that is not among the sources.
  vexa::Vexa engine = vexa::create_engine();
  // This error does carry a report, but other.html is not in the table, so it ends as Load because
  // the stage is not "render".
  auto syntax = vexa::compile_template("other.html", "{% if %}", std::nullopt, engine.delimiters);
  ASSERT_FALSE(syntax);
  const TemplateError load = convert_template_error("parse", "templates", {},
                                                    std::move(syntax).error(), std::nullopt, false);
  const auto *l = std::get_if<TemplateError::Load>(&load.failure);
  ASSERT_NE(l, nullptr);
  // The second argument comes back as the path here, where Render gave it as the template name.
  EXPECT_EQ(l->path, "templates");
}

} // namespace
} // namespace zarvo::templates
