// The form rules of public templates, assets and components.
#include "src/kit/public_surface.h"

#include <gtest/gtest.h>

namespace zarvo::kit {
namespace {

using diagnostics::Span;

// Entries with distinct spans: entry i spans [10 i, 10 i + 5).
RawPublicList list(std::initializer_list<std::string> texts) {
  RawPublicList entries;
  std::uint32_t start = 0;
  for (const std::string &text : texts) {
    // The second number is an end, not a length, and the width is always 5 whatever the text.
    // Expected diagnostic spans are therefore {0, 5} for the first entry and {10, 5} for the
    // second.
    entries.push_back({text, {start, start + 5}});
    start += 10;
  }
  return entries;
}

using Outcome = std::optional<PublicSurfaceError>; // nothing: accepted

// Having a required first component is what marks the list as assets; without one it is checked
// and described as templates.
Outcome paths_outcome(const RawPublicList &raw, std::optional<std::string_view> first) {
  auto checked = validate_public_paths(raw, first ? "public asset" : "public template", first);
  return checked ? Outcome{} : Outcome{checked.error()};
}

TEST(PublicSurface, TemplatePaths) {
  // Takes the text already quoted and escaped, and expects the span of a first entry, so it suits
  // lists whose first entry is refused.
  const auto not_portable = [](std::string text) {
    return PublicSurfaceError{
        "public template path " + text + " must be a non-empty portable relative path", {0, 5}};
  };
  // The backslash case is the path a\b.html; the message shows it with the backslash doubled, as
  // the quoted form escapes it. In the last case the two entries differ as written but share a
  // spelling, and the second one is blamed.
  const struct {
    RawPublicList raw;
    Outcome expected;
  } cases[] = {
      {list({}), {}},
      {list({"layouts/page.html", "a/b.html"}), {}},
      {list({"../x.html"}), not_portable("\"../x.html\"")},
      {list({"/x.html"}), not_portable("\"/x.html\"")},
      {list({"a\\b.html"}), not_portable("\"a\\\\b.html\"")},
      {list({""}), not_portable("\"\"")},
      {list({"./x.html"}), not_portable("\"./x.html\"")},
      {list({"a/b.html", "a//b.html"}),
       PublicSurfaceError{"public template path \"a//b.html\" is declared more than once",
                          {10, 5}}},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(paths_outcome(c.raw, std::nullopt), c.expected);
  }
}

TEST(PublicSurface, AssetPathsBeginWithAssets) {
  const auto outside = [](std::string text) {
    return PublicSurfaceError{"public asset path " + text + " must begin with \"assets\"/", {0, 5}};
  };
  // These fail in different ways: another folder, the bare component, nothing below the slash, and
  // a name that merely starts with the same letters.
  for (const char *text : {"css/kit.css", "assets", "assets/", "assetsx/a.css"}) {
    EXPECT_EQ(paths_outcome(list({text}), "assets"), outside("\"" + std::string(text) + "\""));
  }
  // The accepted path keeps both forms: the text as written, double slash included, and the
  // normalised spelling used for comparing.
  auto kept = validate_public_paths(list({"assets//css/kit.css"}), "public asset", "assets");
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->at(0).path.path(), "assets//css/kit.css");
  EXPECT_EQ(kept->at(0).path.spelling(), "assets/css/kit.css");
  EXPECT_EQ(kept->at(0).span, (Span{0, 5}));
}

TEST(PublicSurface, ComponentNamespace) {
  // More than one part is allowed after the namespace, and a part may begin with an underscore.
  for (const char *name : {"docs.callout", "docs.ui.callout", "docs._x9"}) {
    EXPECT_TRUE(validate_public_components(list({name}), "docs").has_value()) << name;
  }
  // The names break the rule at the prefix (no dot, another kit, a longer kit name), by an empty
  // part ("docs.", "docs..x", "docs.x.") or by a part that is no simple identifier ("9x", "a-b").
  // All get the same message.
  for (const char *name : {"docs.", "docs", "docs..x", "docs.x.", "other.callout", "docs.9x",
                           "docsx.callout", "docs.a-b"}) {
    auto checked = validate_public_components(list({name}), "docs");
    ASSERT_FALSE(checked.has_value()) << name;
    EXPECT_EQ(checked.error().message, "public component \"" + std::string(name) +
                                           "\" must use the kit component namespace \"docs.\"");
  }
  auto twice = validate_public_components(list({"docs.callout", "docs.callout"}), "docs");
  ASSERT_FALSE(twice.has_value());
  // The span is that of the second entry, the one that repeats.
  EXPECT_EQ(twice.error(),
            (PublicSurfaceError{"public component \"docs.callout\" is declared more than once",
                                {10, 5}}));
  // The namespace rule comes before the repeat.
  auto both = validate_public_components(list({"docs.", "docs."}), "docs");
  // Both entries are malformed and equal. The error lies at the first, so the namespace was
  // refused before a repeat could be seen.
  EXPECT_EQ(both.error().span, (Span{0, 5}));
}

} // namespace
} // namespace zarvo::kit
