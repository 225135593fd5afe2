#include "lib/textmate/registry.h"

#include "lib/textmate/bundle.h"
#include "lib/textmate/test_support.h"

#include <gtest/gtest.h>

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
