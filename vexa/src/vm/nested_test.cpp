#include "vexa/include/testing/render_fixture.h"

#include "vexa/include/vm/render.h"
#include "vexa/src/vm/state.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

using testing::context_of;
using testing::make_engine;
using testing::render;

const testing::Sources three_levels = {
    {"base.html", "<{% block b %}base{% endblock %}>"},
    {"mid.html", "{% extends \"base.html\" %}{% block b %}mid({{ super() }}){% endblock %}"},
    {"leaf.html", "{% extends \"mid.html\" %}{% block b %}leaf({{ super() }}){% endblock %}"},
    {"top.html", "{% block b %}{{ super() }}{% endblock %}"},
    {"outside.html", "{{ super() }}"},
    {"captured.html",
     "{% extends \"base.html\" %}{% block b %}{% set c %}[{{ super() }}]{% endset %}{{ c }}"
     "{% endblock %}"},
    {"frame.html", "{% block a %}A{% block b %}B{% endblock %}{% endblock %}"},
    {"framed.html", "{% extends \"frame.html\" %}{% block a %}[{{ super() }}]{% endblock %}"
                    "{% block b %}b{% endblock %}"},
};

TEST(Blocks, SuperReachesEveryLevel) {
  const Vexa engine = make_engine(three_levels);
  EXPECT_EQ(render(engine, "leaf.html"), "<leaf(mid(base))>");
  EXPECT_EQ(render(engine, "mid.html"), "<mid(base)>");
  EXPECT_EQ(render(engine, "top.html"), "error: Tried to use super() in the top level block");
  EXPECT_EQ(render(engine, "outside.html"), "error: super() called outside of a block");
  EXPECT_EQ(render(engine, "captured.html"), "<[base]>");
  // A block that the parent's body renders writes into what super() gives.
  EXPECT_EQ(render(engine, "framed.html"), "[Ab]");
}

TEST(Blocks, BodiesShareTheRunningState) {
  const Vexa engine = make_engine({
      {"base.txt", "{% set v = 1 %}{% block item %}{% endblock %} {{ seen }}"},
      {"child.txt", "{% extends \"base.txt\" %}{% block item %}{{ v }}{% set seen = 2 %}"
                    "{% endblock %}"},
  });
  EXPECT_EQ(render(engine, "child.txt"), "1 2");
}

// A child's block that renders a parent's block, whose body renders the
// first block again: without a cap the process would run out of stack.
TEST(Blocks, MutuallyRecursiveBlocksEndInAnError) {
  const Vexa engine = make_engine({
      {"base.txt", "{% block a %}{% block b %}{% endblock %}{% endblock %}"},
      {"child.txt", "{% extends \"base.txt\" %}{% block b %}{{ super() }}{% block a %}{{ super() }}"
                    "{% endblock %}{% endblock %}"},
  });
  EXPECT_EQ(render(engine, "child.txt"),
            "error: Maximum render recursion depth for blocks exceeded.");
}

// A lineage as long as its extends chain: every body renders its parent's
// through super(), and a block nested in each body adds one more level of
// blocks. Finalisation bounds both, so rendering sets no cap of its own.
TEST(Blocks, DeepLineagesRenderWhole) {
  for (const int levels : {100, 400}) {
    testing::Sources sources = {{"t0.txt", "{% block b %}0{% endblock %}"}};
    std::string expected = "0";
    for (int i = 1; i < levels; ++i) {
      const std::string parent = "t" + std::to_string(i - 1) + ".txt";
      sources.emplace_back("t" + std::to_string(i) + ".txt",
                           "{% extends \"" + parent + "\" %}{% block b %}{{ super() }}," +
                               std::to_string(i) + "{% endblock %}");
      expected += "," + std::to_string(i);
    }
    const Vexa engine = make_engine(sources);
    EXPECT_EQ(render(engine, "t" + std::to_string(levels - 1) + ".txt"), expected) << levels;

    // Each child nests a new block inside the one its parent opened.
    testing::Sources nested = {{"n0.txt", "{% block b0 %}{% endblock %}"}};
    for (int i = 1; i < levels; ++i)
      nested.emplace_back("n" + std::to_string(i) + ".txt",
                          "{% extends \"n" + std::to_string(i - 1) + ".txt\" %}{% block b" +
                              std::to_string(i - 1) + " %}{{ super() }}<{% block b" +
                              std::to_string(i) + " %}{% endblock %}>{% endblock %}");
    const Vexa nested_engine = make_engine(nested);
    const std::string text = render(nested_engine, "n" + std::to_string(levels - 1) + ".txt");
    EXPECT_EQ(text, std::string(levels - 1, '<') + std::string(levels - 1, '>')) << levels;
  }
}

// A block may render itself again through its parents' bodies, as long as
// the variables it shares end the recursion; one that never ends fails.
TEST(Blocks, RecursionThroughParentsIsBounded) {
  const Vexa engine = make_engine({
      {"base.txt", "{% set n = 3 %}{% block a %}[{% block b %}{% endblock %}]{% endblock %}"},
      {"child.txt", "{% extends \"base.txt\" %}{% block b %}{% set_global n = n - 1 %}"
                    "{% if n > 0 %}{% block a %}{{ n }}{{ super() }}{% endblock %}{% endif %}"
                    "{% endblock %}"},
  });
  EXPECT_EQ(render(engine, "child.txt"), "3[2[1[]]]");
}

