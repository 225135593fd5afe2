/*
 * Checks template finalisation by running small in-memory template sets through it and comparing
 * exact error text, or the fields a success fills in. The helper builds a fresh engine per call,
 * sets the prefixes, compiles and adds the sources, then finalises, so cases share no state.
 * Structural problems (extends, includes, duplicate components) are expected as a single error,
 * name problems gathered into one sorted message. The last test looks at what a success writes and
 * what a later failure leaves alone.
 */
#include "vexa/include/registry/finalize.h"

#include "vexa/include/testing/render_fixture.h"
#include "vexa/include/vexa/create_engine.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

// The display text of finalising these templates, or "ok".
std::string finalize(const testing::Sources &sources, std::vector<std::string> prefixes = {}) {
  Vexa engine = create_engine();
  // Prefixes have to be set before finalize_templates runs, because they decide whether two
  // components of one name clash.
  engine.template_prefixes = std::move(prefixes);
  // The compile result is dereferenced unchecked, so a source passed here must parse; the errors
  // under test are those that appear only at finalisation.
  for (const auto &[name, source] : sources)
    add_template(engine, *compile_template(name, source, std::nullopt, engine.delimiters));
  auto finalized = finalize_templates(engine);
  return finalized ? "ok" : finalized.error().display();
}

