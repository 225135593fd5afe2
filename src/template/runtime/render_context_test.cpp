/*
 * Builds render contexts from small inputs and reads them back through templates, so the checks
 * cover what a template author sees and not the layout of the map. One helper makes a minimal
 * taxonomy task, and each test changes only the inputs it is about. Covered are absent keys, the
 * hidden runtime map, converted data and the page record.
 */
#include "src/template/runtime/render_context.h"
#include "src/template/runtime/values/structured.h"
#include "src/template/runtime/values/views.h"

#include "vexa/include/testing/render_fixture.h"
#include "vexa/include/value/context.h"

#include <gtest/gtest.h>

namespace zarvo::templates {
namespace {

// The parse result is dereferenced unchecked, so only valid logical paths may be passed.
files::PageId page_id(std::string_view spelling) {
  return files::PageId(*files::parse_logical_path(spelling));
}

// The context rendered through `source`, so that the checks read it as
// templates do.
std::string render(const RenderContextInput &input, const PageRecords &records,
                   std::string_view source) {
  return vexa::testing::render_source(
      source, vexa::context_from_value(build_render_context(input, records)));
}

// Sets no site URL, kit, page, series or pagination and leaves data and locale_data undefined, so
// that the tests can add them one at a time. The runtime has no page id, as fits a task that is
// not a page.
RenderContextInput taxonomy_task() {
  RenderContextInput input;
  input.locale_code = "en";
  input.direction = "ltr";
  input.root = "../";
  input.taxonomy = taxonomy_view_value(site::taxonomy::TaxonomyView{
      "tags", "/tags/index.html", std::nullopt, "../tags/index.html", std::nullopt, {}});
  input.runtime = {"en", "tags", std::nullopt, "tags/index.html", "../", std::nullopt};
  return input;
}

// Shows the three forms of absence side by side: page, series and pagination are none, kit is not
// defined at all, and site, data and locale_data print as empty maps. Inside the taxonomy view, an
// absent absolute_url or term is undefined.
TEST(RenderContext, KeysThatDoNotApplyAreNoneAndTheKitIsLeftOut) {
  const RenderContextInput input = taxonomy_task();
  EXPECT_EQ(render(input, {},
                   "{{ site }}|{{ kit is defined }}|{{ page is none }}|{{ series is none }}|"
                   "{{ pagination is none }}|{{ taxonomy.name }}|{{ taxonomy.url }}|"
                   "{{ taxonomy.absolute_url is defined }}|{{ taxonomy.term is defined }}|"
                   "{{ data }}|{{ locale_data }}|{{ locale.code }} {{ locale.direction }}|"
                   "{{ root }}"),
            "{}|false|true|true|true|tags|/tags/index.html|false|false|{}|{}|en ltr|../");
}

TEST(RenderContext, RuntimeMapTellsTheFunctionsTheirTask) {
  // The copy can be changed freely; adding a pagination page shows that the number reaches the
  // map, while page_id stays present as none.
  RenderContextInput input = taxonomy_task();
  input.runtime.pagination_page = 3;
  EXPECT_EQ(render(input, {},
                   "{% set r = __zarvo_runtime %}{{ r.locale }}|{{ r.page_dir }}|"
                   "{{ r.page_id is none }}|{{ r.output_path }}|{{ r.root }}|"
                   "{{ r.pagination_page }}"),
            "en|tags|true|tags/index.html|../|3");
}

TEST(RenderContext, SiteUrlKitExtraAndDataAreConverted) {
  RenderContextInput input = taxonomy_task();
  input.site_url = "https://example.org/docs";
  // The expected "teal32.0" is three outputs run together: the accent "teal", then columns + 1 =
  // 3, then the ratio, which stays a float and prints as 2.0.
  const structured::StructuredValue extra(
      json::Value::Object{{"accent", "teal"}, {"columns", 2}, {"ratio", 2.0}});
  // The array mixes value kinds. Its null prints as nothing, which leaves the double semicolon in
  // "a;-1;1.5;;true;", and the closing "true" is the test that element 3 is none.
  const structured::StructuredValue data(json::Value::Object{
      {"menu", json::Value::Array{"a", -1, 1.5, nullptr, structured::StructuredValue(true)}}});
  // Converted here by hand, because the context input takes finished template values, not
  // structured ones.
  input.kit_extra = serialize_to_value(extra);
  input.data = serialize_to_value(data);
  EXPECT_EQ(render(input, {},
                   "{{ site.url }}|{{ kit.extra.accent }}{{ kit.extra.columns + 1 }}"
                   "{{ kit.extra.ratio }}|"
                   "{% for x in data.menu %}{{ x }};{% endfor %}{{ data.menu[3] is none }}"),
            "https://example.org/docs|teal32.0|a;-1;1.5;;true;true");
}

TEST(RenderContext, PageTaskShowsTheRecordWithItsTermsAndSeries) {
  // The input only borrows this page, so it must stay alive until the render is done.
  site::ResolvedPage page{.id = page_id("blog/post")};
  page.dir = "blog";
  page.title = "Hello";
  page.path =
      std::make_shared<const output::OutputPath>(*output::validate_output_path("blog/post.html"));
  // The expected text still has the asterisks: the record carries the Markdown source, not HTML.
  page.content.emplace("body", structured::StructuredValue("*hi*"));
  const PageRecords records;

  RenderContextInput input = taxonomy_task();
  // Clears the view that taxonomy_task set, so that the last check sees taxonomy as none on a page
  // task.
  input.taxonomy.reset();
  // One term under tags and an empty series list, hence "rust" and a length of 0.
  input.page = PageContextInput{
      &page, {{"tags", {{"rust", "/tags/rust/", std::nullopt, "../tags/rust/"}}}}, {}};
  input.runtime.page_id = "blog/post";
  EXPECT_EQ(render(input, records,
                   "{{ page.id }}|{{ page.title }}|{{ page.dir }}|{{ page.content.body }}|"
                   "{{ page.taxonomies.tags[0].name }}|{{ page.series | length }}|"
                   "{{ page.absolute_url is defined }}|{{ taxonomy is none }}"),
            "blog/post|Hello|blog|*hi*|rust|0|false|true");
}

} // namespace
} // namespace zarvo::templates
