/*
 * Checks the registry from both ends: the built-in bundle with its real languages and themes, and
 * small bundles written out byte by byte to provoke errors. Damage to the index must show when the
 * bundle is opened, while damage to a single body must show only when that body is used. The
 * vendored bundle, whose bodies are stored plainly, serves as the reference for the built-in one,
 * in its index and in the HTML it leads to.
 */
#include "lib/textmate/registry.h"

#include "lib/textmate/bundle.h"
#include "lib/textmate/highlight.h"
#include "lib/textmate/testing/registries.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>

namespace textmate {
namespace {

TEST(Registry, BuiltinBundleHoldsEveryGrammarAndTheme) {
  const Registry &r = testing::builtin();
  // Lower bounds, so that a bundle with more entries still passes. The themes named below are also
  // decoded, not just found in the index.
  EXPECT_GE(r.languages().size(), 250u);
  EXPECT_GE(r.themes().size(), 60u);
  for (auto name :
       {"github-light", "github-dark", "nord", "dracula", "one-light", "solarized-light"})
    EXPECT_TRUE(r.theme(name)) << name;
}

TEST(Registry, FindsLanguagesByNameOrAlias) {
  const Registry &r = testing::builtin();
  // The scope name tells which grammar was found, whether the lookup went by name or by alias.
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
  // "nord" exists, so only the capital letter makes this fail, and the message must repeat the
  // spelling that was asked for.
  auto theme = testing::builtin().theme("Nord");
  ASSERT_FALSE(theme);
  EXPECT_EQ(theme.error().kind, Error::Kind::ThemeNotFound);
  EXPECT_EQ(theme.error().message(), "theme 'Nord' not found");
}

TEST(Registry, RefusesBundlesThatDoNotRead) {
  // The literals with zero bytes are given a length, since a string built from a bare literal ends
  // at the first zero.
  struct Case {
    std::string bytes;
    std::string message;
  } cases[] = {
      {"", "invalid grammar and theme bundle: not a grammar bundle"},
      {"ZTMB\x03", "invalid grammar and theme bundle: unsupported bundle version"},
      {std::string("ZTMB\x01\x01\x01", 7),
       "invalid grammar and theme bundle: truncated grammar index"},
      {std::string("ZTMB\x01\x00\x00\x00", 8), "invalid grammar and theme bundle: trailing bytes"},
  };
  for (auto &c : cases) {
    auto r = Registry::from_bundle(c.bytes);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), c.message);
  }
  // Version 1 with no grammars and no themes is valid in seven bytes. The last case above is the
  // same with one zero byte more, and is refused for it.
  auto empty = Registry::from_bundle(std::string("ZTMB\x01\x00\x00", 7));
  ASSERT_TRUE(empty);
  EXPECT_TRUE((*empty)->languages().empty());
}

// The vendored bundle, one zstd frame; the tests run in lib/textmate.
std::string vendored_frame() {
  return testing::read_file("data/bundle.zst");
}

TEST(Registry, DecompressReportsZstdErrors) {
  auto bad = decompress("not zstd at all");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().kind, Error::Kind::Decompress);
  EXPECT_EQ(bad.error().message(),
            "could not decompress the grammar and theme bundle: Unknown frame descriptor");
  const std::string whole = vendored_frame();
  // Without this an empty file would pass the test below for the wrong reason, as half of nothing
  // is no frame either.
  ASSERT_FALSE(whole.empty());
  // The first half starts as a proper frame but lacks its end. Only the kind of error is checked,
  // not the text from zstd.
  auto cut = decompress(std::string_view(whole).substr(0, whole.size() / 2));
  ASSERT_FALSE(cut);
  EXPECT_EQ(cut.error().kind, Error::Kind::Decompress);
}

