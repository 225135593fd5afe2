/*
 * Checks the output path rules one function at a time: the portable-name test, validation, the
 * reserved names, the collision key and the path order. The tests mostly run tables of texts, with
 * accepted and refused examples in separate lists and the text at fault printed on failure. The
 * last test compares every pair of short texts with the order of their component lists, so it also
 * covers mixes of separators and dots that the examples leave out.
 */
#include "src/output/output_path.h"

#include "src/files/path_components.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace zarvo::output {
namespace {

constexpr const char *refusal =
    "output paths must be non-empty relative paths with portable filename components";

TEST(OutputPath, PortableComponents) {
  // A device name needs exactly one digit from 1 to 9, so "COM0" and "COM10" pass, and in ".con"
  // the part before the first "." is empty. U+00A0 at the end is not the trailing space that the
  // rule refuses.
  for (const char *name :
       {"a", "a.b", ".hidden", ".con", "x.con", "con_1.html", "console.html", "COM0", "COM10",
        "lpt10", "COM", "a b", "a\u00a0", "a\u200b", "\ufeff"}) {
    EXPECT_TRUE(is_portable_path_component(name)) << name;
  }
  // U+0085 arrives as the two bytes C2 85, so control characters must be judged after decoding.
  // "con.tar.gz" is cut at its first ".", which leaves "con".
  for (const char *name :
       {"",         ".",        "..",         "a ",       "a.",        "aux.",
        "a:b",      "a<b",      "a>b",        "a\"b",     "a/b",       "a\\b",
        "a|b",      "a?b",      "a*b",        "a\tb",     "a\x7f",     "a\u0085",
        "con",      "Con.html", "con.tar.gz", "lpt9.txt", "COM\u00b2", "com\u00b9.txt",
        "Lpt\u00b3"}) {
    EXPECT_FALSE(is_portable_path_component(name)) << name;
  }
}

TEST(OutputPath, ValidationKeepsTheTextExactly) {
  for (const char *text : {"index.html", "a/./b.html", "a//b.html/", "docs/caf\u00e9.html"}) {
    auto path = validate_output_path(text);
    ASSERT_TRUE(path) << text;
    EXPECT_EQ(path->text(), text);
  }
  const auto path = validate_output_path("a//./b.html/");
  EXPECT_EQ(path->portable_text(), "a/b.html");
  EXPECT_EQ(path->below("/out"), std::filesystem::path("/out/a/b.html"));
  for (const auto &[text, portable] : std::initializer_list<std::pair<const char *, const char *>>{
           {"index.html", "index.html"},
           {"docs/a.b/c.html", "docs/a.b/c.html"},
           {"a/./b.html", "a/b.html"},
           {"a/b/.", "a/b"},
           {"a/.b/c", "a/.b/c"},
           {"a//b", "a/b"},
           {"a/b/", "a/b"}}) {
    EXPECT_EQ(validate_output_path(text)->portable_text(), portable) << text;
  }
  // A "." vanishes inside a path but is a component at the start, so "./index.html" fails although
  // "a/./b.html" passes. The backslash in the last text separates nothing; the name rule refuses
  // it.
  for (const char *text : {"", "/index.html", "./index.html", ".", "a/../b.html", "a/b:c.html",
                           "a/\xff.html", "a/\xc3", "a/con/b", "a\\b"}) {
    EXPECT_EQ(validate_output_path(text).error(), refusal) << text;
  }
}

TEST(OutputPath, ReservedPaths) {
  for (const char *text :
       {".zarvo-output", "__zarvo", "__zarvo/events", "__zarvo/reload.js", "__zarvo//x"}) {
    EXPECT_TRUE(is_reserved_output_path(text)) << text;
  }
  // A leading "/" or "." is a component of its own, so "__zarvo" is not the first one in
  // "/__zarvo/x" and "./__zarvo/x".
  for (const char *text : {"docs/__zarvo", "__ZARVO/x", "__Zarvo/x", ".zarvo-output/x",
                           "x/.zarvo-output", "/__zarvo/x", "./__zarvo/x", ""}) {
    EXPECT_FALSE(is_reserved_output_path(text)) << text;
  }
}

TEST(OutputPath, CollisionKeys) {
  // U+0130 lowers to "i" and U+0307, which NFC leaves as two characters. U+1E9E gives U+00DF and
  // not "ss", because the key uses lowercase and not case folding.
  const std::pair<const char *, const char *> cases[] = {
      {"A/B.html", "a/b.html"},
      {"a//b.html", "a/b.html"},
      {"Docs/\u00dcber.HTML", "docs/\u00fcber.html"},
      {"docs/u\u0308ber.html", "docs/\u00fcber.html"},
      {"\u039f\u0394\u039f\u03a3", "\u03bf\u03b4\u03bf\u03c3"}, // never the final sigma
      {"\u0130.html", "i\u0307.html"},
      {"\u1e9e", "\u00df"},
      {"/../a/\xff/B", "a/b"}, // only normal, valid UTF-8 components
      {"", ""},
  };
  for (const auto &[path, key] : cases) {
    EXPECT_EQ(portable_path_key(path), key) << path;
  }
}

TEST(OutputPath, OrderIsComponentWise) {
  // "-" (2D) and "." (2E) are below "/" (2F), so comparing the whole texts by bytes would turn
  // these two results round.
  EXPECT_TRUE(compare_paths("a/b", "a-b") < 0);
  EXPECT_TRUE(compare_paths("a/b", "a.b") < 0);
  EXPECT_TRUE(compare_paths("a", "a/b") < 0);
  EXPECT_TRUE(compare_paths("a//b/", "a/./b") == 0);
  EXPECT_TRUE(compare_paths("b", "a/z") > 0);
  EXPECT_TRUE(compare_paths("a/\x7f", "a/\xc3\xa9") < 0) << "bytes compare unsigned";
  // The root, a leading "." and ".." order before names, in that order.
  EXPECT_TRUE(compare_paths("/a", "a") < 0);
  EXPECT_TRUE(compare_paths("/", "./a") < 0);
  EXPECT_TRUE(compare_paths("./a", "../a") < 0);
  EXPECT_TRUE(compare_paths("a/./b", "./a/b") > 0);
  EXPECT_TRUE(compare_paths("/", "") > 0);
  EXPECT_TRUE(compare_paths("a/../b", "a/b") < 0);
  EXPECT_EQ(*validate_output_path("a//b"), *validate_output_path("a/b"));
  // Where the texts part decides nothing when one holds an empty, "." or
  // ".." piece there.
  EXPECT_TRUE(compare_paths("x//y", "x/a") > 0);
  EXPECT_TRUE(compare_paths("x/./y", "x/.z") > 0);
  EXPECT_TRUE(compare_paths("x/../y", "x/.a") < 0);
  EXPECT_TRUE(compare_paths("x/y/", "x/y") == 0);
  EXPECT_TRUE(compare_paths("x/yz", "x/y/z") > 0);
  EXPECT_TRUE(compare_paths("x/y", "x/y/z") < 0);
}

// Every text of up to five bytes over "a", "b", "." and "/", against the
// order of the component lists themselves.
TEST(OutputPath, OrderAgreesWithTheComponentListsOfEveryShortText) {
  std::vector<std::string> texts{""};
  // The list grows while it is read, shortest texts first, so the loop ends at the first text of
  // five bytes: 1 + 4 + 16 + 64 + 256 + 1024 = 1365 texts.
  for (std::size_t from = 0; from < texts.size() && texts[from].size() < 5; ++from) {
    for (const char byte : {'a', 'b', '.', '/'}) {
      texts.push_back(texts[from] + byte);
    }
  }
  const auto components = [](const std::string &text) {
    std::vector<std::tuple<int, std::string_view>> list;
    for (const files::PathComponent &c : files::split_components(text)) {
      // The tuple compares the kind before the name, which puts a root, "." and ".." ahead of
      // names whatever their bytes.
      list.emplace_back(static_cast<int>(c.kind), c.name);
    }
    return list;
  };
  for (const std::string &a : texts) {
    const auto left = components(a);
    for (const std::string &b : texts) {
      ASSERT_EQ(compare_paths(a, b), left <=> components(b)) << a << " " << b;
    }
  }
}

} // namespace
} // namespace zarvo::output
