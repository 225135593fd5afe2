/*
 * Runs Markdown preparation on small pages loaded from text, then checks both what it returns and
 * what it leaves in the page. The fixture sets up a page with one Markdown content, `body`, and
 * hands the page out by reference, because preparation changes it in place. Fake renderers echo
 * each request's profile and body, so the expected HTML can be written by hand and no outside
 * program is needed. Refusals are recognised by the request text quoted in the described error.
 * The marker text has a test of its own that needs no site.
 */
#include "src/site/page/prepare_markdown.h"
#include "src/site/page/renderer_marker.h"
#include "src/site/page/unavailable_renderers.h"

#include "src/markdown/component/plan.h"
#include "src/site/model/testing/model_site.h"

namespace zarvo::site {
namespace {

// Renderers that answer every request with "<b>profile:body</b>"; the
// profile "res" asks for a resource output, "lic" for one licensed by its
// profile.
class EchoRenderers final : public PageRenderers, public markdown::RendererRequestChecks {
public:
  // The object is its own set of checks, so the reference returned stays good as long as the
  // renderers do.
  const markdown::RendererRequestChecks &request_checks(const PageDefinition &) const override {
    return *this;
  }
  std::expected<std::vector<markdown::RendererRequest>, markdown::DirectiveError>
  check_requests(std::span<const markdown::RawRendererRequest> found) const override {
    std::vector<markdown::RendererRequest> requests;
    // Requests keep the order in which they were found, which preparation relies on when it runs
    // them and reports the first refusal.
    for (const markdown::RawRendererRequest &r : found) {
      markdown::RendererRequest request{
          .profile = r.header.profile, .body = r.body, .span = {r.start, r.end}};
      request.placement =
          r.block ? markdown::RequestPlacement::block : markdown::RequestPlacement::inline_request;
      // Both profiles ask for a resource, but only `lic` is given a licensing record below. That
      // lets one test see `res` refused and `lic` accepted under the same licensing rule.
      const bool resource = r.header.profile == "res" || r.header.profile == "lic";
      request.output = resource ? markdown::OutputForm::resource : markdown::OutputForm::embedded;
      if (r.header.profile == "lic") {
        request.licensing = markdown::ProfileLicensingRecord{"cc"};
      }
      requests.push_back(std::move(request));
    }
    return requests;
  }
  std::expected<PreparedRendererOutput, errors::SiteError>
  run(const markdown::RendererRequest &request, std::string_view text, const PageDefinition &,
      const bcp47::Locale &, const diagnostics::SharedSource &) const override {
    // The body is a half-open byte range into the analysed text. In "Intro :render[tex]`x^2`
    // done." it runs from 19 to 22, which gives the three bytes `x^2`.
    const std::string body(text.substr(request.body.start, request.body.end - request.body.start));
    PreparedRendererOutput output{"<b>" + request.profile + ":" + body + "</b>", {}};
    // A resource is added for embedded requests as well, so a test can read the order of the runs
    // from the resource paths.
    output.resources.push_back({"zarvo-renderers/" + body, body, "text/plain", {}, nullptr});
    return output;
  }
};

class Preparation : public testing::ModelSite {
protected:
  // Loads en/p.page with the Markdown `text` as content `body`.
  PageDefinition &load_page(const std::string &text,
                            const std::string &fields = "template = \"p.html\"\n") {
    configure("");
    // `fields` is joined directly to the next key, so it must end with a line break or be empty.
    page("en/p.page", fields + "content.body = \"p.md\"\n");
    page("en/p.md", text);
    load();
    // The reference points into `catalog_`, so it must not be used once the site is reset or
    // loaded again.
    return catalog_.pages.at(locale("en")).pages.front();
  }

  // The defaults permit renderers, demand no licensing and collect no search sections; a null
  // `renderers` selects the echoing ones.
  std::expected<PreparedPageMarkdown, errors::SiteError>
  prepare(PageDefinition &page, bool allow = true, bool licensing = false, bool search = false,
          const PageRenderers *renderers = nullptr) {
    // The context refers to `settings` and `echo` without owning them, so both must outlast the
    // call below.
    const markdown::MarkdownRenderSettings settings{markdown::features_of(config_->markdown),
                                                    nullptr};
    const EchoRenderers echo;
    // The context is filled by position. Its last three flags are search, licensing and
    // permission, the reverse of this helper's parameter order, and swapping them would still
    // compile. The 200 is the reading rate in words per minute, and the two nulls leave out the
    // asset and page scopes.
    return prepare_page_markdown(page, {"/", 200, settings, nullptr, nullptr,
                                        renderers ? *renderers : echo, locale("en"), search,
                                        licensing, allow});
  }

