/*
 * Renders page tasks against a temporary site and compares the output or the failure headline.
 * Each test starts from a GuideSite, whose constructor puts the page catalogue and the component
 * template in place; its render then writes page.html, builds the environment and runs the task.
 * The environment stays in the fixture, so a test can look at its Markdown states or render
 * another template with it afterwards. Most comparisons go through outcome, which flattens a
 * result or a TemplateError to one string.
 */
#include "src/site/index/testing/numbered_pages.h"
#include "src/template/runtime/render_task.h"

#include "src/markdown/component/plan.h"
#include "src/markdown/testing/parse.h"
#include "src/template/runtime/testing/template_site.h"

#include <gtest/gtest.h>

namespace zarvo::templates {
namespace {

using testing::TemplateSite;

using testing::en;
// Failure texts carry this label after "while rendering", so the expected messages below repeat it
// word for word.
constexpr std::string_view label = "page guide (en) to guide.html";

using testing::page_id;

// A page "guide" whose content "body" feeds its table of contents, whose
// content "aside" holds a block component "note", and whose content
// "notes" is plain.
site::ResolvedPage guide_page() {
  site::ResolvedPage page{.id = page_id("guide")};
  page.title = "Guide";
  page.path =
      std::make_shared<const output::OutputPath>(*output::validate_output_path("guide.html"));
  // Registers a plain Markdown content under one name in three tables. The source table takes its
  // copies first, because the last statement moves both strings away.
  const auto add = [&](std::string name, std::string text) {
    page.markdown_content_names.insert(name);
    page.markdown_sources.emplace(name,
                                  site::MarkdownSourceText{"content/en/" + name + ".md", text});
    page.content.emplace(std::move(name), structured::StructuredValue(std::move(text)));
  };
  add("body", "# Start\n\nText.\n");
  add("notes", "Plain *notes*.\n");
  const std::string aside = ":::component[note kind = \"tip\"]\nHello *there*.\n:::\n\nAfter.\n";
  auto plan = markdown::testing::plan_components(aside);
  page.markdown_content_names.insert("aside");
  page.markdown_sources.emplace("aside", site::MarkdownSourceText{"content/en/aside.md", aside});
  // Templates see the plan's text, while the source table above keeps the directive as written.
  // This read has to come before the next statement, which moves the plan out.
  page.content.emplace("aside", structured::StructuredValue((*plan)->text));
  page.component_plans.emplace("aside",
                               std::make_shared<const markdown::ComponentPlan>(std::move(**plan)));
  // Naming "body" here makes it the table-of-contents source that a template must render; "start"
  // is the id its heading carries in the expected output.
  page.toc = markdown::PageTableOfContents{"body", {}, {"start"}};
  return page;
}

// A site with the guide page and a "note" component, its environment and
// the input of the guide's page task.
struct GuideSite {
  GuideSite() {
    site::ResolvedPageCatalog catalog;
    catalog[en] = site::testing::numbered_pages<site::ResolvedPage, site::ResolvedPageList>(
        {{page_id("guide"), guide_page()}});
    site.model().pages.catalog =
        std::make_shared<const site::ResolvedPageCatalog>(std::move(catalog));
    // For the aside of the guide page, kind is "tip" and body is the rendered inner Markdown, so
    // the div gets the class "tip" and wraps the paragraph "Hello there."
    site.add_template("components.html", "{% component note(kind: string) %}"
                                         "<div class=\"{{ kind }}\">{{ body }}</div>"
                                         "{% endcomponent %}");
  }

  // Builds a new environment on each call and replaces the one held before. A failed build is
  // recorded as a test failure and comes back as the text "not built", which is a value and not an
  // error.
  std::expected<std::string, errors::TemplateError> render(std::string_view source) {
    site.add_template("page.html", source);
    auto built = site.build();
    if (!built) {
      ADD_FAILURE() << errors::debug_form(built.error());
      return "not built";
    }
    environment.emplace(std::move(*built));
    return render_template_task(*environment, "page.html", page_task(), label);
  }

  RenderContextInput page_task() const {
    RenderContextInput input;
    input.locale_code = "en";
    input.direction = "ltr";
    input.root = "./";
    input.page = PageContextInput{site::lookup_page(*site_pages(), en, "guide"), {}, {}};
    // The third entry is the page id. A task without a page has to clear it together with `page`,
    // as the last test does.
    input.runtime = {"en", "", "guide", "guide.html", "./", std::nullopt};
    return input;
  }

