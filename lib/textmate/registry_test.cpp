#include "lib/textmate/registry.h"

#include "lib/textmate/bundle.h"
#include "lib/textmate/highlight.h"
#include "lib/textmate/test_support.h"

#include <gtest/gtest.h>

#include <utility>

namespace textmate {
namespace {

TEST(Registry, BuiltinBundleHoldsEveryGrammarAndTheme) {
  const Registry &r = testing::builtin();
  EXPECT_GE(r.languages().size(), 250u);
  EXPECT_GE(r.themes().size(), 60u);
  for (auto name :
       {"github-light", "github-dark", "nord", "dracula", "one-light", "solarized-light"})
    EXPECT_TRUE(r.theme(name)) << name;
}

TEST(Registry, FindsLanguagesByNameOrAlias) {
  const Registry &r = testing::builtin();
  struct Case {
    std::string_view asked, scope;
  } cases[] = {{"rust", "source.rust"}, {"rs", "source.rust"},       {"bash", "source.shell"},
               {"sh", "source.shell"},  {"c++", "source.cpp"},       {"md", "text.html.markdown"},
               {"js", "source.js"},     {"html", "text.html.basic"}, {"toml", "source.toml"}};
  for (auto &c : cases) {
    auto *info = r.find_language(c.asked);
    ASSERT_NE(info, nullptr) << c.asked;
    EXPECT_EQ(info->scope_name, c.scope);
  }
  // Names are exact: callers lower-case them first.
  EXPECT_EQ(r.find_language("Rust"), nullptr);
  // Injection grammars are only reached from the grammars that embed them.
  EXPECT_EQ(r.find_language("cpp-macro"), nullptr);
}

TEST(Registry, ThemeNotFoundNamesTheThemeAsAsked) {
  auto theme = testing::builtin().theme("Nord");
  ASSERT_FALSE(theme);
  EXPECT_EQ(theme.error().kind, Error::Kind::ThemeNotFound);
  EXPECT_EQ(theme.error().message(), "theme 'Nord' not found");
}

TEST(Registry, RefusesBundlesThatDoNotRead) {
  struct Case {
    std::string bytes;
    std::string message;
  } cases[] = {
      {"", "invalid grammar and theme bundle: not a grammar bundle"},
      {"ZTMB\x02", "invalid grammar and theme bundle: unsupported bundle version"},
      {std::string("ZTMB\x01\x01\x01", 7),
       "invalid grammar and theme bundle: truncated grammar index"},
      {std::string("ZTMB\x01\x00\x00\x00", 8), "invalid grammar and theme bundle: trailing bytes"},
  };
  for (auto &c : cases) {
    auto r = Registry::from_bundle(c.bytes);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), c.message);
  }
  auto empty = Registry::from_bundle(std::string("ZTMB\x01\x00\x00", 7));
  ASSERT_TRUE(empty);
  EXPECT_TRUE((*empty)->languages().empty());
}

TEST(Registry, DecompressReportsZstdErrors) {
  auto bad = decompress("not zstd at all");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().kind, Error::Kind::Decompress);
  EXPECT_EQ(bad.error().message(),
            "could not decompress the grammar and theme bundle: Unknown frame descriptor");
  auto whole = builtin_bundle();
  auto cut = decompress(whole.substr(0, whole.size() / 2));
  ASSERT_FALSE(cut);
  EXPECT_EQ(cut.error().kind, Error::Kind::Decompress);
}

TEST(Registry, DecompressRangeGivesThatPartOfTheStreamAlone) {
  const auto whole = decompress(builtin_bundle());
  ASSERT_TRUE(whole);
  const std::size_t size = whole->size();
  const std::size_t window = 128 * 1024; // crossing zstd's output blocks
  struct Case {
    std::size_t offset;
    std::size_t size;
  };
  for (const Case c : {Case{0, 0}, Case{0, 10}, Case{window - 5, 10}, Case{window, 3 * window + 7},
                       Case{size / 2, 1000}, Case{size - 10, 10}, Case{size, 0}}) {
    auto part = decompress_range(builtin_bundle(), c.offset, c.size);
    ASSERT_TRUE(part) << c.offset << "+" << c.size << ": " << part.error().message();
    EXPECT_EQ(*part, whole->substr(c.offset, c.size)) << c.offset << "+" << c.size;
  }
  auto beyond = decompress_range(builtin_bundle(), size - 10, 11);
  ASSERT_FALSE(beyond);
  EXPECT_EQ(beyond.error().kind, Error::Kind::Decompress);
}

TEST(Registry, AReleasedBundleStillGivesEveryGrammarAndTheme) {
  auto released = Registry::builtin();
  ASSERT_TRUE(released) << released.error().message();
  (*released)->release_bundle();
  // HTML reaches CSS and JavaScript through includes by scope name, which
  // are unpacked one at a time after the release.
  for (auto [language, code] : {std::pair{"python", "def f(x):\n    return x + 1\n"},
                                std::pair{"html", "<style>a { color: red }</style>\n"
                                                  "<script>let x = 1;</script>\n"}}) {
    auto html = highlight_html(**released, code, language, "github-light", "github-dark", {});
    auto expected =
        highlight_html(testing::builtin(), code, language, "github-light", "github-dark", {});
    ASSERT_TRUE(html && expected) << language;
    EXPECT_EQ(*html, *expected) << language;
  }
  auto theme = (*released)->theme("nord");
  ASSERT_TRUE(theme) << theme.error().message();
}

TEST(Registry, DamagedGrammarBodyFailsWhenFirstUsed) {
  // One grammar "g" whose body is a lone unknown tag.
  std::string bytes("ZTMB\x01\x01", 6);
  for (std::string_view s : {"g", "source.g", "G"})
    bytes += static_cast<char>(s.size()), bytes += s;
  bytes += std::string("\x00\x00\x01\x2a\x00", 5);
  auto r = Registry::from_bundle(bytes);
  ASSERT_TRUE(r) << r.error().message();
  auto grammar = (*r)->grammar(*(*r)->find_language("g"));
  ASSERT_FALSE(grammar);
  EXPECT_EQ(grammar.error().message(), "invalid grammar and theme bundle: g: unknown value tag 42");
}

} // namespace
} // namespace textmate
