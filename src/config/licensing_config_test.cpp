// The [licensing] table: records checked in ID order, groups in file
// order, and the first failure with its span.
#include "src/config/licensing_config.h"
#include "src/config/load.h"
#include "src/config/testing/validate_text.h"
#include "src/files/testing/test_tree.h"

namespace zarvo::config {
namespace {

using testing::Case;
using testing::expect_failures;
using testing::i18n;
using testing::valid_config;

// Shared by the tests below, because records and groups report a bad ID with the same message.
const std::string kIdRule =
    "licensing record IDs must start with a lowercase ASCII letter and then "
    "use only lowercase ASCII letters, digits, hyphens, or underscores";

// Puts the lines under a [licensing] header, so the tests can write short keys such as records.x.
// The i18n text goes first and supplies the rest of the configuration.
std::string with(const std::string &licensing) {
  return i18n + "[licensing]\n" + licensing;
}

// A record that passes, under a given ID.
std::string record(const std::string &id) {
  // The ID is written as a bare key, without quotes, so it must be one that TOML allows there. The
  // line break at the end lets calls be joined, or a table header follow.
  return "records." + id + " = { SPDX-FileCopyrightText = \"2026 A\", " +
         "SPDX-License-Identifier = \"MIT\" }\n";
}

// With no table at all nothing is required and nothing is declared; required = true is valid
// without a single record.
TEST(LicensingConfig, AbsentTableAndRequiredTrueAreValid) {
  const SiteConfig absent = valid_config(i18n);
  EXPECT_FALSE(absent.licensing.required);
  EXPECT_TRUE(absent.licensing.records.empty());
  EXPECT_TRUE(absent.licensing.groups.empty());
  EXPECT_TRUE(licensing_record_ids(absent.licensing).empty());

  const SiteConfig required = valid_config(with("required = true\n"));
  EXPECT_TRUE(required.licensing.required);
}

TEST(LicensingConfig, KeepsValuesAsWrittenWithTheirSpans) {
  const std::string text = with(
      R"(records.photos = { SPDX-FileCopyrightText = [" 2024 A ", "B"], SPDX-License-Identifier = "CC-BY-4.0 OR MIT" }
records.a = { SPDX-FileCopyrightText = "C", SPDX-License-Identifier = "MIT", SPDX-FileComment = "note" }
[[licensing.groups]]
assets = ["img/a.png", "img/b.png"]
licensing_record = "photos"
)");
  const SiteConfig config = valid_config(text);
  const LicensingConfig &licensing = config.licensing;
  ASSERT_EQ(licensing.records.size(), 2u);
  EXPECT_EQ(licensing.records.begin()->first, "a");
  const LicensingDeclaration &photos = licensing.records.at("photos");
  ASSERT_EQ(photos.copyrights.size(), 2u);
  // The outer spaces survive: they are accepted, not trimmed.
  EXPECT_EQ(photos.copyrights[0].text, " 2024 A ");
  const diagnostics::Span span = photos.copyrights[1].span;
  // The span covers one list element with its quotes, not the whole array.
  EXPECT_EQ(text.substr(span.offset, span.length), "\"B\"");
  EXPECT_TRUE(photos.comments.empty());
  EXPECT_EQ(licensing.records.at("a").comments.at(0).text, "note");
  ASSERT_EQ(licensing.groups.size(), 1u);
  EXPECT_EQ(licensing.groups[0].licensing_record, "photos");
  EXPECT_EQ(licensing.groups[0].assets[1].text, "img/b.png");
  EXPECT_EQ(licensing_record_ids(licensing), (std::set<std::string, std::less<>>{"a", "photos"}));
}

TEST(LicensingConfig, RecordIdRule) {
  const std::array valid{"photos", "photos-2024_v2", "a"};
  // The single letter shows that the tail may be empty.
  for (const char *id : valid) {
    EXPECT_TRUE(is_licensing_record_id(id, {}).has_value()) << id;
  }
  // Hyphen and underscore are allowed later in an ID but not at its start. The sixth ID ends in
  // the two UTF-8 bytes of an accented letter, neither of which is lowercase ASCII.
  const std::array invalid{"Photos", "2024", "-x", "_x", "", "caf\xc3\xa9", "a b"};
  for (const char *id : invalid) {
    // The span is an arbitrary pair; it has to come back unchanged in the failure.
    auto checked = is_licensing_record_id(id, {3, 4});
    ASSERT_FALSE(checked.has_value()) << id;
    EXPECT_EQ(checked.error(), (ConfigFailure{kIdRule, {3, 4}}));
  }
}

// Each case pairs a configuration with the message expected and the source text its span must
// cover. Where an input has two faults, the one named is the one checked first.
TEST(LicensingConfig, FailuresInCheckOrder) {
  const std::string blank_copyright =
      "licensing record SPDX-FileCopyrightText values must not be empty";
  const Case cases[] = {
      // required = false comes before a broken record.
      {with("required = false\nrecords.Bad = {}\n"),
       {"licensing.required = false is redundant; omit required to allow undeclared published "
        "artifacts",
        "false"}},
      // Records in ID order: alpha's ID before beta's blank copyright.
      {with("records.beta = { SPDX-FileCopyrightText = \" \", SPDX-License-Identifier = \"MIT\" }\n"
            "records.Alpha = { SPDX-FileCopyrightText = \"A\", SPDX-License-Identifier = \"MIT\" "
            "}\n"),
       {kIdRule, "Alpha"}},
      {with("records.x = {}\n"),
       {"licensing record requires at least one SPDX-FileCopyrightText", "x"}},
      {with("records.x = { SPDX-FileCopyrightText = \"A\" }\n"),
       {"licensing record requires at least one SPDX-License-Identifier", "x"}},
      {with("records.x = { SPDX-FileCopyrightText = [], SPDX-License-Identifier = \"MIT\" }\n"),
       {"licensing record SPDX-FileCopyrightText must not be an empty array", "[]"}},
      {with("records.x = { SPDX-FileCopyrightText = [\"A\", \"   \"], SPDX-License-Identifier = "
            "\"MIT\" }\n"),
       {blank_copyright, "\"   \""}},
      {with("records.x = { SPDX-FileCopyrightText = \"\\u3000\", SPDX-License-Identifier = "
            "\"MIT\" }\n"),
       {blank_copyright, "\"\\u3000\""}},
      {with("records.x = { SPDX-FileCopyrightText = \"A\", SPDX-License-Identifier = \"\" }\n"),
       {"licensing record SPDX-License-Identifier values must not be empty", "\"\""}},
      {with("records.x = { SPDX-FileCopyrightText = \"A\", SPDX-License-Identifier = \"MIT\", "
            "SPDX-FileComment = [] }\n"),
       {"licensing record SPDX-FileComment must not be an empty array", "[]"}},
  };
  expect_failures(cases);
}

TEST(LicensingConfig, GroupFailures) {
  // The second half, from "output paths" on, is the text of the path validator, which the group
  // check puts behind its own prefix.
  const std::string output_rule = "licensing group asset path output paths must be non-empty "
                                  "relative paths with portable filename components";
  // Adds a valid photos record each time, so that only the group can fail. The record comes before
  // the [[licensing.groups]] header, since a key written after that header would belong to the
  // group. The assets are passed as TOML source, brackets and quotes included, while the ID gets
  // its quotes here.
  const auto group = [](const std::string &assets, const std::string &id) {
    return with(record("photos") + "[[licensing.groups]]\nassets = " + assets +
                "\nlicensing_record = \"" + id + "\"\n");
  };
  // The first case fails before any path is read. The next three are an absolute path, a parent
  // step and a current-folder step, all refused by the path rule. The doubled slash in img//a.png
  // is no path failure: it names the same components as img/a.png and so counts as a repeat. The
  // last two cases have a good asset, which lets the check reach the record ID.
  const Case cases[] = {
      {group("[]", "photos"), {"licensing group assets must not be empty", "[]"}},
      {group("[\"/img/a.png\"]", "photos"), {output_rule, "\"/img/a.png\""}},
      {group("[\"../a.png\"]", "photos"), {output_rule, "\"../a.png\""}},
      {group("[\"./a.png\"]", "photos"), {output_rule, "\"./a.png\""}},
      {group("[\"__zarvo/reload.js\"]", "photos"),
       {"licensing group asset path must not use Zarvo's reserved __zarvo/ namespace",
        "\"__zarvo/reload.js\""}},
      {group("[\"img/a.png\", \"img//a.png\"]", "photos"),
       {"licensing group names asset \"img//a.png\" more than once", "\"img//a.png\""}},
      {group("[\"img/a.png\"]", "Photos"), {kIdRule, "\"Photos\""}},
      {group("[\"img/a.png\"]", "missing"),
       {"licensing group refers to unknown licensing record \"missing\"", "\"missing\""}},
  };
  expect_failures(cases);
}

// Three things that must not fail: a record no group uses, the same asset in two groups, and a
// folder called __zarvo that is not the first component of the path.
TEST(LicensingConfig, GroupsMayShareAssetsAndRecordsNeedNoGroup) {
  const std::string text = with(record("photos") + record("unused") +
                                "[[licensing.groups]]\nassets = [\"img/__zarvo/a.png\"]\n"
                                "licensing_record = \"photos\"\n"
                                "[[licensing.groups]]\nassets = [\"img/__zarvo/a.png\"]\n"
                                "licensing_record = \"photos\"\n");
  EXPECT_EQ(valid_config(text).licensing.groups.size(), 2u);
}

} // namespace
} // namespace zarvo::config

