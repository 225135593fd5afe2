/*
 * Checks how text becomes a logical path, which inputs are refused, and how the resulting values
 * compare, print and serve as page identifiers. The table test puts one input through
 * is_portable_relative_path, make_logical_path and portable_path_string, so the three are held to
 * agree row by row. Later tests mostly build their values with parse_logical_path and dereference
 * many of them unchecked, so those literals must stay acceptable.
 */
#include "src/files/logical_path.h"

#include <gtest/gtest.h>

#include <map>

namespace zarvo::files {
namespace {

using std::filesystem::path;

// portable_string is compared for refused paths too: "./a" yields no logical path but still gives
// "a". spelling is read just for accepted rows and stays empty in the others.
struct PathCase {
  std::string input;
  bool portable;
  std::string spelling; // of make_logical_path, when portable
  std::string portable_string;
};

TEST(LogicalPath, TableOfPaths) {
  const PathCase cases[] = {
      {"blog/post", true, "blog/post", "blog/post"},
      {"a//b/", true, "a/b", "a/b"},
      {"a/./b", true, "a/b", "a/b"},
      {"a/b/.", true, "a/b", "a/b"},
      {"./a", false, "", "a"},
      {".", false, "", ""},
      {"a/../b", false, "", "a/b"},
      {"/a/b", false, "", "a/b"},
      {"", false, "", ""},
      {"a\\b", false, "", "a\\b"},
      {"a/\xFF\xFE/b", false, "", "a/b"},
      {"caf\xC3\xA9/x", true, "caf\xC3\xA9/x", "caf\xC3\xA9/x"},
  };
  for (const PathCase &c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.input));
    EXPECT_EQ(is_portable_relative_path(path(c.input)), c.portable);
    const auto logical = make_logical_path(path(c.input));
    // A mismatch here leaves the whole test, so the rows after it are not run.
    ASSERT_EQ(logical.has_value(), c.portable);
    if (logical) {
      // The path keeps its text as written while the spelling is cleaned: "a//b/" stays "a//b/"
      // here and is spelled "a/b".
      EXPECT_EQ(logical->path().native(), c.input);
      EXPECT_EQ(logical->spelling(), c.spelling);
    }
    EXPECT_EQ(portable_path_string(c.input), c.portable_string);
  }
}

TEST(LogicalPath, ParsingRefusesBackslashesAnywhere) {
  EXPECT_FALSE(parse_logical_path("a\\b"));
  EXPECT_FALSE(parse_logical_path("a/b\\"));
  EXPECT_FALSE(parse_logical_path(""));
  EXPECT_FALSE(parse_logical_path("../a"));
  const auto parsed = parse_logical_path("a//b");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->path().native(), "a//b");
  EXPECT_EQ(parsed->spelling(), "a/b");
}

TEST(LogicalPath, OrdersBySpellingBytes) {
  const auto ab = *parse_logical_path("a/b");
  EXPECT_EQ(*parse_logical_path("a//b"), ab);
  EXPECT_LT(*parse_logical_path("a"), ab);
  // The separator is compared as a plain byte: "/" is 0x2F and "0" is 0x30, so "a/b" comes before
  // "a0".
  EXPECT_LT(ab, *parse_logical_path("a0"));
  // Bytes above 0x7F sort after ASCII, as unsigned bytes do.
  EXPECT_LT(*parse_logical_path("z"), *parse_logical_path("\xC3\xA9"));

  std::map<LogicalPath, int> keyed;
  keyed[ab] = 1;
  // "a/./b" is spelled "a/b", so this finds the entry made above and overwrites its 1 instead of
  // adding a second one.
  keyed[*parse_logical_path("a/./b")] = 2;
  EXPECT_EQ(keyed.size(), 1u);
  EXPECT_EQ(keyed.begin()->second, 2);
}

TEST(LogicalPath, NamesAreNotNormalised) {
  // The same visible word in two encodings: the accented letter is the two bytes C3 A9 here, but a
  // plain "e" followed by CC 81 below, which makes five bytes against six.
  const auto composed = parse_logical_path("caf\u00e9");
  const auto decomposed = parse_logical_path("cafe\u0301");
  EXPECT_NE(composed->spelling(), decomposed->spelling());
  EXPECT_NE(*composed, *decomposed);
}

TEST(LogicalPath, IndexPages) {
  const struct {
    const char *spelling;
    bool index;
  } cases[] = {{"index", true}, {"docs/index", true}, {"docs/reindex", false}, {"indexes", false}};
  // The whole last component must be "index"; ending with those letters, as "reindex" does, or
  // starting with them is not enough.
  for (const auto &c : cases) {
    EXPECT_EQ(PageId(*parse_logical_path(c.spelling)).is_index(), c.index) << c.spelling;
  }
}

TEST(LogicalPath, DebugForms) {
  const PageId post(*parse_logical_path("blog/post"));
  EXPECT_EQ(debug_form(post),
            R"(PageId(LogicalPath { path: "blog/post", spelling: "blog/post" }))");
  EXPECT_EQ(debug_form(TemplateName(*parse_logical_path("a//b.html"))),
            R"(TemplateName(LogicalPath { path: "a//b.html", spelling: "a/b.html" }))");
  EXPECT_EQ(debug_form(post, true), "PageId(\n"
                                    "    LogicalPath {\n"
                                    "        path: \"blog/post\",\n"
                                    "        spelling: \"blog/post\",\n"
                                    "    },\n"
                                    ")");
}

TEST(LogicalPath, DebugFormEscapes) {
  // Quotes, tabs, a combining acute accent, a non-printable format character
  // and a single quote (escaped in the path, not in the spelling).
  const auto odd = make_logical_path(path("it's/\"q\"\t/e\u0301\u200b"));
  ASSERT_TRUE(odd);
  EXPECT_EQ(debug_form(*odd), R"(LogicalPath { path: "it\'s/\"q\"\t/e\u{301}\u{200b}", )"
                              R"(spelling: "it's/\"q\"\t/e\u{301}\u{200b}" })");
  const auto spaced = make_logical_path(path("a b\u00a0c/\u65e5"));
  // The no-break space is escaped, while the ordinary space and the printable non-ASCII character
  // are shown as they are.
  EXPECT_EQ(debug_form(*spaced),
            R"(LogicalPath { path: "a b\u{a0}c/日", spelling: "a b\u{a0}c/日" })");
}

} // namespace
} // namespace zarvo::files
