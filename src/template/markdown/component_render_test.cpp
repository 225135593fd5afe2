/*
 * Checks the component renderer against small templates that each keep or break one rule, and the
 * splice step against a plan whose second component fails. The renderer's results are reduced to
 * one string per case, so that HTML, a broken rule and an engine error can sit in the same table.
 * The splice test then follows one state through a success, a failure and a body beyond the plan,
 * and looks at what has changed after the first two.
 */
#include "src/template/markdown/component_render.h"

#include "vexa/include/testing/render_fixture.h"

#include <gtest/gtest.h>

namespace zarvo::templates {
namespace {

using markdown::ComponentArguments;
using markdown::MarkdownError;
using markdown::PlannedComponent;

// `twice`, `drop` and `changed` break the rule that the body comes out once and unchanged. `fold`
// and `loose` differ only in the declared value, and `crumb` takes an implicit `page` that
// Markdown must not set.
constexpr const char *components =
    "{% component note(kind: string = 'tip') %}<div class=\"{{ kind }}\">{{ body }}</div>"
    "{% endcomponent %}"
    "{% component twice() %}{{ body }}{{ body }}{% endcomponent %}"
    "{% component drop() %}-{% endcomponent %}"
    "{% component changed() %}{{ body | replace(from='Body', to='Text') }}{% endcomponent %}"
    "{% component fold() { \"zarvo.body_may_hide\": true } %}{{ body }}{% endcomponent %}"
    "{% component loose() { \"zarvo.body_may_hide\": false } %}{{ body }}{% endcomponent %}"
    "{% component crumb(@page) %}{{ page }}{{ body }}{% endcomponent %}"
    "{% component private() %}{{ body }}{% endcomponent %}";

// Fills the record by position, so the order here must follow the fields of `PlannedComponent`.
// The source positions stay zero because the renderer does not read them.
PlannedComponent planned(std::string name, ComponentArguments arguments = {},
                         bool heading = false) {
  return {std::move(name), 0, 0, {}, {}, std::move(arguments), heading};
}

// Takes one body through accepted calls, refused calls and calls that the engine itself rejects.
// The last two cases are of that third kind: a number for a string parameter, and an argument the
// component does not declare.
TEST(RenderMarkdownComponent, ChecksTheComponentAndItsBody) {
  const vexa::Vexa engine = vexa::testing::make_engine({{"c.html", components}});
  // `private` is defined but left out, and `ghost` is listed but not defined, so the two refusals
  // can be told apart.
  const std::set<std::string, std::less<>> callable{"note", "twice", "drop",  "changed",
                                                    "fold", "loose", "crumb", "ghost"};
  // Supplies the implicit `page` of `crumb`, which is why its expected output starts with "P".
  const vexa::Context context{{"page", vexa::Value::from_string("P")}};
  // The leading space and the final newline would show any trimming of the body.
  const std::string body = " <p>Body</p>\n";
  const struct {
    PlannedComponent component;
    std::string expected;
  } cases[] = {
      {planned("note", {{"kind", std::string("warn")}}),
       "<div class=\"warn\"> <p>Body</p>\n</div>"},
      {planned("note"), "<div class=\"tip\"> <p>Body</p>\n</div>"},
      {planned("crumb"), "P <p>Body</p>\n"},
      {planned("fold"), " <p>Body</p>\n"},
      {planned("twice"), "error: the component must preserve its Markdown body exactly once"},
      {planned("drop"), "error: the component must preserve its Markdown body exactly once"},
      {planned("changed"), "error: the component changed its rendered Markdown body"},
      {planned("private"),
       "error: component private is not available to Markdown content; root Markdown can call "
       "root components and manifest-declared public kit components"},
      {planned("ghost"), "error: component ghost is not defined"},
      {planned("fold", {}, true),
       "error: component fold may hide its body, which cannot contain Markdown headings"},
      {planned("loose"),
       "error: component loose must declare zarvo.body_may_hide = true when it may hide its body"},
      {planned("note", {{"body", std::string("x")}}),
       "error: component arguments cannot override the body or an implicit component value"},
      {planned("crumb", {{"page", std::string("x")}}),
       "error: component arguments cannot override the body or an implicit component value"},
      {planned("note", {{"kind", std::uint64_t{3}}}), "engine error"},
      {planned("note", {{"colour", std::string("x")}}), "engine error"},
  };
  for (const auto &c : cases) {
    auto html = render_markdown_component({&engine, &callable}, c.component, body, context);
    // The text of a refusal is compared in full, while an engine failure is reduced to a fixed
    // string, so these cases do not depend on the engine's wording.
    std::string got;
    if (html) {
      got = *html;
    } else if (const auto *message = std::get_if<std::string>(&html.error())) {
      got = "error: " + *message;
    } else {
      got = "engine error";
    }
    EXPECT_EQ(got, c.expected) << c.component.name;
  }
}

// The body holds a comment shaped like an opening marker. It has to come out untouched, which
// fails if the renderer takes it for its own marker and strips or splits there.
TEST(RenderMarkdownComponent, MarkersAvoidCommentsInTheBody) {
  const vexa::Vexa engine = vexa::testing::make_engine({{"c.html", components}});
  const std::set<std::string, std::less<>> callable{"note"};
  const std::string body = "<!--zarvo-component-body-open-0--><p>x</p>";
  auto html = render_markdown_component({&engine, &callable}, planned("note"), body, {});
  ASSERT_TRUE(html);
  EXPECT_EQ(*html, "<div class=\"tip\">" + body + "</div>");
}

// One state is used throughout, since each step depends on what the one before left behind.
TEST(RenderNextPlannedComponent, AppendsInPlanOrderAndStopsAtTheFirstFailure) {
  const vexa::Vexa engine = vexa::testing::make_engine({{"c.html", components}});
  const std::set<std::string, std::less<>> callable{"note", "drop"};
  const vexa::Context context;
  const std::vector<PlannedComponent> plan{planned("note"), planned("drop"), planned("note")};
  // The output already holds text, so the test also shows that a component is appended and does
  // not replace what was written.
  ComponentSpliceState state{plan, "<p>a</p>", "B", {&engine, &callable}, &context, 0, true};
  ASSERT_TRUE(render_next_planned_component(state));
  EXPECT_EQ(state.output, "<p>a</p><div class=\"tip\">B</div>");
  EXPECT_EQ(state.next, 1u);
  EXPECT_FALSE(state.in_body);
  // The first call emptied the pending body, so the next component needs a new one.
  state.pending_body = "C";
  auto failed = render_next_planned_component(state);
  ASSERT_FALSE(failed);
  ASSERT_TRUE(std::holds_alternative<ComponentFailure>(failed.error()));
  EXPECT_EQ(std::get<ComponentFailure>(failed.error()).component.name, "drop");
  // The position still points at `drop` and the output is unchanged, so the failed component has
  // left nothing half written.
  EXPECT_EQ(state.next, 1u);
  EXPECT_EQ(state.output, "<p>a</p><div class=\"tip\">B</div>");
  // The plan has three entries, so position 3 is the first one past its end.
  state.next = 3;
  auto beyond = render_next_planned_component(state);
  ASSERT_FALSE(beyond);
  EXPECT_EQ(error_text(std::get<MarkdownError>(beyond.error())),
            "could not render margin footnotes: the planned component body has no matching "
            "component call");
}

} // namespace
} // namespace zarvo::templates