// An extends chain leaves out the starting template, while an include chain begins with it: the
// same two-template loop reads `["b", "a"]` for extends and `["a", "b", "a"]` for include. A
// missing parent is blamed on the template that names it, so `b` is reported although `a` is
// reached first. In the component case x.html is added first, yet w.html leads the message, since
// the pair is ordered by name.
TEST(Finalize, StructuralProblemsComeAtOnce) {
  const struct {
    testing::Sources sources;
    const char *expected;
  } cases[] = {
      {{}, "ok"},
      {{{"a", "{% extends \"a\" %}"}},
       "Circular extend detected for template 'a'. Inheritance chain: `[\"a\"]`"},
      {{{"a", "{% extends \"b\" %}"}, {"b", "{% extends \"a\" %}"}},
       "Circular extend detected for template 'a'. Inheritance chain: `[\"b\", \"a\"]`"},
      {{{"a", "{% extends \"b\" %}"}, {"b", "{% extends \"c\" %}"}, {"c", "{% extends \"b\" %}"}},
       "Circular extend detected for template 'a'. Inheritance chain: `[\"b\", \"c\", \"b\"]`"},
      {{{"a", "{% extends \"b\" %}"}, {"b", "{% extends \"x\" %}"}},
       "Template 'b' is inheriting from 'x', which doesn't exist or isn't loaded."},
      {{{"a", "{% include \"b\" %}"}, {"b", "{% include \"a\" %}"}},
       "Circular include detected for template 'a'. Include chain: `[\"a\", \"b\", \"a\"]`"},
      {{{"a", "{% include \"a\" %}"}},
       "Circular include detected for template 'a'. Include chain: `[\"a\", \"a\"]`"},
      {{{"x.html", "{% component card() %}{% endcomponent %}"},
        {"w.html", "{% component card() %}{% endcomponent %}"}},
       "Component `card` is defined in both `w.html` and `x.html`"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(finalize(c.sources), c.expected);
}

// Of many templates with a structural problem each, the first by name is
// reported, whatever order the registry keeps them in.
TEST(Finalize, FirstTemplateByNameReportsItsStructuralProblem) {
  const struct {
    // Builds the source from the template's number; the lambdas capture nothing, which lets them
    // convert to this plain function pointer.
    std::string (*source)(int index);
    const char *expected;
  } cases[] = {
      {[](int i) { return "{% extends \"gone" + std::to_string(i) + "\" %}"; },
       "Template 't10' is inheriting from 'gone10', which doesn't exist or isn't loaded."},
      {[](int) { return std::string("{% component card() %}{% endcomponent %}"); },
       "Component `card` is defined in both `t10` and `t11`"},
  };
  for (const auto &c : cases) {
    testing::Sources sources;
    // Numbers stay within two digits so that byte order and numeric order agree, and they are
    // added from 49 down to 10 so that insertion order would put t49 first.
    for (int i = 49; i >= 10; --i)
      sources.emplace_back("t" + std::to_string(i), c.source(i));
    EXPECT_EQ(finalize(sources), c.expected);
  }
}

TEST(Finalize, PrefixesRankDuplicateComponents) {
  const testing::Sources sources = {{"kit/a.html", "{% component card() %}{% endcomponent %}"},
                                    {"site/a.html", "{% component card() %}{% endcomponent %}"}};
  // Each template falls under a different listed prefix, so the two definitions of `card` have
  // different ranks and do not clash.
  EXPECT_EQ(finalize(sources, {"site/", "kit/"}), "ok");
  // Neither name starts with `other/`, so nothing ranks one definition above the other and the
  // duplicate is an error again.
  EXPECT_EQ(finalize(sources, {"other/"}),
            "Component `card` is defined in both `kit/a.html` and `site/a.html`");
}

TEST(Finalize, NameProblemsAreGatheredSortedAndJoined) {
  // Columns count from 1. The first `nope` sits at column 8; the first expression is 14 characters
  // long, so the second `nope` is at 14 + 8 = 22. Reports are separated by one blank line, and the
  // last has no newline after it.
  const std::string expected =
      "error: Unknown filter `nope`\n"
      " --> a.html:1:8\n"
      "  |\n"
      "1 | {{ x | nope }}{{ y | nope }}\n"
      "  |        ^^^^\n"
      "\n"
      "error: Unknown filter `nope`\n"
      " --> a.html:1:22\n"
      "  |\n"
      "1 | {{ x | nope }}{{ y | nope }}\n"
      "  |                      ^^^^\n"
      "\n"
      "error: Unknown test `odd2`\n"
      " --> b.html:1:9\n"
      "  |\n"
      "1 | {{ 1 is odd2 }}{{ f() }}{{ <c /> }}{% include \"none\" %}\n"
      "  |         ^^^^\n"
      "\n"
      "error: Unknown function `f`\n"
      " --> b.html:1:19\n"
      "  |\n"
      "1 | {{ 1 is odd2 }}{{ f() }}{{ <c /> }}{% include \"none\" %}\n"
      "  |                   ^^^\n"
      "\n"
      "error: Unknown component `c`\n"
      " --> b.html:1:28\n"
      "  |\n"
      "1 | {{ 1 is odd2 }}{{ f() }}{{ <c /> }}{% include \"none\" %}\n"
      "  |                            ^^^^^\n"
      "\n"
      "error: Unknown template `none`\n"
      " --> b.html:1:47\n"
      "  |\n"
      "1 | {{ 1 is odd2 }}{{ f() }}{{ <c /> }}{% include \"none\" %}\n"
      "  |                                               ^^^^^^\n"
      "\n"
      "error: Block `extra` is not defined in any parent template\n"
      " --> c.html:1:32\n"
      "  |\n"
      "1 | {% extends \"a.html\" %}{% block extra %}{{ super() }}{% endblock %}\n"
      "  |                                ^^^^^";
  // The templates go in as c, b, a, the reverse of the expected order. The `super()` in c.html
  // yields no unknown-function report, although the builtin functions are just `range` and
  // `throw`.
  EXPECT_EQ(finalize({{"c.html", "{% extends \"a.html\" %}{% block extra %}{{ super() }}"
                                 "{% endblock %}"},
                      {"b.html", "{{ 1 is odd2 }}{{ f() }}{{ <c /> }}{% include \"none\" %}"},
                      {"a.html", "{{ x | nope }}{{ y | nope }}"}}),
            expected);
}

TEST(Finalize, NameProblemsKeepTheirReportsInOrder) {
  Vexa engine = create_engine();
  for (const auto &[name, source] :
       testing::Sources{{"b.html", "{{ 1 is odd2 }}"}, {"a.html", "{{ x }}{{ x | upcase }}"}})
    add_template(engine, *compile_template(name, source, std::nullopt, engine.delimiters));
  auto finalized = finalize_templates(engine);
  ASSERT_FALSE(finalized);
  const auto *joined = std::get_if<errors::Msg>(&finalized.error().kind);
  // The checks that stop the test guard the accesses below: the pointer is null for another kind
  // of error, and the reports are indexed.
  ASSERT_NE(joined, nullptr);
  ASSERT_EQ(joined->reports.size(), 2u);
  const ReportError &first = joined->reports[0];
  EXPECT_EQ(first.message, "Unknown filter `upcase`");
  EXPECT_EQ(first.filename, "a.html");
  EXPECT_EQ(first.source, "{{ x }}{{ x | upcase }}");
  // The span is a half-open range of offsets into the source: `{{ x }}` takes 7 characters and `{{
  // x | ` another 7, so `upcase` covers 14 up to 20 and substr gets the length 6.
  EXPECT_EQ(first.source.substr(first.span.start, first.span.end - first.span.start), "upcase");
  EXPECT_EQ(joined->reports[1].filename, "b.html");
  EXPECT_EQ(joined->text,
            render_report(joined->reports[0]) + "\n\n" + render_report(joined->reports[1]));
}

TEST(Finalize, SetsChainsSizesAutoescapeAndComponents) {
  Vexa engine = testing::make_engine({
      {"base.html", "{% block b %}{% endblock %}"},
      {"page.xml", "{% extends \"base.html\" %}{% block b %}{% block inner %}{% endblock %}"
                   "{% endblock %}{% component c() %}{% endcomponent %}"},
      {"raw.txt", "{{ super() }}"},
  });
  const Template &page = engine.templates.at("page.xml");
  EXPECT_EQ(page.extends_chain, std::vector<std::string>{"base.html"});
  // The hint adds the sources of the ancestors to the template's own: 120 characters for page.xml
  // and 27 for base.html make 147.
  EXPECT_EQ(page.size_hint, page.source.size() + engine.templates.at("base.html").source.size());
  EXPECT_TRUE(page.autoescape);
  EXPECT_FALSE(engine.templates.at("raw.txt").autoescape);
  EXPECT_EQ(engine.components.at("c").template_name, "page.xml");
  // Counts block names, not depth: `b` and the nested `inner` each have an entry.
  EXPECT_EQ(page.block_lineage.size(), 2u);

  // A failed finalisation changes nothing.
  add_template(engine, *compile_template("bad.txt", "{{ x | nope }}", std::nullopt, {}));
  // bad.txt is already stored when this fails, so the checks below cover both the earlier results
  // and the new, unfinalised entry.
  EXPECT_FALSE(finalize_templates(engine));
  EXPECT_EQ(engine.templates.at("page.xml").extends_chain.size(), 1u);
  EXPECT_TRUE(engine.templates.at("bad.txt").extends_chain.empty());
  EXPECT_EQ(engine.components.size(), 1u);
}

} // namespace
} // namespace vexa
