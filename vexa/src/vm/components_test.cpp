/*
 * Tests component calls end to end: argument binding and its messages, isolation from the caller,
 * autoescape, depth limits, error notes and rendering by name. Engines are built from in-memory
 * sources, and most checks compare rendered text, in which a failure appears as `error: ` and its
 * message. Tests that need the error itself call render_template or render_component and inspect
 * the result. The binding tables go through run_calls, which builds a new engine for each row so
 * that rows cannot affect each other.
 */
#include "vexa/include/testing/render_fixture.h"

#include "vexa/include/vm/render.h"
#include "vexa/src/vm/components.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

using testing::context_of;
using testing::make_engine;
using testing::render;

// One required and one defaulted parameter, both typed, let a single definition reach the missing,
// default and wrong-type paths.
constexpr const char *heading = "{% component heading(title: string, level: integer = 1) %}"
                                "<h{{ level }}>{{ title }}</h{{ level }}>{% endcomponent %}";

// `call` is template source placed after the definitions. `expected` is the whole output, or
// `error: ` and the message when the render should fail.
struct Case {
  const char *call;
  const char *expected;
};

// Each call is rendered in a template beside the `heading` definition.
void run_calls(std::initializer_list<Case> cases, const char *definitions = heading,
               const char *context = "{}") {
  for (const Case &c : cases) {
    // The `.html` name turns autoescaping on, which is why quotes in the expected texts appear as
    // `&quot;`.
    const Vexa engine = make_engine({{"t.html", std::string(definitions) + c.call}});
    EXPECT_EQ(render(engine, "t.html", context_of(context)), c.expected) << c.call;
  }
}

// The `zz`, `aa` row passes its names out of order to show that the message sorts them. The
// `level="2"` row shows that a string is not converted to an integer.
TEST(ComponentBinding, NamesTypesAndDefaults) {
  run_calls({
      {R"({{ <heading title="x" /> }})", "<h1>x</h1>"},
      {R"({{ <heading title="x" level={2} /> }})", "<h2>x</h2>"},
      {R"({{ <heading titel="x" /> }})",
       "error: Unknown argument(s) `titel` in component call. Possible argument(s) are: `level`, "
       "`title`"},
      {R"({{ <heading zz="a" aa="b" title="x" /> }})",
       "error: Unknown argument(s) `aa`, `zz` in component call. Possible argument(s) are: "
       "`level`, `title`"},
      {R"({{ <heading title="x" level="2" /> }})",
       "error: Component argument `level` (type: `string`) does not match expected type: "
       "`integer`"},
      {R"({{ <heading /> }})", "error: Argument `title` (type: `string`) missing."},
  });
}

// The first table renders with `page` set to `home`, so `crumb` can take it implicitly. A `page`
// set to none still counts as found and prints as nothing. `box` accepts both 1.5 and 2 as
// `number`: the row with 2 gets past binding and fails later, on the missing `body`.
TEST(ComponentBinding, ImplicitRestAndBody) {
  const char *definitions =
      "{% component crumb(@page, @depth: integer = 0) %}{{ page }}/{{ depth }}{% endcomponent %}"
      "{% component any(x) %}{{ x }}{% endcomponent %}"
      "{% component bare() %}-{% endcomponent %}"
      "{% component wrap(...rest) %}{{ rest }}{{ body is defined }}{% endcomponent %}"
      "{% component box(n: number) %}[{{ body }}]{% endcomponent %}";
  run_calls(
      {
          {"{{ <crumb /> }}", "home/0"},
          {"{{ <crumb page=\"given\" /> }}", "given/0"},
          {"{% set page = none %}{{ <crumb /> }}", "/0"},
          {"{{ <any /> }}", "error: Argument `x` missing."},
          {"{{ <bare a={1} /> }}", "error: Unknown argument(s) `a` in component call."},
          {"{{ <wrap /> }}", "{}false"},
          {"{{ <wrap b={2} a={1} /> }}", "{&quot;a&quot;: 1, &quot;b&quot;: 2}false"},
          {"{% <wrap> %}x{% </wrap> %}", "{}true"},
          {"{% <box n={1.5}> %}<i>{{ '<' }}</i>{% </box> %}", "[<i>&lt;</i>]"},
          {"{{ <box n={2} /> }}", "error: Variable `body` is not defined. Available variables: n"},
          {"{{ <box n=\"2\" /> }}",
           "error: Component argument `n` (type: `string`) does not match expected type: "
           "`number`"},
      },
      definitions, R"({"page": "home"})");
  // Rendered with an empty context, so `page` has no passed value, no inherited one and no
  // default.
  run_calls({{"{{ <crumb /> }}",
              "error: Implicit argument `page` not found in context or passed directly."}},
            definitions);
  // The inherited none is type-checked and fails, although `depth` has a default of 0.
  run_calls({{"{% set depth = none %}{{ <crumb page=\"p\" /> }}",
              "error: Component argument `depth` (type: `none`) does not match expected type: "
              "`integer`"}},
            definitions);
}