  // Preparation stores its text in the declared value, so this gives the prepared text only after
  // `prepare` has succeeded.
  static std::string prepared_text(const PageDefinition &page) {
    return page.declared_contents.at("body").value.as_string();
  }
};

TEST(RendererMarker, DependsOnlyOnTheSpanAndTheHtml) {
  const std::string marker = renderer_marker_text(3, 10, "<svg/>");
  const std::string prefix = "\u27e6zarvo-renderer-";
  ASSERT_TRUE(marker.starts_with(prefix));
  // The first bracket, U+27E6, takes three bytes in UTF-8; the 3 taken off here removes as many
  // bytes from the marker's end, leaving the part between.
  const std::string digest = marker.substr(prefix.size(), marker.size() - prefix.size() - 3);
  EXPECT_EQ(digest.size(), 43u);
  EXPECT_EQ(digest.find('='), std::string::npos);
  EXPECT_EQ(renderer_marker_text(3, 10, "<svg/>"), marker);
  // Moving the end of the span by one byte is enough to change the marker, so equal HTML produced
  // at two places does not share one.
  EXPECT_NE(renderer_marker_text(3, 11, "<svg/>"), marker);
  EXPECT_NE(renderer_marker_text(3, 10, "<svg />"), marker);
}

TEST_F(Preparation, RunsRequestsInDocumentOrderAndReplacesEachByItsMarker) {
  const std::string text = "Intro :render[tex]`x^2` done.\n\n:::render[res]\nb1\n:::\nafter\n";
  PageDefinition &page = load_page(text);
  auto prepared = prepare(page, true, false, true);
  ASSERT_TRUE(prepared) << testing::describe(prepared.error());
  const auto &markers = prepared->renderer_markers.at("body");
  ASSERT_EQ(markers.size(), 2u);
  EXPECT_EQ(markers[0].html, "<b>tex:x^2</b>");
  EXPECT_FALSE(markers[0].block);
  EXPECT_EQ(markers[1].html, "<b>res:b1</b>");
  EXPECT_TRUE(markers[1].block);
  // Four line breaks stand before the block marker: two were written and two are added around a
  // block request. The request's span includes the line break after its closing `:::`, so only the
  // two added ones separate the marker from `after`.
  EXPECT_EQ(prepared_text(page),
            "Intro " + markers[0].marker + " done.\n\n\n\n" + markers[1].marker + "\n\nafter\n");
  ASSERT_EQ(prepared->renderer_resources.size(), 2u);
  EXPECT_EQ(prepared->renderer_resources[0].path, "zarvo-renderers/x^2");
  EXPECT_EQ(prepared->renderer_resources[1].path, "zarvo-renderers/b1");
  EXPECT_EQ(prepared->renderer_requests.at("body").size(), 2u);
  // Without components nothing at render time needs the source again.
  EXPECT_TRUE(prepared->markdown_sources.empty());
  ASSERT_TRUE(prepared->search_sections);
  EXPECT_TRUE(prepared->search_sections->contains("body"));
}

TEST_F(Preparation, ChecksRequestsBeforeAnyRuns) {
  // The quoted request shows which rule refused. A page without a template has no output path, so
  // `res` is refused there although `tex` comes first and is fine. With licensing demanded, `res`
  // is refused again, while `lic` passes on its record. Text without requests needs no permission.
  const struct {
    const char *text;
    const char *fields;
    bool allow;
    bool licensing;
    const char *failure; // empty: prepares
  } cases[] = {
      {"a :render[tex]`x`\n", "template = \"p.html\"\n", false, false,
       "invalid Markdown renderer request in content/en/p.md @ :render[tex]`x`"},
      {"no requests\n", "template = \"p.html\"\n", false, false, ""},
      {"a :render[tex]`x` :render[res]`y`\n", "title = \"no template\"\n", true, false,
       "invalid Markdown renderer request in content/en/p.md @ :render[res]`y`"},
      {"a :render[tex]`x`\n", "title = \"no template\"\n", true, false, ""},
      {"a :render[tex]`x` :render[res]`y`\n", "template = \"p.html\"\n", true, true,
       "invalid Markdown renderer request in content/en/p.md @ :render[res]`y`"},
      {"a :render[lic]`x`\n", "template = \"p.html\"\n", true, true, ""},
  };
  for (const auto &c : cases) {
    // All rows share one fixture and write the same file names, so each starts from a reset site.
    reset();
    PageDefinition &page = load_page(c.text, c.fields);
    auto prepared = prepare(page, c.allow, c.licensing);
    EXPECT_EQ(prepared
                  ? ""
                  : testing::describe(prepared.error()).substr(0, std::string(c.failure).size()),
              c.failure)
        << c.text;
  }
}

TEST_F(Preparation, WithoutRenderersARequestFailsWhereItIsWritten) {
  PageDefinition &page = load_page("Intro\n\n:::render[dot]\ndigraph {}\n:::\n");
  // Permission is granted here so that the refusal comes from the renderers themselves and not
  // from the permission rule.
  auto prepared = prepare(page, true, false, false, &unavailable_renderers());
  ASSERT_FALSE(prepared);
  EXPECT_EQ(testing::describe(prepared.error()),
            "invalid Markdown renderer request in content/en/p.md @ :::render[dot]\ndigraph "
            "{}\n:::\n");
  EXPECT_EQ(prepared.error().labels()->front().text,
            "renderer requests cannot run: this build of Zarvo has no external renderers");
}

TEST_F(Preparation, PlansComponentsAndMeasuresEveryContent) {
  const std::string text = ":::component[note]\nSome words here.\n:::\n\nMore text.\n";
  PageDefinition &page = load_page(text);
  // Permission is withheld without effect, since components are not renderer requests.
  auto prepared = prepare(page, false);
  ASSERT_TRUE(prepared) << testing::describe(prepared.error());
  ASSERT_TRUE(prepared->component_plans.contains("body"));
  // The kept source still has its `:::` lines, unlike the page's value, because diagnostics for
  // components must quote the text as authored.
  EXPECT_EQ(prepared->markdown_sources.at("body").text, text);
  EXPECT_EQ(prepared->component_plans.at("body")->components.front().name, "note");
  // Three words inside the component and two after it make 5; the fence lines add none. At 200
  // words a minute that is well under a minute, yet the reading time is 1.
  EXPECT_EQ(prepared->reading_stats.at("body").word_count, 5u);
  EXPECT_EQ(prepared->reading_stats.at("body").reading_time, 1u);
  // The entry exists even with no requests; `at` would throw if preparation had skipped it.
  EXPECT_TRUE(prepared->renderer_markers.at("body").empty());
  EXPECT_FALSE(prepared->search_sections);
  // The prepared text is the planned one: component lines blanked.
  EXPECT_EQ(prepared_text(page).find("component"), std::string::npos);
}

// Requests are looked for in the analysed text as it reads: the blanked
// closing line of a component ends the HTML block that the body opened,
// which in the authored text would run on over the request.
TEST_F(Preparation, FindsRequestsInTheTextWithComponentFencesBlanked) {
  // In CommonMark a block opened by `<div>` ends only at a blank line, and the blanked `:::`
  // supplies it.
  PageDefinition &page = load_page(":::component[note]\n<div>\n:::\nText :render[tex]`x`\n");
  auto prepared = prepare(page);
  ASSERT_TRUE(prepared) << testing::describe(prepared.error());
  ASSERT_EQ(prepared->renderer_markers.at("body").size(), 1u);
  EXPECT_EQ(prepared->renderer_markers.at("body").front().html, "<b>tex:x</b>");
}

TEST_F(Preparation, APageWithoutMarkdownEndsWithEmptyResults) {
  // The setup is spelled out because `load_page` always declares a Markdown content.
  configure("");
  page("en/p.page", "template = \"p.html\"\n");
  load();
  PageDefinition &definition = catalog_.pages.at(locale("en")).pages.front();
  auto prepared = prepare(definition, true, false, true);
  ASSERT_TRUE(prepared);
  EXPECT_TRUE(prepared->markdown_sources.empty());
  EXPECT_TRUE(prepared->renderer_resources.empty());
  // The map is created before any content is visited, so asking for sections gives an empty map
  // here and not an absent one.
  ASSERT_TRUE(prepared->search_sections);
  EXPECT_TRUE(prepared->search_sections->empty());
}

} // namespace
} // namespace zarvo::site
