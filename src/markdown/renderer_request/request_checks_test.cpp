/*
 * Runs request texts through the scan and PageRendererRequestChecks against a small set of
 * profiles, and compares either the error or the built records. The fixture holds the
 * configuration and the page's declared sources; its failure helper turns an outcome into a
 * message and the piece of text under the error's span, so a case fixes both what is reported and
 * where. The other tests cover the order of the two passes, the contents of the records and the
 * choice of the default output.
 */
#include "src/markdown/renderer_request/request_checks.h"

#include "src/markdown/testing/parse.h"

#include <gtest/gtest.h>

namespace zarvo::markdown {
namespace {

using config::AppearanceArguments;
using config::DirectArguments;
using config::RendererInput;
using config::RendererProfile;

// Builds a profile that accepts the given inputs and the placements switched on by the two flags.
// A placement left off keeps its arguments unset, which is what the checks take as unsupported.
RendererProfile profile(config::RendererResult result, std::set<RendererInput> inputs, bool in_line,
                        bool block) {
  RendererProfile p;
  p.program = "tool";
  p.cache_identity = "1";
  p.inputs = std::move(inputs);
  // Must be read before `result` is moved into the profile on the next line.
  const bool picture = std::holds_alternative<config::PictureResult>(result);
  p.result = std::move(result);
  const config::PlacementArguments arguments =
      picture ? config::PlacementArguments(AppearanceArguments{})
              : config::PlacementArguments(DirectArguments{});
  if (in_line) {
    p.inline_arguments = arguments;
  }
  if (block) {
    p.block_arguments = arguments;
  }
  return p;
}

// The profiles differ in result kind, inputs and placements, so that a case can break one rule
// while keeping the others. The sources they may meet are declared in the fixture.
config::RendererConfig configured() {
  using enum config::RendererOutputForm;
  config::RendererConfig config;
  // Inline only, so a block request for it is refused.
  config.profiles.emplace("math",
                          profile(config::HtmlResult{}, {RendererInput::body}, true, false));
  // Offers both output forms with embedded as the default, and takes a body or a file but no
  // bundle; the declared source `book` is therefore refused and `one` accepted.
  config.profiles.emplace("diagram",
                          profile(config::SvgResult{{embedded, resource}, embedded},
                                  {RendererInput::body, RendererInput::file}, true, true));
  RendererProfile pic =
      profile(config::PictureResult{"png", false, "image/png"}, {RendererInput::body}, true, true);
  // The only profile here with a licensing record of its own, used when a request names none.
  pic.licensing_record = config::ProfileLicensingRecord{"site", {}, nullptr};
  config.profiles.emplace("pic", std::move(pic));
  config.profiles.emplace(
      "img", profile(config::ImageResult{"png", "image/png"}, {RendererInput::body}, false, true));
  config.profiles.emplace("doc", profile(config::LinkResult{"pdf", "application/pdf"},
                                         {RendererInput::body}, false, true));
  // Takes a file and no body, so a request without a source fails.
  config.profiles.emplace("tex",
                          profile(config::MathmlResult{}, {RendererInput::file}, false, true));
  // `other` belongs to no profile, which lets a test tell the request's choice from the profile's
  // record.
  config.known_licensing_records = {"site", "other"};
  return config;
}

class RequestChecks : public ::testing::Test {
protected:
  // Declared before `checks`, which keeps a reference to it: members are initialised in
  // declaration order and destroyed in reverse.
  config::RendererConfig renderers = configured();
  PageRendererRequestChecks checks{renderers,
                                   {{"book", RendererInput::bundle}, {"one", RendererInput::file}}};

  // The requests of `text` found and checked, as the analysis does.
  std::expected<std::vector<RendererRequest>, DirectiveError> check(std::string_view text) const {
    // A scan failure comes back through the same error type, so failure() would show it like a
    // failed check.
    auto found = testing::scan_requests(text);
    if (!found) {
      return std::unexpected(std::move(found.error()));
    }
    return checks.check_requests(*found);
  }