// Isolation works both ways: the component does not see `hidden`, and its own `v` leaves the
// caller's at 0. The same call is repeated inside a set block and under a filter, giving
// `[(false)]` and `FALSE`.
TEST(Components, RunIsolatedFromTheCaller) {
  const Vexa engine = make_engine({
      {"t.html", "{% component c() %}{{ hidden is defined }}{% set v = 1 %}{% endcomponent %}"
                 "{% set hidden = 1 %}{% set v = 0 %}{{ <c /> }}{{ v }}"
                 "{% set cap %}({{ <c /> }}){% endset %}[{{ cap }}]{{ <c /> | upper }}"},
  });
  EXPECT_EQ(render(engine, "t.html"), "false0[(false)]FALSE");
}

// Implicit arguments search the outer component's own arguments first.
TEST(Components, ImplicitArgumentsFollowTheCallers) {
  // Both calls of `inner` pass no argument. Through `outer` the calling state holds `page` as
  // `outer`; called directly, the value comes from the render context.
  const Vexa engine = make_engine({
      {"t.txt", "{% component inner(@page) %}{{ page }}{% endcomponent %}"
                "{% component outer(page) %}{{ <inner /> }}{% endcomponent %}"
                "{{ <outer page=\"outer\" /> }}{{ <inner /> }}"},
  });
  EXPECT_EQ(render(engine, "t.txt", context_of(R"({"page": "render"})")), "outerrender");
}

TEST(Components, AutoescapeFollowsTheCallingRun) {
  // `e` is defined in an `.html` file, yet `page.txt` prints a bare `<`. On `page.html` the stored
  // result prints as `&lt;` and not `&amp;lt;`, so captured output is not escaped a second time.
  const Vexa engine = make_engine({
      {"lib.html", "{% component e() %}{{ '<' }}{% endcomponent %}"},
      {"page.txt", "{{ <e /> }}"},
      {"page.html", "{{ <e /> }}{% set v = <e /> %}{{ v }}"},
  });
  EXPECT_EQ(render(engine, "page.txt"), "<");
  EXPECT_EQ(render(engine, "page.html"), "&lt;&lt;");
  // Rendered by name, without a calling template, the output comes out escaped.
  auto rendered = render_component(engine, "e", {}, {}, "");
  ASSERT_TRUE(rendered);
  EXPECT_EQ(*rendered, "&lt;");
}

TEST(Components, TwentyLevelsNestAndTheTwentyFirstFails) {
  // `r` with n runs n + 1 levels, counting down to 0. So 19 uses twenty levels and prints
  // `bottom`, while 20 asks for a twenty-first.
  const char *recursive = "{% component r(n: integer) %}{% if n > 0 %}{{ <r n={n - 1} /> }}"
                          "{% else %}bottom{% endif %}{% endcomponent %}";
  const Vexa engine = make_engine({
      {"lib.txt", recursive},
      {"ok.txt", "{{ <r n={19} /> }}"},
      {"deep.txt", "{% include \"deeper.txt\" %}"},
      {"deeper.txt", "{{ <r n={20} /> }}"},
  });
  EXPECT_EQ(render(engine, "ok.txt"), "bottom");
  auto rendered = render_template(engine, "deep.txt", {});
  ASSERT_FALSE(rendered);
  // A Msg error: it crosses every component call without notes.
  EXPECT_EQ(rendered.error().display(), "Maximum render recursion depth for components exceeded.");
}