  const site::ResolvedPageCatalog *site_pages() const {
    // model() has no const overload, hence the cast; the catalogue is only read through the
    // pointer returned.
    return const_cast<TemplateSite &>(site).model().pages.catalog.get();
  }

  // Declared before the environment so that it is destroyed after it: the inputs the environment
  // is built from hold a raw pointer to this site's model.
  TemplateSite site;
  std::optional<TemplateEnvironment> environment;
};

// The text, or the headline of a failure.
std::string outcome(const std::expected<std::string, errors::TemplateError> &rendered) {
  if (rendered) {
    return *rendered;
  }
  if (const errors::TemplateDiagnostic *d = rendered.error().detailed()) {
    // `rendering` brings its own leading space and parentheses, as in " (while rendering page
    // guide (en) to guide.html)", so none are added around it.
    return d->stage + " error in template " + d->template_name + ": " + d->message + d->rendering +
           " [" + d->label + "]";
  }
  return "error: " + errors::debug_form(rendered.error());
}

// Renders each content that falls under the render-once rule exactly once. "notes" feeds nothing
// and holds no component, so leaving it out is no violation.
const std::string both = "{{ markdown(content='body') }}{{ markdown(content='aside') }}";

TEST(RenderTemplateTask, RendersThePageWithItsPreparedComponents) {
  GuideSite guide;
  EXPECT_EQ(outcome(guide.render("{{ page.title }}|" + both)),
            "Guide|<h1 id=\"start\">Start</h1>\n<p>Text.</p>\n"
            "<div class=\"tip\"><p>Hello <em>there</em>.</p>\n</div>\n<p>After.</p>\n");
}

// Four templates walk through the rule: a plain content may repeat, a missing source and a
// repeated one each give a single message, and two violations at once are joined into a list under
// one heading.
TEST(RenderTemplateTask, EnforcesTheRenderOnceRule) {
  // Ends inside the opening bracket so that each single-violation case can append the label for
  // its kind of source. The list case spells out its own ending, since its label covers both
  // kinds.
  const std::string one_label = " (while rendering page guide (en) to guide.html) [selected ";
  const struct {
    std::string source;
    std::string expected;
  } cases[] = {
      {both + "{{ markdown(content='notes') }}{{ markdown(content='notes') }}",
       "<h1 id=\"start\">Start</h1>\n<p>Text.</p>\n<div class=\"tip\"><p>Hello <em>there</em>."
       "</p>\n</div>\n<p>After.</p>\n<p>Plain <em>notes</em>.</p>\n<p>Plain <em>notes</em>.</p>\n"},
      {"{{ markdown(content='aside') }}",
       "render error in template page.html: this page's selected table-of-contents source "
       "\"body\" was not rendered with markdown(content=\"body\")" +
           one_label + "table-of-contents source applies to this template render]"},
      {both + "{{ markdown(content='aside') }}",
       "render error in template page.html: this page's selected block-component source "
       "\"aside\" was rendered more than once with markdown(content=\"aside\")" +
           one_label + "block-component source applies to this template render]"},
      {"x",
       "render error in template page.html: this page's selected Markdown inputs were not "
       "rendered exactly once:\n"
       "  - table-of-contents source \"body\" was not rendered with markdown(content=\"body\")\n"
       "  - block-component source \"aside\" was not rendered with markdown(content=\"aside\")"
       " (while rendering page guide (en) to guide.html) [selected Markdown source requirements "
       "apply to this template render]"},
  };
  for (const auto &c : cases) {
    // A fresh site for each case, so no template or Markdown state carries over from the one
    // before.
    GuideSite guide;
    EXPECT_EQ(outcome(guide.render(c.source)), c.expected) << c.source;
  }
}

TEST(RenderTemplateTask, LeavesTheMarkdownStatesEmpty) {
  // The three ways a task can end: the text renders but breaks the rule, everything succeeds, and
  // the engine itself fails halfway. The bookkeeping must be cleared on all of them.
  for (const char *source :
       {"x", "{{ markdown(content='body') }}{{ markdown(content='aside') }}", "{{ 1 + none }}"}) {
    GuideSite guide;
    (void)guide.render(source);
    // Reads the environment that render left in the fixture, the same one the task ran with.
    const TemplateFunctionContext &context = guide.environment->function_context;
    EXPECT_TRUE((*context.tracking->entries.lock())->empty()) << source;
    EXPECT_TRUE((*context.preparation->prepared.lock())->empty()) << source;
  }
}

TEST(RenderTemplateTask, ConvertsRenderFailures) {
  {
    GuideSite guide;
    // The faulty expression sits in the parent template, so the message must name base.html
    // although the task asked for page.html. No selected content is rendered either, yet the
    // engine's failure is the one reported.
    guide.site.add_template("base.html", "<main>{{ 1 + none }}</main>");
    const std::string got = outcome(guide.render("{% extends 'base.html' %}"));
    // The first 39 characters end right after the quoted plus sign, which leaves the rest of the
    // engine's wording open.
    EXPECT_EQ(got.substr(0, 39), "render error in template base.html: `+`") << got;
    EXPECT_NE(got.find(" (while rendering page guide (en) to guide.html) [error here]"),
              std::string::npos)
        << got;
  }
  {
    // This render only serves to build an environment; its own result, a broken render-once rule,
    // is dropped.
    GuideSite guide;
    (void)guide.render("x");
    auto missing =
        render_template_task(*guide.environment, "missing.html", guide.page_task(), label);
    ASSERT_FALSE(missing);
    // A template that does not exist comes back as the Render alternative, whose `rendering` has
    // the leading space but no parentheses.
    const auto *render = std::get_if<errors::TemplateError::Render>(&missing.error().failure);
    ASSERT_NE(render, nullptr) << errors::debug_form(missing.error());
    EXPECT_EQ(render->template_name, "missing.html");
    EXPECT_EQ(render->rendering, " while rendering page guide (en) to guide.html");
  }
}

// Each case renders its source followed by both selected contents, so
// that only the case's own call can fail the task.
TEST(RenderTemplateTask, MarkdownCallablesChooseWhatTheyRender) {
  const struct {
    const char *source;
    const char *expected; // the start of the output, or a part of the failure
  } cases[] = {
      {"{{ page.content.body | markdown }}",
       "this page's selected source-aware Markdown content must use "
       "markdown(content=\"\u2026\") so Zarvo can apply its checked rendering plan"},
      {"{{ '*a*' | markdown }}", "<p><em>a</em></p>\n<h1"},
      {"{{ 3 | markdown }}", "expected `&str` but got `i64`"},
      {"{{ markdown(content='missing') }}",
       "Markdown content \"missing\" is not declared on the current page; use a declared "
       "unsegmented .md content name"},
      {"{{ markdown(content='body', x=1) }}",
       "markdown() does not accept keyword argument x; it accepts only content"},
      {"{{ highlight_css() }}", "syntax highlighting is not enabled"},
  };
  for (const auto &c : cases) {
    GuideSite guide;
    // The case's own call comes first, so a failing one ends the render before the two selected
    // contents are reached.
    const std::string got = outcome(guide.render(std::string(c.source) + both));
    // Failure texts sit in the middle of the headline, so a match anywhere counts. In the one
    // successful case the expected text runs on into the heading of "body", which shows that
    // rendering continued.
    EXPECT_TRUE(got.starts_with(c.expected) || got.find(c.expected) != std::string::npos)
        << c.source << "\n"
        << got;
  }
}

TEST(RenderTemplateTask, TasksWithoutAPageHaveNoSelectedInputs) {
  GuideSite guide;
  (void)guide.render("x");
  // Starts from the guide's task and takes away both traces of the page: the context entry and the
  // page id of the hidden render state.
  RenderContextInput input = guide.page_task();
  input.page.reset();
  input.runtime.page_id.reset();
  guide.site.add_template("tags.html", "{{ page is none }}{{ '*a*' | markdown }}");
  auto built = guide.site.build();
  ASSERT_TRUE(built);
  // Neither "body" nor "aside" is rendered here and the task still succeeds, because the rule
  // comes from the page and there is none. The filter works on plain text without a page.
  EXPECT_EQ(outcome(render_template_task(*built, "tags.html", input, label)),
            "true<p><em>a</em></p>\n");
  built->engine.templates.clear();
  guide.site.add_template("tags.html", "{{ markdown(content='body') }}");
  auto rebuilt = guide.site.build();
  ASSERT_TRUE(rebuilt);
  // The catalogue still holds the guide with its "body", but a content name is looked up on the
  // current page, so the call fails.
  EXPECT_NE(outcome(render_template_task(*rebuilt, "tags.html", input, label))
                .find("this operation requires an authored page render"),
            std::string::npos);
}

} // namespace
} // namespace zarvo::templates
