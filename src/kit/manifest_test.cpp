// Reading kit.toml for shape, and the [kit] table of a reference site.
#include "src/kit/manifest.h"

#include "lib/toml/parse.h"

#include <gtest/gtest.h>

namespace zarvo::kit {
namespace {

// Ends in a line feed, so that a case can append another root key or a table header directly.
const std::string kRequired = "name = \"docs\"\nversion = \"1.4.0\"\nzarvo = \"^0.10\"\n"
                              "message_prefix = \"docs-\"\n";

// The reader's failure: its message and the text under its span ("" when
// it has none).
struct Failure {
  std::string message;
  std::string at;
  friend bool operator==(const Failure &, const Failure &) = default;
  // GoogleTest finds this overload by argument-dependent lookup and uses it to print both sides of
  // a failed comparison.
  friend void PrintTo(const Failure &f, std::ostream *os) {
    *os << "{\"" << f.message << "\" at \"" << f.at << "\"}";
  }
};

// The text must be valid TOML, since the faults under test come from the manifest reader that runs
// after the parse.
ReadResult<RawKitManifest> read(const std::string &text) {
  auto document = toml::parse(text);
  EXPECT_TRUE(document.has_value()) << text;
  return deserialize_kit_manifest(document->root());
}

Failure failure(const std::string &text) {
  auto manifest = read(text);
  if (manifest) {
    // ADD_FAILURE is used because the fatal assertions return void and cannot stand in a function
    // that returns a value.
    ADD_FAILURE() << "read:\n" << text;
    return {};
  }
  // A span holds a start and an end, so the length is their difference: in "name = 5" the value
  // spans 7 to 8 and the text cut out is "5".
  const auto &span = manifest.error().span;
  return {manifest.error().message,
          span ? text.substr(span->start, span->end - span->start) : std::string()};
}

// The root keys come in the reverse of the reader's own order, and `components` comes before
// `templates`, so a reader that depended on position would fail here.
TEST(KitManifest, ReadsEveryKeyInAnyOrder) {
  const std::string text = "[public]\ncomponents = [\"docs.b\", \"docs.a\"]\n"
                           "templates = [\"layouts/page.html\"]\n[extra]\ntitle = \"Docs\"\n";
  // The root keys go in front of `text`, because a key written after the [public] header would
  // belong to that table.
  auto manifest = read("message_prefix = \"docs-\"\nzarvo = \"^0.10\"\nversion = \"1.4.0\"\n"
                       "name = \"docs\"\n" +
                       text);
  // Has to be fatal: the lines below dereference the manifest.
  ASSERT_TRUE(manifest.has_value()) << manifest.error().message;
  EXPECT_EQ(manifest->name.value, "docs");
  EXPECT_EQ(manifest->zarvo.value, "^0.10");
  EXPECT_EQ(manifest->message_prefix.value, "docs-");
  ASSERT_EQ(manifest->public_surface.components.size(), 2u);
  // The entries are deliberately unsorted in the text; "docs.b" in first place shows that file
  // order is kept.
  EXPECT_EQ(manifest->public_surface.components[0].value, "docs.b");
  EXPECT_EQ(manifest->public_surface.templates[0].value, "layouts/page.html");
  // `assets` is left out of [public] and must come back as an empty list, not as an error.
  EXPECT_TRUE(manifest->public_surface.assets.empty());
  EXPECT_TRUE(manifest->has_extra);
}

TEST(KitManifest, WithoutPublicOrExtraDeclaresNothing) {
  auto manifest = read(kRequired);
  ASSERT_TRUE(manifest.has_value());
  EXPECT_TRUE(manifest->public_surface.templates.empty());
  EXPECT_TRUE(manifest->public_surface.components.empty());
  EXPECT_FALSE(manifest->has_extra);
  EXPECT_TRUE(read(kRequired + "extra = 5\n").has_value()); // refused when the kit loads
}

TEST(KitManifest, Failures) {
  // Spells out the names in the order of the reader's key array, so adding or moving a key there
  // means changing this text too.
  const std::string unknown_root = ", expected one of `name`, `version`, `zarvo`, "
                                   "`message_prefix`, `public`, `extra`";
  const std::string unknown_public = ", expected one of `templates`, `assets`, `components`";
  // Each case gives a text, the message and the source text its span must cover. Missing keys have
  // no span and so expect "". A wrong type points at the value, an unknown field at the key, and a
  // bad array entry at that entry alone.
  const struct {
    std::string text;
    Failure expected;
  } cases[] = {
      {"", {"missing field `name`", ""}},
      {"version = \"1.0.0\"\nzarvo = \"*\"\nmessage_prefix = \"p\"\n",
       {"missing field `name`", ""}},
      {"name = \"docs\"\nmessage_prefix = \"p\"\n", {"missing field `version`", ""}},
      {"name = \"docs\"\nversion = \"1.0.0\"\nmessage_prefix = \"p\"\n",
       {"missing field `zarvo`", ""}},
      {"name = \"docs\"\nversion = \"1.0.0\"\nzarvo = \"*\"\n",
       {"missing field `message_prefix`", ""}},
      {"name = 5\n", {"invalid type: integer `5`, expected a string", "5"}},
      {"license = \"MIT\"\n" + kRequired, {"unknown field `license`" + unknown_root, "license"}},
      // The first fault in document order wins over a missing key.
      {"zarvo = true\n", {"invalid type: boolean `true`, expected a string", "true"}},
      {kRequired + "public = []\n",
       {"invalid type: sequence, expected struct RawPublicSurface", "[]"}},
      {kRequired + "[public]\nscripts = []\n",
       {"unknown field `scripts`" + unknown_public, "scripts"}},
      {kRequired + "[public]\ntemplates = \"a.html\"\n",
       {"invalid type: string \"a.html\", expected a sequence", "\"a.html\""}},
      {kRequired + "[public]\nassets = [\"assets/a.css\", 3]\n",
       {"invalid type: integer `3`, expected a string", "3"}},
  };
  for (const auto &c : cases) {
    // Compares message and spanned text together, so a right message at the wrong place fails as
    // well.
    EXPECT_EQ(failure(c.text), c.expected) << c.text;
  }
}

TEST(KitManifest, ReferenceSiteSelection) {
  // The number for `base_path`, the number for `version` and the dotted `extra.a` are there to
  // show that keys other than `name` are not checked.
  auto selected = read_reference_kit_selection(
      "[site]\nbase_path = 3\n[kit]\nname = \"docs\"\nversion = 1\nextra.a = 1\n");
  ASSERT_TRUE(selected.has_value());
  ASSERT_TRUE(selected->has_value());
  EXPECT_EQ((*selected)->name->value, "docs");

  // The outer result says whether reading worked, the inner optional whether there was a [kit]
  // table; here the first holds and the second is empty.
  auto none = read_reference_kit_selection("[i18n]\ndefault_locale = \"en\"\n");
  ASSERT_TRUE(none.has_value());
  EXPECT_FALSE(none->has_value());

  // With a table but no name the inner optional is filled, and only its `name` is empty.
  auto unnamed = read_reference_kit_selection("[kit]\nversion = \"1\"\n");
  ASSERT_TRUE(unnamed.has_value());
  EXPECT_FALSE((*unnamed)->name.has_value());

  // An empty message means that the wording is not compared. It is used for "[kit", which fails in
  // the TOML parser rather than in this reader.
  const struct {
    std::string text;
    std::string message;
  } failures[] = {
      {"kit = \"docs\"\n", "invalid type: string \"docs\", expected struct RawReferenceKit"},
      {"[kit]\nname = 1\n", "invalid type: integer `1`, expected a string"},
      {"[kit\n", ""},
  };
  for (const auto &f : failures) {
    auto read = read_reference_kit_selection(f.text);
    ASSERT_FALSE(read.has_value()) << f.text;
    if (!f.message.empty()) {
      EXPECT_EQ(read.error().message, f.message);
    }
    // All three failures must have a place, the parser's own error included.
    EXPECT_TRUE(read.error().span.has_value());
  }
}

} // namespace
} // namespace zarvo::kit