// Only component runs count towards their depth: 44 includes around the
// call leave all twenty levels to the components. An include made inside a
// component goes on counting the includes around the call.
TEST(Components, IncludesDoNotCountTowardsTheDepth) {
  // Template `i{k}` includes `i{k+1}`, and the last one holds the call. Starting k places before
  // the end therefore puts k includes around the call, whatever the limit is.
  const int last = static_cast<int>(max_include_depth);
  testing::Sources sources = {
      {"lib.txt", "{% component r(n: integer) %}{% if n > 0 %}{{ <r n={n - 1} /> }}"
                  "{% else %}{% include \"leaf.txt\" %}{% endif %}{% endcomponent %}"},
      {"leaf.txt", "bottom"},
  };
  for (int i = 0; i < last; ++i)
    sources.emplace_back("i" + std::to_string(i) + ".txt",
                         "{% include \"i" + std::to_string(i + 1) + ".txt\" %}");
  sources.emplace_back("i" + std::to_string(last) + ".txt", "{{ <r n={19} /> }}");
  const Vexa engine = make_engine(sources);
  EXPECT_EQ(render(engine, "i" + std::to_string(last - 44) + ".txt"), "bottom");
  // From `i0` the chain alone makes `last` includes, as many as the limit. The `leaf.txt` include
  // inside the innermost component is one more and fails.
  EXPECT_EQ(render(engine, "i0.txt"),
            "error: Maximum render recursion depth for includes exceeded.");
}

TEST(Components, ErrorsNoteTheComponentCallThenTheInclude) {
  const Vexa engine = make_engine({
      {"page.txt", "{% include \"part.txt\" %}"},
      {"part.txt", "{% component bad() %}{{ 1 + [] }}{% endcomponent %}{{ <bad /> }}"},
  });
  auto rendered = render_template(engine, "page.txt", {});
  ASSERT_FALSE(rendered);
  const ReportError *report = rendered.error().report();
  // Asserted, not just expected, because the checks below dereference the pointer and index the
  // notes.
  ASSERT_NE(report, nullptr);
  ASSERT_EQ(report->notes.size(), 2u);
  EXPECT_EQ(report->notes[0].filename, "part.txt");
  // The span should start at the `<` of the call, so the expected offset is the length of the text
  // before it.
  EXPECT_EQ(report->notes[0].span.start,
            std::string_view("{% component bad() %}{{ 1 + [] }}{% endcomponent %}{{ ").size());
  EXPECT_EQ(report->notes[1].filename, "page.txt");
}

// `kind` is passed and replaces its default, while `lang` is found in the context as an implicit
// argument. The body appears unescaped although the template is `.html`.
TEST(RenderComponent, ByNameWithBodyAndContext) {
  const Vexa engine = make_engine({
      {"lib.html", "{% component note(@lang, kind: string = \"info\") %}<{{ kind }}:{{ lang }}>"
                   "{{ body }}{% endcomponent %}"},
  });
  const Context context = context_of(R"({"lang": "en"})");
  auto rendered =
      render_component(engine, "note", context_of(R"({"kind": "warn"})"), context, "<p>md</p>");
  ASSERT_TRUE(rendered);
  EXPECT_EQ(*rendered, "<warn:en><p>md</p>");
  auto missing = render_component(engine, "nope", {}, context, "");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().display(), "Component 'nope' not found");
  // A binding failure reaches the caller as a Msg error that carries the binder's text.
  auto unknown = render_component(engine, "note", context_of(R"({"x": 1})"), context, "");
  ASSERT_FALSE(unknown);
  EXPECT_TRUE(unknown.error().is<errors::Msg>());
  EXPECT_TRUE(unknown.error().display().starts_with("Unknown argument(s) `x`"));
}

} // namespace
} // namespace vexa
