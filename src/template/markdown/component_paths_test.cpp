/*
 * Renders authored Markdown through the margin-footnote path and compares the HTML of whole
 * contents, with the stress on neighbouring components that have nothing between them. A helper
 * plans the components, plans the notes over the text that planning left, then calls the renderer
 * with both plans. Failures come back as plain text, so a case that breaks at some stage shows
 * that stage in the comparison. Expected strings are put together with the margin-footnote
 * writer's own functions, so the cases check where pieces land rather than the exact markup of
 * markers, toggles and notes.
 */
#include "src/template/markdown/component_paths.h"

#include "src/markdown/margin_footnotes/render.h"
#include "src/markdown/testing/fake_scope.h"
#include "src/markdown/testing/parse.h"
#include "vexa/include/testing/render_fixture.h"

#include <gtest/gtest.h>

namespace zarvo::templates {
namespace {

using markdown::ComponentPlan;

// `note` writes markup before its body, `bare` writes the body alone.
constexpr const char *splice_components =
    "{% component note() %}<aside>{{ body }}</aside>{% endcomponent %}"
    "{% component bare() %}{{ body }}{% endcomponent %}";

// Built on the first call and kept for the whole run, because the content under test holds a
// pointer to it. The same features serve the note planning and the rendering, so both read the
// text with footnotes switched on.
const markdown::MarkdownRenderSettings &footnote_settings() {
  static const markdown::MarkdownRenderSettings settings = [] {
    config::MarkdownConfig config;
    config.extensions = {config::MarkdownExtension::footnotes};
    return markdown::MarkdownRenderSettings{markdown::features_of(config), nullptr};
  }();
  return settings;
}

// A content's components and margin footnotes rendered as a page task
// renders them; errors come back as their text.
std::string render_margin_content(std::string_view authored) {
  // The engine, the callable names and the asset scope are the same for all cases, so they are
  // built once; the content only points at them.
  static const vexa::Vexa engine = vexa::testing::make_engine({{"c.html", splice_components}});
  static const std::set<std::string, std::less<>> callable{"note", "bare"};
  static const markdown::testing::FakeScope assets = [] {
    markdown::testing::FakeScope scope;
    scope.image("img/light.png", std::nullopt).image("img/dark.png", std::nullopt);
    return scope;
  }();
  const vexa::Context context;
  auto plan = markdown::testing::plan_components(authored);
  // Two checks for two levels: planning itself can fail, or it can succeed and hold no plan. Both
  // must pass before the double dereference below.
  if (!plan || !*plan) {
    return "no component plan";
  }
  // The content's text and plan both refer into this object, so `plan` has to stay alive until
  // rendering is done.
  const ComponentPlan &planned = **plan;
  const ComponentContent content{.text = planned.text,
                                 .settings = &footnote_settings(),
                                 .passes = {.asset_scope = &assets,
                                            .page_scope = nullptr,
                                            .heading_fragments = std::nullopt,
                                            .scroll_message = std::nullopt,
                                            .markers = {}},
                                 .plan = &planned,
                                 .engine = {&engine, &callable},
                                 .context = &context};
  // As the site model plans it again: over the text with the fences blanked.
  auto notes = markdown::plan_margin_footnotes(
      "a.md", planned.text,
      markdown::collect_markdown_events(planned.text, footnote_settings().features), "body", "m");
  if (!notes) {
    return "margin plan: " + notes.error().message;
  }
  // Indexed by note number less one. The cases define a single note, so "Note 1" is the text they
  // show.
  const std::vector<std::string> messages{"Note 1", "Note 2"};
  auto html = render_margin_components(content, *notes, messages);
  if (!html) {
    // A Markdown error keeps its text; a component failure becomes one fixed string, since no case
    // here expects one.
    if (const auto *error = std::get_if<markdown::MarkdownError>(&html.error())) {
      return markdown::error_text(*error);
    }
    return "component failed";
  }
  return *html;
}

// The expected HTML of a block with one note reference: the block, its toggle and the note's body
// inside one wrapper. The toggle text must match the messages passed to the renderer, so number 1
// gives "Note 1".
std::string annotated(std::string_view block, int number, int ordinal, std::string_view body) {
  std::string out = "<div class=\"zarvo-annotated-block\">";
  out += block;
  markdown::write_margin_footnote_toggle(out, ordinal, "Note " + std::to_string(number));
  markdown::write_margin_footnote_note(out, number, ordinal, body);
  return out + "</div>";
}

// `number` tells which note is meant and `ordinal` which reference it is. Two references to one
// note are therefore (1, 1) and (1, 2), as in the case with a note in each body.
std::string marker(int number, int ordinal) {
  std::string out;
  markdown::write_margin_footnote_marker(out, number, ordinal);
  return out;
}

// Left without its closing fence, so that a case can add a caption line before it closes the
// block.
constexpr std::string_view picture_block = ":::picture\nalt = 'Logo'\nlight = "
                                           "'asset:img/light.png'\ndark = 'asset:img/dark.png'\n";
// The dark image goes into the `source` for the dark colour scheme, and the light one is the `img`
// fallback.
constexpr std::string_view picture_html =
    "<picture><source media=\"(prefers-color-scheme: dark)\" srcset=\"/site/img/dark.png\"><img "
    "src=\"/site/img/light.png\" alt=\"Logo\"></picture>\n";

// A component's output must land where its body stood, also when the next component follows at
// once or has a body without plain text. If two bodies were run together or swapped, the `aside`
// elements would hold the wrong content or stand in the wrong order.
TEST(MarginComponentPath, ComponentsWithNoEventBetweenThemRenderInPlace) {
  // Shared start of the cases that open with "Lead.[^a]": one annotated paragraph, with the
  // definition's text moved in as the note body.
  const std::string lead = annotated("<p>Lead." + marker(1, 1) + "</p>\n", 1, 1, "<p>A.</p>\n");
  const std::string picture = "\n" + std::string(picture_block) + ":::\n";
  // The caption makes the same picture come out inside a `figure` with a `figcaption`.
  const std::string captioned = "\n" + std::string(picture_block) + "caption = 'Cap'\n:::\n";
  const struct {
    std::string_view name;
    std::string markdown;
    std::string expected;
  } cases[] = {
      {"the second writes markup before its body",
       "Lead.[^a]\n\n:::component[bare]\nFirst.\n:::\n\n:::component[note]\nSecond.\n:::\n\n"
       "[^a]: A.\n",
       lead + "<p>First.</p>\n<aside><p>Second.</p>\n</aside>"},
      {"the second's body is only a picture",
       "Lead.[^a]\n\n:::component[note]\nFirst.\n:::\n\n::::component[note]\n" + picture +
           "::::\n\n[^a]: A.\n",
       lead + "<aside><p>First.</p>\n</aside><aside>" + std::string(picture_html) + "</aside>"},
      {"three in a row, the middle one only a captioned picture",
       "Lead.[^a]\n\n:::component[bare]\nFirst.\n:::\n\n::::component[note]\n" + captioned +
           "::::\n\n:::component[note]\nThird.\n:::\n\n[^a]: A.\n",
       lead + "<p>First.</p>\n<aside><figure>\n" + std::string(picture_html) +
           "<figcaption>Cap</figcaption>\n</figure>\n</aside><aside><p>Third.</p>\n</aside>"},
      {"only a footnote definition between them",
       "Lead.[^a]\n\n:::component[bare]\nFirst.\n:::\n\n[^a]: A.\n\n:::component[note]\nSecond.\n"
       ":::\n",
       lead + "<p>First.</p>\n<aside><p>Second.</p>\n</aside>"},
      {"a note in each body",
       ":::component[note]\nFirst.[^a]\n:::\n\n:::component[note]\nSecond.[^a]\n:::\n\n[^a]: A.\n",
       "<aside>" + annotated("<p>First." + marker(1, 1) + "</p>\n", 1, 1, "<p>A.</p>\n") +
           "</aside><aside>" +
           annotated("<p>Second." + marker(1, 2) + "</p>\n", 1, 2, "<p>A.</p>\n") + "</aside>"},
      {"a note after the last body",
       "::::component[note]\n" + picture + "::::\n\nAfter.[^a]\n\n[^a]: A.\n",
       "<aside>" + std::string(picture_html) + "</aside>" +
           annotated("<p>After." + marker(1, 1) + "</p>\n", 1, 1, "<p>A.</p>\n")},
      {"no notes in the content at all",
       ":::component[note]\nFirst.\n:::\n\n::::component[note]\n" + picture + "::::\n",
       "<aside><p>First.</p>\n</aside><aside>" + std::string(picture_html) + "</aside>"},
      {"a list, then a heading",
       "Lead.\n\n:::component[note]\n- item\n:::\n\n:::component[note]\n# Head\n:::\n",
       "<p>Lead.</p>\n<aside><ul>\n<li>item</li>\n</ul>\n</aside><aside><h1>Head</h1>\n</aside>"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(render_margin_content(c.markdown), c.expected) << c.name;
  }
}

} // namespace
} // namespace zarvo::templates