TEST(Registry, TheBuiltInBundleReadsAsTheVendoredFrame) {
  auto bytes = decompress(vendored_frame());
  ASSERT_TRUE(bytes) << bytes.error().message();
  // This registry owns the unpacked bytes and decodes each body straight from them, with no
  // further decompression.
  auto vendored = Registry::from_bundle(std::move(*bytes));
  ASSERT_TRUE(vendored) << vendored.error().message();
  const Registry &built_in = testing::builtin();
  const Registry &plain = **vendored;

  // Ends the test on unequal sizes, since the loop uses one index for both lists.
  ASSERT_EQ(built_in.languages().size(), plain.languages().size());
  for (std::size_t i = 0; i < plain.languages().size(); ++i) {
    auto &a = built_in.languages()[i];
    auto &b = plain.languages()[i];
    // Compares the entries field by field; aliases must agree in their order too.
    EXPECT_EQ(std::tie(a.name, a.scope_name, a.display_name, a.aliases, a.injection_only),
              std::tie(b.name, b.scope_name, b.display_name, b.aliases, b.injection_only));
  }
  ASSERT_EQ(built_in.themes().size(), plain.themes().size());
  for (std::size_t i = 0; i < plain.themes().size(); ++i) {
    auto &a = built_in.themes()[i];
    auto &b = plain.themes()[i];
    EXPECT_EQ(std::tie(a.name, a.display_name, a.dark), std::tie(b.name, b.display_name, b.dark));
  }

  // Every body lands in its own place: each language highlights a line as
  // the vendored frame's does, under a theme that is not the first.
  for (auto &language : plain.languages()) {
    // No name finds such a grammar, so highlighting by its name could only fail.
    if (language.injection_only)
      continue;
    // The line holds a string, a number, a "#" and characters that need escaping, which gives many
    // grammars something to style.
    const std::string code = "x = f(\"a\", 1) # b <c>\n";
    // The default options leave the plain fallback off, so a name that is not found gives an error
    // and not plain text that would match.
    auto a = highlight_html(built_in, code, language.name, "nord", "dracula", {});
    auto b = highlight_html(plain, code, language.name, "nord", "dracula", {});
    // A language may fail in both registries alike; the HTML is compared only where there is some.
    ASSERT_EQ(a.has_value(), b.has_value()) << language.name;
    if (a) {
      EXPECT_EQ(*a, *b) << language.name;
    }
  }
}

TEST(Registry, DamagedGrammarBodyFailsWhenFirstUsed) {
  // One grammar "g" whose body, as stored plainly, is a lone unknown tag,
  // and packed is not a zstd frame.
  std::string bytes("ZTMB\x01\x01", 6);
  // Each string is stored as a length byte and its characters: "source.g" becomes 8 followed by
  // eight letters.
  for (std::string_view s : {"g", "source.g", "G"})
    bytes += static_cast<char>(s.size()), bytes += s;
  // The length keeps the zero bytes. The 0x2a is the body, the tag 42 that the first message
  // reports.
  bytes += std::string("\x00\x00\x01\x2a\x00", 5);
  std::string packed = bytes;
  // The version follows the four letters at the start, so it is byte 4. Version 2 means packed
  // bodies, and the same body now goes to decompress before it is decoded.
  packed[4] = '\x02';
  struct Case {
    std::string bytes;
    std::string message;
  } cases[] = {
      {bytes, "invalid grammar and theme bundle: g: unknown value tag 42"},
      {packed, "could not decompress the grammar and theme bundle: g: Unknown frame descriptor"},
  };
  for (auto &c : cases) {
    auto r = Registry::from_bundle(c.bytes);
    // Opening succeeds in both cases because only the index is read; the body is first touched by
    // grammar() below.
    ASSERT_TRUE(r) << r.error().message();
    auto grammar = (*r)->grammar(*(*r)->find_language("g"));
    ASSERT_FALSE(grammar);
    // The "g: " in both messages is the language's name, which decoded() puts before the cause.
    EXPECT_EQ(grammar.error().message(), c.message);
  }
}

} // namespace
} // namespace textmate