namespace zarvo::config {
namespace {

// Goes through load_site_config with a real file, because the sources are attached there, after
// validation.
TEST(LicensingConfig, LoadingSharesTheConfigurationTextWithRecordsAndGroups) {
  files::testing::TempTree tree;
  const std::string text = testing::i18n + "[licensing.records.photos]\n"
                                           "SPDX-FileCopyrightText = \"2024 A\"\n"
                                           "SPDX-License-Identifier = \"MIT\"\n"
                                           "[[licensing.groups]]\nassets = [\"a.png\"]\n"
                                           "licensing_record = \"photos\"\n";
  tree.file("zarvo.toml", text);
  auto config = load_site_config(tree / "zarvo.toml", tree.root());
  ASSERT_TRUE(config.has_value()) << config.error().message();
  const auto &record = config->licensing.records.at("photos");
  // Checked with ASSERT, since the next lines go through the pointer.
  ASSERT_NE(record.source, nullptr);
  // The name is relative to the root folder, not the full path in the temporary tree.
  EXPECT_EQ(record.source->name, "zarvo.toml");
  EXPECT_EQ(record.source->text, text);
  // Compares the pointers: the record and the group must share one object, not hold equal copies.
  EXPECT_EQ(config->licensing.groups.at(0).source, record.source);
}

} // namespace
} // namespace zarvo::config
