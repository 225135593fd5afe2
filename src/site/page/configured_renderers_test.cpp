/*
 * Checks how an analysed text is matched to a declared content, and how renderer requests are
 * checked and run. The run tests build a page from Markdown, scan its text for requests, pass
 * these through `request_checks` and hand one to `run`. Small command-line programs act as
 * renderers: `cat` returns its input and `false` fails.
 */
#include "src/site/page/configured_renderers.h"

#include "src/markdown/markdown_diagnostic.h"
#include "src/markdown/testing/parse.h"

#include "src/files/testing/test_tree.h"
#include "src/renderer/testing/profiles.h"

#include <gtest/gtest.h>

namespace zarvo::site {
namespace {

// Builds page `a` with `own_text` as its content `body`. The content `other` has no Markdown, so a
// search that reaches it must skip it.
PageDefinition page_with(std::string own_text) {
  PageDefinition page{files::PageId(*files::parse_logical_path("a"))};
  site::page_content::DeclaredContent body;
  body.markdown = site::page_content::MarkdownSource{std::move(own_text), "content/en/a.md"};
  page.declared_contents.emplace("body", std::move(body));
  page.declared_contents.emplace("other", site::page_content::DeclaredContent{});
  return page;
}

TEST(ConfiguredPageRenderers, FindTheContentOfAnAnalysedText) {
  const PageDefinition page = page_with("::: note\nText\n:::\n");
  const std::string &own = page.declared_contents.at("body").markdown->text;
  EXPECT_EQ(content_of_analysed_text(page, own)->first, "body");
  // Eight spaces replace "::: note" and three replace ":::", so the length and the bytes of "Text"
  // still agree.
  EXPECT_EQ(content_of_analysed_text(page, "        \nText\n   \n")->first, "body");
  // One changed letter that is not a space rules the content out.
  EXPECT_EQ(content_of_analysed_text(page, "        \nTexT\n   \n"), nullptr);
}

const bcp47::Locale en{"en", {}, {}, {}};

TEST(ConfiguredPageRenderers, CheckAndRunTheRequestsOfAPage) {
  // `false` can exit before its input is written, and the broken pipe must not end the test
  // process.
  renderer::testing::ignore_broken_pipes();
  files::testing::TempTree folder;
  config::RendererConfig config;
  config::RendererProfile cat =
      renderer::testing::html_profile(config::RendererProtocol::stream, "cat");
  // Only this profile gets inline arguments; the failing one is run as a block request further
  // down.
  cat.inline_arguments = config::DirectArguments{};
  config.profiles.emplace("echo", cat);
  config.profiles.emplace(
      "fails", renderer::testing::html_profile(config::RendererProtocol::stream, "false"));
  const ConfiguredPageRenderers renderers(config, renderer::testing::context_in(folder.root()),
                                          "/");
  const PageDefinition page = page_with("A :render[echo]`<b>x</b>` and :render[nope]`y`.\n");
  const std::string &text = page.declared_contents.at("body").markdown->text;
  const auto found = markdown::testing::scan_requests(text);
  ASSERT_TRUE(found);
  // Both requests are checked in one call, and the unknown profile of the second refuses the call
  // as a whole.
  const auto refused = renderers.request_checks(page).check_requests(*found);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "renderer profile nope is not configured");

  // The first request alone names a configured profile, so the same page now passes. This call
  // also replaces the checks made above.
  const auto requests = renderers.request_checks(page).check_requests(std::span(*found).first(1));
  ASSERT_TRUE(requests) << requests.error().message;
  const auto ran = renderers.run(requests->front(), text, page, en, nullptr);
  ASSERT_TRUE(ran);
  EXPECT_EQ(ran->html, "<b>x</b>");
  EXPECT_TRUE(ran->resources.empty());

  markdown::RendererRequest failing = requests->front();
  // Reuses the checked request but sends it to the profile whose program exits with status 1.
  failing.profile = "fails";
  failing.placement = markdown::RequestPlacement::block;
  const auto failed = renderers.run(failing, text, page, en, nullptr);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message(), "invalid Markdown renderer request in content/en/a.md");
  // The outer message names the content's file, while the source error within it carries the
  // renderer's message and the text.
  const auto *detail = failed.error().get_if<errors::SourceError>();
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->message, "renderer failed: renderer exited with exit status: 1");
  ASSERT_NE(failed.error().cause(), nullptr);
  EXPECT_EQ(failed.error().cause()->message(),
            "renderer failed: renderer exited with exit status: 1");
  EXPECT_EQ(detail->source_code.text, text);
}

// A resource's request records the locale of the page that holds it, which
// attributions show beside the page.
TEST(ConfiguredPageRenderers, ResourcesRecordTheLocaleOfTheirPage) {
  renderer::testing::ignore_broken_pipes();
  files::testing::TempTree folder;
  config::RendererConfig config;
  config::RendererProfile svg =
      renderer::testing::html_profile(config::RendererProtocol::stream, "cat");
  svg.inline_arguments = config::DirectArguments{};
  // Both fields name the resource form, so that the SVG comes back as an entry of `resources`,
  // where its request can be inspected.
  svg.result = config::SvgResult{{config::RendererOutputForm::resource},
                                 config::RendererOutputForm::resource};
  config.profiles.emplace("svg", svg);
  const ConfiguredPageRenderers renderers(config, renderer::testing::context_in(folder.root()),
                                          "/");
  const PageDefinition page =
      page_with("A :render[svg alt='Dot']`<svg xmlns=\"http://www.w3.org/2000/svg\"/>`.\n");
  const std::string &text = page.declared_contents.at("body").markdown->text;
  const auto found = markdown::testing::scan_requests(text);
  ASSERT_TRUE(found);
  const auto requests = renderers.request_checks(page).check_requests(*found);
  ASSERT_TRUE(requests) << requests.error().message;

  // Differs from the `en` in the content's file name, so the recorded locale can only come from
  // the argument of `run`.
  const bcp47::Locale de{"de", {}, {}, {}};
  const auto ran = renderers.run(requests->front(), text, page, de, nullptr);
  ASSERT_TRUE(ran) << ran.error().message();
  // One request yields one resource, which in turn records that one request.
  ASSERT_EQ(ran->resources.size(), 1u);
  ASSERT_EQ(ran->resources.front().requests.size(), 1u);
  EXPECT_EQ(ran->resources.front().requests.front().locale, de);
}

} // namespace
} // namespace zarvo::site
