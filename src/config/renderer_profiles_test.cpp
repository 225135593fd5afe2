// The renderer profile step of the validation, through whole zarvo.toml
// texts: each case edits one valid profile and names the failure it expects.
#include "src/config/testing/validate_text.h"

#include <map>

namespace zarvo::config {
namespace {

using testing::Case;
using testing::expect_failures;
using testing::Failure;
using testing::i18n;
using testing::valid_config;

// Declares a single licensing record named site, so a case can name a known record, or an unknown
// one such as Site.
const std::string licensing = "[licensing]\nrecords.site = { SPDX-FileCopyrightText = "
                              "\"2026 Example\", SPDX-License-Identifier = \"CC-BY-4.0\" }\n";

using Fields = std::map<std::string, std::string>;

// A stream HTML profile named `name` with `changes` applied; an empty value
// removes the key.
std::string profile(const std::string &name, const Fields &changes = {}) {
  // These defaults form a valid profile by themselves: a stream needs no input_extension, HTML
  // takes no resource options, and one direct block list satisfies the placement rule. A case
  // therefore fails only because of its own changes.
  Fields fields{{"protocol", "\"stream\""},     {"program", "\"tool\""},  {"timeout_seconds", "10"},
                {"cache_identity", "\"t1\""},   {"inputs", "[\"body\"]"}, {"result", "\"html\""},
                {"block.arguments", "[\"-x\"]"}};
  for (const auto &[key, value] : changes) {
    // Assignment replaces a default or adds a new key; insert would leave the default in place and
    // the change would be lost.
    fields[key] = value;
  }
  std::string text = "[renderers." + name + "]\n";
  // The map yields its keys in byte order, so block.arguments comes before protocol whatever order
  // the case used. Dotted keys are written as they stand and become nested tables in TOML.
  for (const auto &[key, value] : fields) {
    // Only a C++ string without characters drops the key. The value "\"\"" has two characters and
    // is still written, as an empty TOML string.
    if (!value.empty()) {
      text += key + " = " + value + "\n";
    }
  }
  return text;
}

// Builds a case for a profile that is always named p, which is why the expected messages say p.
// The argument at is the piece of source text where the failure should point, in its original
// spelling.
Case refused(const Fields &changes, std::string message, std::string at) {
  return {i18n + licensing + profile("p", changes), {std::move(message), std::move(at)}};
}

// Changes that turn the default profile into a valid workspace one. The default body input stays,
// so an input_extension is needed, and the block list holds {output_file} exactly once.
const Fields workspace{{"protocol", "\"workspace\""},
                       {"input_extension", "\"txt\""},
                       {"block.arguments", "[\"{input_file}\", \"{output_file}\"]"}};

// Takes base by value, so the shared constants stay unchanged. Where both maps have a key, more
// wins; an empty value in it overrides the base value and later makes profile() leave the key out.
Fields with(Fields base, const Fields &more) {
  for (const auto &[key, value] : more) {
    base[key] = value;
  }
  return base;
}

// Covers the checks that come before the result: name, texts, timeout, inputs and input extension.
TEST(RendererProfiles, CheckNamesTextsTimeoutsAndInputs) {
  // The doubled backslashes put TOML escapes into the text, so the NUL and the U+3000 space exist
  // only after parsing, while the expected location keeps the escaped spelling. For a missing
  // input_extension the location is the inputs list. The last case leaves workspace's "txt" in
  // place but accepts only file, so the extension itself becomes the fault.
  const Case cases[] = {
      {i18n + profile("my-renderer"),
       {"renderer profile name my-renderer must be a simple identifier", "my-renderer"}},
      refused({{"program", "\"  \""}}, "renderer profile p program must not be empty", "\"  \""),
      refused({{"program", "\"a\\u0000\""}}, "renderer profile p program must not be empty",
              "\"a\\u0000\""),
      refused({{"cache_identity", "\"\\u3000\""}},
              "renderer profile p cache_identity must not be empty", "\"\\u3000\""),
      refused({{"timeout_seconds", "0"}}, "renderer profile p timeout_seconds must be positive",
              "0"),
      refused({{"inputs", "[\"file\", \"body\", \"file\"]"}},
              "renderer profile p inputs must not contain duplicates", "\"file\""),
      refused({{"inputs", "[]"}}, "renderer profile p inputs must not be empty", "[]"),
      refused({{"inputs", "[\"body\", \"bundle\"]"}},
              "stream renderer profile p may accept only \"body\" and \"file\" inputs",
              "[\"body\", \"bundle\"]"),
      refused(with(workspace, {{"input_extension", ""}}),
              "workspace renderer profile p accepts \"body\" and must declare input_extension",
              "[\"body\"]"),
      refused(with(workspace, {{"input_extension", "\".md\""}}),
              "renderer profile p input_extension must be an unprefixed ASCII alphanumeric "
              "filename extension",
              "\".md\""),
      refused({{"input_extension", "\"md\""}},
              "renderer profile p input_extension is allowed only for a workspace profile that "
              "accepts \"body\"",
              "\"md\""),
      refused(with(workspace, {{"inputs", "[\"file\"]"}}),
              "renderer profile p input_extension is allowed only for a workspace profile that "
              "accepts \"body\"",
              "\"txt\""),
  };
  expect_failures(cases);
}

// A failure about an option that is present points at that option, while one about a missing
// media_type, extension or materializations points at the result value.
TEST(RendererProfiles, CheckTheResultAndItsOptions) {
  // Incomplete on purpose: without materializations it is itself a failing case, and the other SVG
  // cases add to it.
  const Fields svg{{"result", "\"svg\""}};
  // A complete set of image options, so each case built on it breaks a single rule.
  const Fields image{
      {"result", "\"image\""}, {"media_type", "\"image/png\""}, {"extension", "\"png\""}};
  // default_output is required with two materializations and refused with one, so both sides are
  // tried. A repeated materialization is reported at the entry, not at the list. The picture case
  // with "Text/Plain" shows that pictures share the wording of the image rule and that the
  // location keeps the case as written.
  const Case cases[] = {
      refused({{"extension", "\"html\""}},
              "html renderer profile p must not declare resource options", "\"html\""),
      refused({{"result", "\"mathml\""}, {"default_output", "\"embedded\""}},
              "mathml renderer profile p must not declare resource options", "\"embedded\""),
      refused(with(svg, {{"extension", "\"svg\""}}),
              "SVG renderer profile p has fixed image/svg+xml media type and svg extension",
              "\"svg\""),
      refused(svg, "SVG renderer profile p must declare supported materializations", "\"svg\""),
      refused(with(svg, {{"materializations", "[\"resource\", \"resource\"]"}}),
              "SVG renderer profile p materializations must not contain duplicates",
              "\"resource\""),
      refused(with(svg, {{"materializations", "[]"}}),
              "SVG renderer profile p materializations must not be empty", "[]"),
      refused(with(svg, {{"materializations", "[\"embedded\", \"resource\"]"}}),
              "SVG renderer profile p with both materializations must declare default_output",
              "[\"embedded\", \"resource\"]"),
      refused(
          with(svg, {{"materializations", "[\"embedded\"]"}, {"default_output", "\"embedded\""}}),
          "SVG renderer profile p must omit default_output when it supports one output form",
          "\"embedded\""),
      refused(with(image, {{"materializations", "[\"resource\"]"}}),
              "resource renderer profile p must not declare SVG output-form options",
              "[\"resource\"]"),
      refused(with(image, {{"media_type", ""}}),
              "resource renderer profile p must declare media_type", "\"image\""),
      refused(with(image, {{"media_type", "\"png\""}}),
              "resource renderer profile p media_type must be a valid media type", "\"png\""),
      refused(with(image, {{"media_type", "\"text/plain\""}}),
              "image renderer profile p media_type must start with image/", "\"text/plain\""),
      refused(with(image, {{"result", "\"picture\""}, {"media_type", "\"Text/Plain\""}}),
              "image renderer profile p media_type must start with image/", "\"Text/Plain\""),
      refused(with(image, {{"extension", ""}}),
              "resource renderer profile p must declare extension", "\"image\""),
      refused(with(image, {{"extension", "\".png\""}}),
              "resource renderer profile p extension must be an unprefixed ASCII alphanumeric "
              "filename extension",
              "\".png\""),
  };
  expect_failures(cases);
}

// Covers the shape of the placements first, then the use of placeholders in their argument lists.
TEST(RendererProfiles, CheckPlacementsAndPlaceholders) {
  // Removes the default block list, because a picture needs light and dark lists. That leaves no
  // placement at all, so the cases built on this add their own.
  const Fields picture{{"result", "\"picture\""},
                       {"media_type", "\"image/svg+xml\""},
                       {"extension", "\"svg\""},
                       {"block.arguments", ""}};
  // An empty light list still counts as declared, so the fault there is the absent dark one,
  // reported at the key inline. The bundle case must also drop input_extension, or the earlier
  // extension rule would fail first. The stream case names {input_file} although {work_dir} stands
  // before it in the list. In the last case picture overrides workspace's block list with an empty
  // value, and the light list is valid, so the failure falls on inline.dark.
  const Case cases[] = {
      refused(with(picture, {{"inline.arguments", "[\"-x\"]"}}),
              "picture renderer profile p inline must declare light and dark variants", "[\"-x\"]"),
      refused(with(picture, {{"inline.light.arguments", "[]"}}),
              "renderer profile p inline has incomplete appearance variants", "inline"),
      refused({{"inline", "{}"}}, "renderer profile p inline has incomplete appearance variants",
              "{}"),
      refused({{"block.arguments", ""}, {"block.light.arguments", "[\"-l\"]"}},
              "renderer profile p block must declare arguments directly", "[\"-l\"]"),
      refused({{"block.arguments", ""}, {"inline.arguments", ""}},
              "renderer profile p must declare an inline or block placement variant", "[\"body\"]"),
      refused(with(workspace, {{"inline.arguments", "[\"--out={output_file}\"]"}}),
              "renderer profile p inline arguments must use {output_file} as a complete argument",
              "\"--out={output_file}\""),
      refused(with(workspace, {{"block.arguments", "[\"{input_file}\"]"}}),
              "workspace renderer profile p block arguments must contain {output_file} exactly "
              "once",
              "[\"{input_file}\"]"),
      refused(with(workspace,
                   {{"block.arguments", "[\"{work_dir}\", \"{work_dir}\", \"{output_file}\"]"}}),
              "workspace renderer profile p block arguments must contain {work_dir} at most once",
              "[\"{work_dir}\", \"{work_dir}\", \"{output_file}\"]"),
      refused(with(workspace, {{"inputs", "[\"bundle\"]"}, {"input_extension", ""}}),
              "workspace renderer profile p block uses {input_file} but accepts neither \"body\" "
              "nor \"file\"",
              "[\"{input_file}\", \"{output_file}\"]"),
      refused(with(workspace, {{"block.arguments", "[\"{input_dir}\", \"{output_file}\"]"}}),
              "workspace renderer profile p block uses {input_dir} but does not accept \"bundle\"",
              "[\"{input_dir}\", \"{output_file}\"]"),
      refused({{"block.arguments", "[\"{work_dir}\", \"{input_file}\"]"}},
              "stream renderer profile p block arguments must not use workspace placeholder "
              "{input_file}",
              "[\"{work_dir}\", \"{input_file}\"]"),
      refused(with(with(workspace, picture), {{"inline.light.arguments", "[\"{output_file}\"]"},
                                              {"inline.dark.arguments", "[\"-d\"]"}}),
              "workspace renderer profile p inline.dark arguments must contain {output_file} "
              "exactly once",
              "[\"-d\"]"),
  };
  expect_failures(cases);
}

// Tries the two reasons for refusal: a result that never becomes a separate resource, and a record
// that is not declared.
TEST(RendererProfiles, CheckTheLicensingRecord) {
  const Fields svg{{"result", "\"svg\""}, {"materializations", "[\"embedded\"]"}};
  // The first two cases name the declared record site, so only the resource rule can fail. The
  // third switches to the resource form to get past that rule, and Site then fails because its
  // case differs. The last leaves out the licensing table, so even site is unknown.
  const Case cases[] = {
      refused(with(svg, {{"licensing_record", "\"site\""}}),
              "renderer profile p cannot declare licensing_record because it never produces a "
              "separate resource",
              "\"site\""),
      refused({{"licensing_record", "\"site\""}},
              "renderer profile p cannot declare licensing_record because it never produces a "
              "separate resource",
              "\"site\""),
      refused(with(svg, {{"materializations", "[\"resource\"]"}, {"licensing_record", "\"Site\""}}),
              "renderer profile p refers to unknown licensing record Site", "\"Site\""),
      {i18n + profile("p", {{"result", "\"link\""},
                            {"media_type", "\"application/pdf\""},
                            {"extension", "\"pdf\""},
                            {"licensing_record", "\"site\""}}),
       {"renderer profile p refers to unknown licensing record site", "\"site\""}},
  };
  expect_failures(cases);
}

TEST(RendererProfiles, TheFirstProfileInNameOrderFails) {
  // Profile b stands first in the text and its program would be checked before any timeout, yet a
  // is reported because its name sorts first.
  const Case cases[] = {
      {i18n + profile("b", {{"program", "\"\""}}) + profile("a", {{"timeout_seconds", "0"}}),
       {"renderer profile a timeout_seconds must be positive", "0"}},
      // Profiles come after licensing and before the kit.
      {i18n + "[kit]\nname = \"1kit\"\n" + profile("a", {{"timeout_seconds", "0"}}),
       {"renderer profile a timeout_seconds must be positive", "0"}},
  };
  expect_failures(cases);
}

// Reads back one workspace picture and one SVG to show which values are kept as written and which
// are normalised or derived.
TEST(RendererProfiles, KeepWhatTheyDeclareWithDerivedSettings) {
  const SiteConfig config = valid_config(
      i18n + licensing +
      profile("pic", {{"protocol", "\"workspace\""},
                      {"inputs", "[\"file\", \"body\"]"},
                      {"input_extension", "\"tex\""},
                      {"result", "\"picture\""},
                      {"media_type", "\" Image/SVG+XML \""},
                      {"extension", "\"SVG\""},
                      {"block.arguments", ""},
                      {"block.light.arguments", "[\"{input_file}\", \"{output_file}\", \"L\"]"},
                      {"block.dark.arguments", "[\"{output_file}\", \"{Input_File}\"]"},
                      {"licensing_record", "\"site\""},
                      {"timeout_seconds", "1000000"}}) +
      profile("svg", {{"result", "\"svg\""}, {"materializations", "[\"resource\"]"}}));
  const auto &profiles = config.renderers.profiles;
  ASSERT_EQ(profiles.size(), 2u);
  const config::RendererProfile &pic = profiles.at("pic");
  // A very large timeout is stored unchanged.
  EXPECT_EQ(pic.timeout_seconds, 1000000u);
  // Compares sets, so it does not matter that the text lists file before body.
  EXPECT_EQ(pic.inputs, (std::set{config::RendererInput::body, config::RendererInput::file}));
  EXPECT_EQ(pic.input_extension, "tex");
  // The media type " Image/SVG+XML " is stored trimmed and in lower case, and the svg flag follows
  // from it. The extension keeps its capitals.
  EXPECT_EQ(pic.result,
            config::RendererResult(config::PictureResult{"SVG", true, "image/svg+xml"}));
  EXPECT_FALSE(pic.inline_arguments);
  // The lists keep their order, with light before dark, and {Input_File} is stored with its
  // capitals.
  EXPECT_EQ(pic.block_arguments,
            config::PlacementArguments(config::AppearanceArguments{
                {"{input_file}", "{output_file}", "L"}, {"{output_file}", "{Input_File}"}}));
  // Must hold before the id is read through the optional.
  ASSERT_TRUE(pic.licensing_record);
  EXPECT_EQ(pic.licensing_record->id, "site");
  // The text declares no default_output; with resource as the single materialization, the default
  // becomes resource.
  EXPECT_EQ(profiles.at("svg").result,
            config::RendererResult(config::SvgResult{{config::RendererOutputForm::resource},
                                                     config::RendererOutputForm::resource}));
  // The declared record ids travel with the renderer configuration, including for profiles that
  // name none.
  EXPECT_EQ(config.renderers.known_licensing_records, (std::set<std::string, std::less<>>{"site"}));
}

} // namespace
} // namespace zarvo::config
