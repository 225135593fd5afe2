// Case tables of the raw [kit], [renderers] and [licensing] tables.
#include "src/config/parse/raw_site_config.h"

#include "src/config/testing/parse_text.h"

#include <gtest/gtest.h>

namespace zarvo::config {
namespace {

using testing::Case;
using testing::expect_failures;
using testing::raw_config;

// Follows the order of the key calls in read_raw_kit_table; adding or moving a key there changes
// this text too.
const std::string kit_keys = "one of `name`, `version`, `extra`";

// Each case pairs a TOML text with the expected message and the piece of source that the error's
// span must cover. A missing field points at the table header or the inline table, a wrong value
// at the value, and an unknown field at its key.
TEST(RawKitTable, RefusesValuesOfTheWrongShape) {
  // The array forms show which keys count when elements run out: one element leaves `version`
  // unfilled and fails, although the key is optional in a table. The date case shows that a
  // date-time reaches the record reader as a map with one private key. In the last case the number
  // is 2^63, one above the largest signed 64-bit value, so even the discarded `extra` is searched
  // for integers that do not fit.
  const Case cases[] = {
      {"[kit]\n", {"missing field `name`", "[kit]"}},
      {"kit = {}\n", {"missing field `name`", "{}"}},
      {"kit = \"starter\"\n",
       {"invalid type: string \"starter\", expected struct RawKitSelection", "\"starter\""}},
      {"[kit]\nname = \"docs\"\nversions = \"1\"\n",
       {"unknown field `versions`, expected " + kit_keys, "versions"}},
      {"[kit]\npath = 1\n", {"unknown field `path`, expected " + kit_keys, "path"}},
      {"[kit]\nname = \"docs\"\nzzz = 1\n", {"unknown field `zzz`, expected " + kit_keys, "zzz"}},
      {"[kit]\nextra = 5\n", {"missing field `name`", "[kit]"}},
      {"[kit]\nname = 7\n", {"invalid type: integer `7`, expected a string", "7"}},
      {"kit = [\"starter\"]\n",
       {"invalid length 1, expected struct RawKitSelection with 3 elements", "[\"starter\"]"}},
      {"kit = []\n", {"invalid length 0, expected struct RawKitSelection with 3 elements", "[]"}},
      {"kit = 1979-05-27\n",
       {"unknown field `$__toml_private_datetime`, expected " + kit_keys, "1979-05-27"}},
      {"[kit]\nname = \"d\"\nextra.big = 9223372036854775808\n",
       {"integer `9223372036854775808` does not fit in a signed 64-bit integer",
        "9223372036854775808"}},
  };
  expect_failures(cases);
}

// Covers a number, a mixed array and a table holding a date. What is checked is that `extra` does
// not disturb the name and version beside it, since its value is not kept.
TEST(RawKitTable, AcceptsAnyExtraValue) {
  // A missing version must be an empty optional, not an empty string.
  EXPECT_FALSE(raw_config("[kit]\nname = \"docs\"\n").kit->version);
  for (const char *extra : {"5", "[1, \"a\"]", "{ colour = \"red\", when = 2024-01-01 }"}) {
    const RawSiteConfig config = raw_config(
        "[kit]\nname = \"docs\"\nversion = \"^1\"\nextra = " + std::string(extra) + "\n");
    EXPECT_EQ(config.kit->name.value, "docs") << extra;
    EXPECT_EQ(config.kit->version->value, "^1") << extra;
  }
  // Two elements are enough in the array form because `extra` has a default there; they fill
  // `name` and `version` in that order.
  const RawSiteConfig pair = raw_config("kit = [\"starter\", \">=1.2\"]\n");
  EXPECT_EQ(pair.kit->version->value, ">=1.2");
}

// All fourteen profile keys in the order that messages list them. The array form uses the same
// count, as the "14 elements" case below shows.
const std::string profile_keys =
    "one of `protocol`, `program`, `timeout_seconds`, `cache_identity`, `inputs`, `result`, "
    "`input_extension`, `media_type`, `extension`, `materializations`, `default_output`, "
    "`inline`, `block`, `licensing_record`";
// Most of these profiles lack required keys on purpose. A bad entry is reported before a missing
// key, so each case needs only the lines that lead to its own error.
TEST(RawRendererTable, RefusesValuesOfTheWrongShape) {
  // Enum names are matched exactly, so `Stream` and `HTML` fail on case alone. The message for a
  // lone allowed key, as with `argv`, has no "one of". In the `block` array the first element
  // stands for `arguments`, so a string there is refused as not being a sequence. The last case
  // gives 13 well-formed elements and leaves out only `licensing_record`: that key is optional in
  // a table, yet the array form still demands it.
  const Case cases[] = {
      {"renderers = 1\n", {"invalid type: integer `1`, expected a map", "1"}},
      {"[renderers.dot]\nargs = 1\n", {"unknown field `args`, expected " + profile_keys, "args"}},
      {"[renderers.dot]\nprotocol = \"stream\"\nprogram = \"dot\"\n",
       {"missing field `timeout_seconds`", "[renderers.dot]"}},
      // Entries before missing keys; program sorts before protocol.
      {"[renderers.dot]\nzzz = 1\nprotocol = \"stream\"\n",
       {"unknown field `zzz`, expected " + profile_keys, "zzz"}},
      {"[renderers.dot]\nprotocol = \"pipe\"\nprogram = 1\n",
       {"invalid type: integer `1`, expected a string", "1"}},
      {"[renderers.dot]\nprotocol = \"pipe\"\n",
       {"unknown variant `pipe`, expected `stream` or `workspace`", "\"pipe\""}},
      {"[renderers.dot]\nprotocol = \"Stream\"\n",
       {"unknown variant `Stream`, expected `stream` or `workspace`", "\"Stream\""}},
      {"[renderers.dot]\ninputs = [\"stdin\"]\n",
       {"unknown variant `stdin`, expected one of `body`, `file`, `bundle`", "\"stdin\""}},
      {"[renderers.dot]\ninputs = \"body\"\n",
       {"invalid type: string \"body\", expected a sequence", "\"body\""}},
      {"[renderers.dot]\nresult = \"HTML\"\n",
       {"unknown variant `HTML`, expected one of `html`, `svg`, `mathml`, `image`, `picture`, "
        "`link`",
        "\"HTML\""}},
      {"[renderers.dot]\ndefault_output = \"inline\"\n",
       {"unknown variant `inline`, expected `embedded` or `resource`", "\"inline\""}},
      {"[renderers.dot]\ntimeout_seconds = -1\n",
       {"invalid value: integer `-1`, expected u64", "-1"}},
      {"[renderers.dot]\ntimeout_seconds = 1.5\n",
       {"invalid type: floating point `1.5`, expected u64", "1.5"}},
      {"[renderers.dot]\ntimeout_seconds = \"30\"\n",
       {"invalid type: string \"30\", expected u64", "\"30\""}},
      {"[renderers.dot.inline]\nargs = 1\n",
       {"unknown field `args`, expected one of `arguments`, `light`, `dark`", "args"}},
      {"[renderers.dot.inline]\nlight = {}\n", {"missing field `arguments`", "{}"}},
      {"[renderers.dot.block.light]\nargv = 1\n",
       {"unknown field `argv`, expected `arguments`", "argv"}},
      {"[renderers.dot.inline]\narguments = \"--svg\"\n",
       {"invalid type: string \"--svg\", expected a sequence", "\"--svg\""}},
      {"[renderers.dot.inline]\narguments = [\"--svg\", 2]\n",
       {"invalid type: integer `2`, expected a string", "2"}},
      {"[renderers.dot]\nblock = [\"--display\", { arguments = [\"--light\"] }]\n",
       {"invalid type: string \"--display\", expected a sequence", "\"--display\""}},
      {"[renderers]\ndot = [\"stream\", \"dot\", 5, \"1\", [], \"svg\", \"e\", \"m\", \"x\", [], "
       "\"embedded\", {}, {}]\n",
       {"invalid length 13, expected struct RawProfile with 14 elements",
        "[\"stream\", \"dot\", 5, \"1\", [], \"svg\", \"e\", \"m\", \"x\", [], \"embedded\", {}, "
        "{}]"}},
  };
  expect_failures(cases);
}

// Reads two complete profiles and looks at the values that are easy to lose: zero, empty lists,
// empty tables and absent keys.
TEST(RawRendererTable, ReadsProfilesWithTheirSpans) {
  // `dot` is written before `alpha` to exercise the sorting. `{ file = {} }` and `{ link = [] }`
  // spell an enum member as a table with a single key, which must read the same as the plain
  // string.
  const RawSiteConfig config = raw_config(
      "[renderers.dot]\nprotocol = \"stream\"\nprogram = \"dot\"\ncache_identity = \"1\"\n"
      "result = \"svg\"\ninputs = [\"body\", { file = {} }, \"body\"]\nmaterializations = []\n"
      "timeout_seconds = 0\ninline = {}\n[renderers.dot.block]\n"
      "light = { arguments = [] }\n[renderers.alpha]\nprotocol = \"workspace\"\n"
      "program = \"a\"\ntimeout_seconds = 1\ncache_identity = \"\"\ninputs = []\n"
      "result = { link = [] }\n");
  // An ASSERT rather than an EXPECT, because the indexing below would run out of bounds if an
  // entry were missing.
  ASSERT_EQ(config.renderers.size(), 2u);
  EXPECT_EQ(config.renderers[0].name.value, "alpha");
  // The protocol is compared directly, without `.value`, because it is kept without a span, unlike
  // `result` on the next line.
  EXPECT_EQ(config.renderers[0].value.protocol, RendererProtocol::workspace);
  EXPECT_EQ(config.renderers[0].value.result.value, RendererResultKind::link);
  const RawProfile &dot = config.renderers[1].value;
  // Three inputs, not two: the repeated `body` is kept at this stage.
  ASSERT_EQ(dot.inputs.value.size(), 3u);
  EXPECT_EQ(dot.inputs.value[1].value, RendererInput::file);
  // Zero passes the raw reading, since any range rule beyond the integer type is not applied here.
  EXPECT_EQ(dot.timeout_seconds.value, 0u);
  // An empty list that was written is present and empty, which differs from a key left out.
  EXPECT_TRUE(dot.materializations->value.empty());
  ASSERT_TRUE(dot.inline_placement);
  // An empty `inline` table is present but holds neither arguments nor a light variant. A `light`
  // table is stricter: as the refusal cases show, it must have `arguments`.
  EXPECT_FALSE(dot.inline_placement->value.arguments || dot.inline_placement->value.light);
  EXPECT_TRUE(dot.block->value.light->arguments.value.empty());
  EXPECT_FALSE(dot.licensing_record);
}

// Covers the three levels of the table: its own keys, the records, and the elements of `groups`.
TEST(RawLicensingTable, RefusesValuesOfTheWrongShape) {
  // The keys appear in messages with the spelling used in the file, not with the names of the
  // struct members.
  const std::string spdx_keys =
      "one of `SPDX-FileCopyrightText`, `SPDX-License-Identifier`, `SPDX-FileComment`";
  const Case cases[] = {
      {"[licensing]\nmode = 1\n",
       {"unknown field `mode`, expected one of `required`, `records`, `groups`", "mode"}},
      {"[licensing]\nrequired = \"yes\"\n",
       {"invalid type: string \"yes\", expected a boolean", "\"yes\""}},
      {"licensing = []\n",
       {"invalid length 0, expected struct RawLicensingConfig with 3 elements", "[]"}},
      {"[licensing.records.a]\nLicense = \"MIT\"\n",
       {"unknown field `License`, expected " + spdx_keys, "License"}},
      {"[licensing.records.a]\nSPDX-License-Identifier = 3\n",
       {"invalid type: integer `3`, expected a string or an array of strings", "3"}},
      {"[licensing.records.a]\nSPDX-License-Identifier = [\"MIT\", 3]\n",
       {"invalid type: integer `3`, expected a string", "3"}},
      {"[licensing]\nrecords.a = [\"x\"]\n",
       {"invalid length 1, expected struct RawLicensingDeclaration with 3 elements", "[\"x\"]"}},
      {"[licensing]\ngroups = {}\n", {"invalid type: map, expected a sequence", "{}"}},
      {"[[licensing.groups]]\nrecord = \"x\"\n",
       {"unknown field `record`, expected `assets` or `licensing_record`", "record"}},
      {"[[licensing.groups]]\nlicensing_record = \"x\"\n",
       {"missing field `assets`", "[[licensing.groups]]"}},
      {"[[licensing.groups]]\nassets = []\n",
       {"missing field `licensing_record`", "[[licensing.groups]]"}},
      {"[licensing]\ngroups = [{ assets = [1] }]\n",
       {"invalid type: integer `1`, expected a string", "1"}},
  };
  expect_failures(cases);
}

// Records and groups are ordered differently: `zeta` comes first in the text for both, but only
// the groups keep that order.
TEST(RawLicensingTable, ReadsRecordsInIdOrderAndGroupsInFileOrder) {
  const RawSiteConfig config =
      raw_config("[licensing]\nrequired = true\n[licensing.records.zeta]\n"
                 "SPDX-License-Identifier = \"MIT\"\nSPDX-FileComment = []\n"
                 "[licensing.records.alpha]\nSPDX-FileCopyrightText = [\"2024 Ann\"]\n"
                 "[[licensing.groups]]\nassets = [\"b.png\"]\nlicensing_record = \"zeta\"\n"
                 "[[licensing.groups]]\nassets = []\nlicensing_record = \"alpha\"\n");
  const RawLicensingConfig &licensing = config.licensing;
  EXPECT_EQ(licensing.required->value, true);
  ASSERT_EQ(licensing.records.size(), 2u);
  EXPECT_EQ(licensing.records[0].name.value, "alpha");
  // Alternative 1 of the variant is the list form and alternative 0 the single string. std::get
  // throws on the wrong one, so these lines also check that a list of one text is not reduced to a
  // plain string.
  const auto &copyright = std::get<1>(licensing.records[0].value.copyright_text->value);
  ASSERT_EQ(copyright.size(), 1u);
  EXPECT_EQ(copyright[0].value, "2024 Ann");
  EXPECT_EQ(std::get<0>(licensing.records[1].value.license_identifier->value), "MIT");
  // The comment was written as `[]`, so it must be present as an empty list.
  EXPECT_TRUE(std::get<1>(licensing.records[1].value.comment->value).empty());
  ASSERT_EQ(licensing.groups.size(), 2u);
  EXPECT_EQ(licensing.groups[0].value.licensing_record.value, "zeta");
  // An empty `assets` list is accepted; only leaving the key out is an error.
  EXPECT_TRUE(licensing.groups[1].value.assets.value.empty());
}

} // namespace
} // namespace zarvo::config