  // The failure's message and the text under its span, or "ok".
  std::pair<std::string, std::string> failure(const std::string &text) const {
    auto requests = check(text);
    if (requests) {
      return {"ok", ""};
    }
    // Spans are offsets into `text`, so the substring is exactly what the error points at; quotes
    // around a string value are part of it.
    const SourceRange span = requests.error().span;
    return {requests.error().message, text.substr(span.start, span.end - span.start)};
  }
};

TEST_F(RequestChecks, RefuseRequestsTheirProfileCannotServe) {
  using Expected = std::pair<std::string, std::string>;
  // Errors about an option point at its value, and errors about something absent point at the
  // header text between the brackets, as in `doc alt='a'` without a label. Some cases break two
  // rules to fix the order: the diagram with a source and the body x is refused for having both,
  // though `one` is declared and accepted. The width 4294967296 is one more than 32 bits can hold,
  // and '640' in quotes is a string, not a number.
  const std::pair<std::string, Expected> cases[] = {
      {":render[nope]`x`", {"renderer profile nope is not configured", "nope"}},
      {":::render[math]\nx\n:::\n",
       {"renderer profile math does not support block requests", "math"}},
      {":render[img]`x`", {"renderer profile img does not support inline requests", "img"}},
      {":render[math zoom=2 mode=1]`x`", {"renderer request option mode is not supported", "1"}},
      {":render[diagram source='one']`x`",
       {"source is allowed only in a block renderer request", "'one'"}},
      {":::render[diagram source='one']\nx\n:::\n",
       {"a renderer request must use either source or a body, not both", "'one'"}},
      {":::render[diagram source='two']\n:::\n",
       {"renderer source two is not declared on this page", "'two'"}},
      {":::render[diagram source='book']\n:::\n",
       {"renderer profile diagram does not accept the declared bundle source book", "'book'"}},
      {":::render[diagram source='']\n:::\n",
       {"renderer request option source must not be empty", "''"}},
      {":::render[tex]\nx\n:::\n", {"renderer profile tex does not accept a request body", "x"}},
      {":render[math output='resource']`x`",
       {"renderer profile math cannot produce the requested output form", "'resource'"}},
      {":render[math output='inline']`x`",
       {"renderer request option \"output\" must be \"embedded\" or \"resource\"", "'inline'"}},
      {":::render[img output='embedded' alt='']\nx\n:::\n",
       {"renderer profile img cannot produce the requested output form", "'embedded'"}},
      {":::render[img]\nx\n:::\n", {"an image renderer resource requires alt = \"...\"", "img"}},
      {":::render[doc alt='a']\nx\n:::\n",
       {"a linked renderer resource requires label = \"...\"", "doc alt='a'"}},
      {":::render[doc label='']\nx\n:::\n",
       {"renderer request option label must not be empty", "''"}},
      {":render[math alt='x']`x`", {"alt is valid only for an image renderer resource", "'x'"}},
      {":render[diagram label='x']`x`",
       {"label is valid only for a linked renderer resource", "'x'"}},
      {":render[math width=640]`x`",
       {"width is valid only for a picture renderer resource", "640"}},
      {":::render[img alt='' class='a']\nx\n:::\n",
       {"class is valid only for a picture renderer resource or an embedded SVG renderer result",
        "'a'"}},
      {":render[pic alt='' caption='c']`x`",
       {"caption is allowed only in a block picture renderer request", "'c'"}},
      {":::render[pic alt='' caption=' ']\nx\n:::\n", {"picture caption must not be empty", "' '"}},
      {":render[diagram licensing_record='site']`x`",
       {"licensing_record is allowed only when this renderer request produces a separate "
        "resource",
        "'site'"}},
      {":::render[img alt='' licensing_record='gone']\nx\n:::\n",
       {"renderer request refers to unknown licensing record gone", "'gone'"}},
      {":::render[pic alt='' width=0]\nx\n:::\n",
       {"renderer request option width must be a positive integer", "0"}},
      {":::render[pic alt='' width=4294967296]\nx\n:::\n",
       {"renderer request option width must be a positive integer", "4294967296"}},
      {":::render[pic alt='' height='640']\nx\n:::\n",
       {"renderer request option height must be a positive integer", "'640'"}},
      {":::render[pic alt='' class='a a']\nx\n:::\n",
       {"renderer request class must not repeat a token", "'a a'"}},
      {":::render[pic alt='' class='']\nx\n:::\n",
       {"renderer request class must not be empty", "''"}},
      {":::render[pic alt=3]\nx\n:::\n", {"renderer request option alt must be a string", "3"}},
  };
  for (const auto &[text, expected] : cases) {
    // The request text is added to the output, since the loop would otherwise not show which case
    // failed.
    EXPECT_EQ(failure(text), expected) << text;
  }
}

// The first request gets through the profile checks because they do not read the value of width on
// a picture. Its error would appear only when its record is built, and the unknown profile in the
// second request prevents that.
TEST_F(RequestChecks, CheckEveryRequestBeforeBuildingAny) {
  // The second request's profile failure wins over the first's build failure.
  EXPECT_EQ(
      failure(":::render[pic alt='' width=0]\nx\n:::\n:render[nope]`x`\n"),
      (std::pair<std::string, std::string>{"renderer profile nope is not configured", "nope"}));
}

TEST_F(RequestChecks, BuildRecordsInDocumentOrder) {
  // Four requests with four licensing outcomes to compare: an HTML result, a profile's record, a
  // request's record, and a link profile without any.
  const std::string text = "See :render[math]`x^2` and\n\n"
                           ":::render[pic alt='A & B' caption='Cap' class=' a  b ' width=400 "
                           "height=4294967295]\nbody\n:::\n"
                           ":::render[diagram source='one' output='resource' alt='' "
                           "licensing_record='other']\n:::\n"
                           ":::render[doc label='PDF']\nd\n:::\n";
  auto requests = check(text);
  ASSERT_TRUE(requests) << requests.error().message;
  // Stops the test on a wrong count, because the lines below index up to element 3.
  ASSERT_EQ(requests->size(), 4u);
  const RendererRequest &math = (*requests)[0];
  EXPECT_EQ(math.placement, RequestPlacement::inline_request);
  EXPECT_EQ(math.output, OutputForm::embedded);
  // The body leaves out the backticks, while the span below runs from the colon to the closing
  // one.
  EXPECT_EQ(text.substr(math.body.start, math.body.end - math.body.start), "x^2");
  EXPECT_EQ(text.substr(math.span.start, math.span.end - math.span.start), ":render[math]`x^2`");
  EXPECT_TRUE(std::holds_alternative<NoLicensing>(math.licensing));

  const RendererRequest &pic = (*requests)[1];
  // No output option is given: a picture result is fixed to a separate resource.
  EXPECT_EQ(pic.output, OutputForm::resource);
  EXPECT_EQ(pic.alt, "A & B");
  EXPECT_EQ(pic.caption, "Cap");
  // The spaces around and between the class tokens are reduced to single separators.
  EXPECT_EQ(pic.class_names, "a b");
  EXPECT_EQ(pic.width, 400u);
  // The largest height accepted, equal to the greatest unsigned 32-bit value.
  EXPECT_EQ(pic.height, 4294967295u);
  // The request names no record, so the profile's `site` is used.
  EXPECT_EQ(std::get<ProfileLicensingRecord>(pic.licensing).id, "site");

  const RendererRequest &diagram = (*requests)[2];
  EXPECT_EQ(diagram.source, "one");
  EXPECT_EQ(diagram.output, OutputForm::resource);
  // The block has nothing between its fences, which is what allows it to name a source.
  EXPECT_EQ(diagram.body.start, diagram.body.end);
  // The option is allowed because output='resource' overrides the embedded default.
  EXPECT_EQ(std::get<RequestLicensingRecord>(diagram.licensing).id, "other");

  const RendererRequest &doc = (*requests)[3];
  EXPECT_EQ(doc.label, "PDF");
  EXPECT_TRUE(std::holds_alternative<NoLicensing>(doc.licensing));
}

// Without an output option the diagram profile falls back to embedded, and an embedded SVG may
// carry a class.
TEST_F(RequestChecks, TheSvgDefaultDecidesWithoutAnOption) {
  auto requests = check(":render[diagram class='x']`g`");
  ASSERT_TRUE(requests);
  EXPECT_EQ((*requests)[0].output, OutputForm::embedded);
  EXPECT_EQ((*requests)[0].class_names, "x");
  // Text without requests gives an empty list, not an error.
  EXPECT_EQ(check("no requests here")->size(), 0u);
}

} // namespace
} // namespace zarvo::markdown
