/*
 * Compiles single templates without a registry and inspects the record: its fields, the
 * disassembled instructions and the recorded uses of names. Fields that depend on other templates,
 * such as the extends chain and block lineage, must still be empty at this stage. Further tests
 * cover the error report and stack use on very long elif chains.
 */
#include "vexa/src/template/template.h"

#include "vexa/src/parsing/ast_dump.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

// Uses EXPECT because the fatal ASSERT macros cannot be used in a function that returns a value;
// after a failed compile the caller goes on with an empty Template.
Template compile(std::string_view name, std::string_view source) {
  auto compiled = compile_template(name, source, std::nullopt, Delimiters{});
  EXPECT_TRUE(compiled) << (compiled ? "" : compiled.error().display());
  return compiled ? std::move(*compiled) : Template{};
}

TEST(CompileTemplate, FreshRecord) {
  const std::string source =
      "{% extends \"base.html\" %}{% block b %}{{ x }}\xC3\xA9{% endblock %}";
  const Template tpl = compile("page.html", source);
  EXPECT_EQ(tpl.name, "page.html");
  EXPECT_EQ(tpl.source, source);
  EXPECT_EQ(tpl.parent, "base.html");
  EXPECT_FALSE(tpl.path);
  EXPECT_TRUE(tpl.autoescape);
  // Before finalisation the hint covers just this source, with nothing added for the parent.
  EXPECT_EQ(tpl.size_hint, source.size());
  EXPECT_TRUE(tpl.extends_chain.empty());
  EXPECT_TRUE(tpl.block_lineage.empty());
  // The template's own chunk only refers to the block; the body's instructions are in a separate
  // chunk under `blocks`.
  EXPECT_EQ(disassemble(tpl.chunk), "0 RenderBlock b\n");
  // Block chunks are finished and named after the template.
  ASSERT_EQ(tpl.blocks.count("b"), 1u);
  EXPECT_EQ(disassemble(*tpl.blocks.at("b")), "0 WritePath [x]\n1 WriteText \xC3\xA9\n");
  EXPECT_EQ(tpl.blocks.at("b")->name, "page.html");
  EXPECT_EQ(tpl.read_variables, std::set<std::string>{"x"});
}

TEST(CompileTemplate, ComponentsMergeTheirUses) {
  const Template tpl = compile("t", "{% component one(a) %}{{ a | f }}{{ z }}{% endcomponent %}"
                                    "{{ y | f }}"
                                    "{% component two() %}{{ 1 | f }}{{ <one a=\"x\" /> }}"
                                    "{% endcomponent %}");
  ASSERT_EQ(tpl.filter_uses.count("f"), 1u);
  const std::vector<Span> &spans = tpl.filter_uses.at("f");
  // Offsets follow from the source: the first component's opening tag is 22 long, so its `f` is at
  // 22 + 7 = 29. That component ends at 58, which puts the template's own `f` at 65, and the one
  // in `two` is at 97.
  ASSERT_EQ(spans.size(), 3u);
  // The template's own use first, then the components' in source order.
  EXPECT_EQ(spans[0].start, 65u);
  EXPECT_EQ(spans[1].start, 29u);
  EXPECT_LT(spans[1].start, spans[2].start);
  EXPECT_EQ(tpl.component_uses.count("one"), 1u);
  // Component bodies add nothing to the template's read variables.
  EXPECT_EQ(tpl.read_variables, std::set<std::string>{"y"});

  ASSERT_EQ(tpl.components.size(), 2u);
  const TemplateComponent &one = tpl.components.at("one");
  EXPECT_EQ(one.chunk.name, "t");
  // The number after BuildMap is the count of pairs: 0 for a filter without arguments, and 1
  // below, where the constants "a" and "x" form the component's single attribute.
  EXPECT_EQ(disassemble(one.chunk),
            "0 LoadName a\n1 BuildMap 0\n2 ApplyFilter f\n3 WriteTop\n4 WritePath [z]\n");
  // The definition keeps its body nodes.
  EXPECT_EQ(parsing::dump(one.definition.body), "[(emit (| f a)) (emit z)]");
  EXPECT_EQ(disassemble(tpl.components.at("two").chunk),
            "0 LoadConst 1\n1 BuildMap 0\n2 ApplyFilter f\n3 WriteTop\n4 LoadConst \"a\"\n"
            "5 LoadConst \"x\"\n6 BuildMap 1\n7 WriteComponent one\n");
}

TEST(CompileTemplate, FailureNamesTheTemplate) {
  // The second line is six characters long, so the error at the end of input is reported at column
  // 7, one past the last character, and the caret stands there.
  auto failed = compile_template("pages/a.html", "x\n{{ 1 +", std::nullopt, Delimiters{});
  ASSERT_FALSE(failed);
  const ReportError *report = failed.error().report();
  ASSERT_NE(report, nullptr);
  EXPECT_TRUE(failed.error().is<errors::SyntaxError>());
  EXPECT_EQ(report->filename, "pages/a.html");
  EXPECT_EQ(report->source, "x\n{{ 1 +");
  EXPECT_EQ(failed.error().display(), "error: Unexpected end of input\n"
                                      " --> pages/a.html:2:7\n"
                                      "  |\n"
                                      "2 | {{ 1 +\n"
                                      "  |       ^");
}

TEST(CompileTemplate, DeepElifChainsDoNotRecurse) {
  // Each elif nests one If in the tree; parsing, compiling and dropping the
  // chain must not take stack per branch.
  std::string source = "{% if a %}0";
  // Starting at 1 gives 99,999 elifs, which together with the opening if make 100,000 branches.
  for (int i = 1; i < 100000; ++i)
    source += "{% elif a %}" + std::to_string(i);
  source += "{% endif %}";
  const Template tpl = compile("t", source);
  // Four instructions per branch less one, 399,999 in total, so a dropped or doubled branch would
  // show.
  EXPECT_EQ(tpl.chunk.instructions.size(), 4u * 100000 - 1);
}

} // namespace
} // namespace vexa