TEST(Includes, SeeTheIncludersVariablesButKeepTheirOwn) {
  const Vexa engine = make_engine({
      {"page.html", "{% set v = 'set' %}{% for i in [1] %}{% include \"part.html\" %}{% endfor %}"
                    "[{{ mine is undefined }}]"},
      {"part.html", "{{ v }}/{{ i }}/{{ ctx }}{% set mine = 1 %}"},
      {"capture.html", "{% set c %}({% include \"part.txt\" %}){% endset %}<{{ c | upper }}>"},
      {"part.txt", "x<y"},
      {"raw.txt", "{% include \"escaped.html\" %}|{% include \"part.txt\" %}"},
      {"escaped.html", "{{ '<' }}{% include \"inner.txt\" %}"},
      {"inner.txt", "{{ '<' }}"},
  });
  EXPECT_EQ(render(engine, "page.html", context_of(R"({"ctx": "c"})")), "set/1/c[true]");
  EXPECT_EQ(render(engine, "capture.html"), "<(X<Y)>");
  // An included template is escaped as the including run is.
  EXPECT_EQ(render(engine, "raw.txt"), "<<|x<y");
  EXPECT_EQ(render(engine, "escaped.html"), "&lt;&lt;");
}

TEST(Includes, ErrorsCarryOneNotePerLevel) {
  const Vexa engine = make_engine({
      {"a.txt", "line\n{% include \"b.txt\" %}"},
      {"b.txt", "{% include \"c.txt\" %}"},
      {"c.txt", "{{ 1 < 'x' }}"},
  });
  auto rendered = render_template(engine, "a.txt", {});
  ASSERT_FALSE(rendered);
  const ReportError *report = rendered.error().report();
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->filename, "c.txt");
  ASSERT_EQ(report->notes.size(), 2u);
  EXPECT_EQ(report->notes[0].label, "called from");
  EXPECT_EQ(report->notes[0].filename, "b.txt");
  EXPECT_EQ(report->notes[1].filename, "a.txt");
  EXPECT_EQ(report->notes[1].span.start_line, 2u);
  EXPECT_EQ(rendered.error().display(), "error: Cannot compare `i64` with `string`\n"
                                        " --> c.txt:1:4\n"
                                        "  |\n"
                                        "1 | {{ 1 < 'x' }}\n"
                                        "  |    ^^^^^^^\n"
                                        "\n"
                                        "note: called from b.txt:1:12\n"
                                        "  |\n"
                                        "1 | {% include \"c.txt\" %}\n"
                                        "  |            ^^^^^^^\n"
                                        "\n"
                                        "note: called from a.txt:2:12\n"
                                        "  |\n"
                                        "2 | {% include \"b.txt\" %}\n"
                                        "  |            ^^^^^^^");
}

// Include cycles through inheritance escape the finalisation check: a
// template includes one whose inherited block includes the first again.
TEST(Includes, RecursionThroughBlocksEndsInAnError) {
  const Vexa engine = make_engine({
      {"a.txt", "{% include \"b.txt\" %}"},
      {"b.txt", "{% extends \"c.txt\" %}{% block x %}{{ super() }}{% endblock %}"},
      {"c.txt", "{% block x %}{% include \"a.txt\" %}{% endblock %}"},
      {"d.txt", "{% include \"b.txt\" %}"},
  });
  auto rendered = render_template(engine, "a.txt", {});
  ASSERT_FALSE(rendered);
  EXPECT_EQ(testing::error_text(rendered.error()),
            "error: Maximum render recursion depth for includes exceeded.");
}

// Includes nest up to a fixed depth, beyond any real layout; a chain of
// distinct templates one deeper fails at the include that crosses it.
TEST(Includes, NestToAFixedDepth) {
  const auto chain = [](int length) {
    testing::Sources sources;
    for (int i = 0; i < length; ++i)
      sources.emplace_back("i" + std::to_string(i) + ".txt",
                           "{% include \"i" + std::to_string(i + 1) + ".txt\" %}");
    sources.emplace_back("i" + std::to_string(length) + ".txt", "end");
    return sources;
  };
  EXPECT_EQ(render(make_engine(chain(max_include_depth)), "i0.txt"), "end");
  EXPECT_EQ(render(make_engine(chain(max_include_depth + 1)), "i0.txt"),
            "error: Maximum render recursion depth for includes exceeded.");
}

TEST(Render, MissingTemplates) {
  const Vexa engine = make_engine({{"a.txt", "x"}});
  EXPECT_EQ(render(engine, "b.txt"), "error: Template 'b.txt' not found");
}

TEST(Render, SameInputSameBytes) {
  const Vexa engine = make_engine({{"m.txt", "{% for k, v in m %}{{ k }}={{ v }},{% endfor %}"
                                             "{{ m | keys }}{{ m }}"}});
  const Context context = context_of(R"({"m": {"zeta": 1, "alpha": 2, "mid": 3, 10: 4, 2: 5}})");
  const std::string first = render(engine, "m.txt", context);
  EXPECT_EQ(first, R"(2=5,10=4,alpha=2,mid=3,zeta=1,[2, 10, "alpha", "mid", "zeta"])"
                   R"({2: 5, 10: 4, "alpha": 2, "mid": 3, "zeta": 1})");
  EXPECT_EQ(render(engine, "m.txt", context), first);
}

} // namespace
} // namespace vexa
