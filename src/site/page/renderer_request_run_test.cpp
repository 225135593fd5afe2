/*
 * Runs real shell scripts as picture renderers and follows a request from its Markdown text to its
 * markup and records. picture_running writes the script and builds a profile around it, and run
 * cuts the body out of the text and calls run_page_renderer_request with the fixture's state. One
 * test covers success, the other a failing dark run.
 */
#include "src/site/page/renderer_request_run.h"

#include "src/asset/testing/image_bytes.h"
#include "src/files/testing/test_tree.h"
#include "src/renderer/runner/workspace_session.h"
#include "src/renderer/testing/profiles.h"

#include <gtest/gtest.h>

namespace zarvo::site {
namespace {

using files::testing::TempTree;

class PageRendererRun : public ::testing::Test {
protected:
  void SetUp() override { renderer::testing::ignore_broken_pipes(); }

  // A workspace picture profile whose program is the script `body`, run as
  // `body <light|dark> {input_file} {output_file}`.
  config::RendererProfile picture_running(std::string_view body) {
    const auto program = renderer::testing::write_script(folder / "picture", body);
    config::RendererProfile profile =
        renderer::testing::html_profile(config::RendererProtocol::workspace, program.string());
    profile.result = config::PictureResult{"png", false, "image/png"};
    // The first argument differs per appearance, so the script can tell which run it is in by
    // reading $1.
    profile.block_arguments = config::AppearanceArguments{
        {"light", "{input_file}", "{output_file}"}, {"dark", "{input_file}", "{output_file}"}};
    return profile;
  }

  std::expected<std::string, markdown::MarkdownError> run(const config::RendererProfile &profile,
                                                          const std::string &text) {
    markdown::RendererRequest request;
    request.profile = "pic";
    request.output = markdown::OutputForm::resource;
    // The body lies between the first line and the closing fence: for
    // ":::render[pic]\ngraph\n:::\n" it is 15 to 20, the word "graph".
    request.body = {text.find('\n') + 1, text.rfind("\n:::")};
    request.span = {0, text.size()};
    request.alt = "G";
    return run_page_renderer_request(request, profile, text, sources, context, place, resources);
  }

  // The context is built from this folder's root, so the folder must be declared first.
  TempTree folder;
  renderer::RendererContext context = renderer::testing::context_in(folder.root());
  renderer::RendererSourceMap sources;
  const bcp47::Locale locale{"en", {}, {}, {}};
  RendererRequestPlace place{"/", "index.html", locale, "body", nullptr};
  std::vector<RendererResourceFile> resources;
};

TEST_F(PageRendererRun, RunsAPictureLightThenDark) {
  const std::string light = asset::testing::png(8, 6);
  const std::string dark = asset::testing::png(4, 3);
  files::testing::write_file(folder / "light.png", light);
  files::testing::write_file(folder / "dark.png", dark);
  // The script fails unless its input file holds "graph", so success also proves that the body
  // arrived. It then copies the image named after the appearance.
  const auto profile = picture_running("[ \"$(cat \"$2\")\" = 'graph' ] && cp '" +
                                       folder.root().string() + "/'\"$1\".png \"$3\"");
  const auto html = run(profile, ":::render[pic]\ngraph\n:::\n");
  ASSERT_TRUE(html) << markdown::error_text(html.error());
  ASSERT_EQ(resources.size(), 2u);
  EXPECT_EQ(resources[0].bytes, light);
  EXPECT_EQ(resources[1].bytes, dark);
  // The request sets no size, so the light image's own width of 8 is written; the dark 4x3 has the
  // same ratio.
  EXPECT_NE(html->find("width=\"8\""), std::string::npos) << *html;
}

TEST_F(PageRendererRun, NamesTheAppearanceThatFailed) {
  // The light run writes its file and needs the closing `true`, since the failed test for dark
  // would otherwise become its exit status. The dark run prints to stderr and exits with 4.
  const auto profile = picture_running("[ \"$1\" = light ] && printf 'PNG' > \"$3\"; "
                                       "[ \"$1\" = dark ] && echo 'no dark theme' >&2 && exit 4; "
                                       "true");
  const auto html = run(profile, ":::render[pic]\ngraph\n:::\n");
  ASSERT_FALSE(html);
  const auto &failed = std::get<markdown::RendererFailed>(html.error());
  EXPECT_EQ(failed.message, "dark picture renderer failed: renderer exited with exit status: 4");
  EXPECT_EQ(failed.output, "no dark theme\n");
  EXPECT_TRUE(failed.staged_input);
  EXPECT_EQ(failed.span, (markdown::SourceRange{0, 25}));
  // The light run succeeded, yet it leaves no record, because records are made only after both
  // runs.
  EXPECT_TRUE(resources.empty());
}

} // namespace
} // namespace zarvo::site
