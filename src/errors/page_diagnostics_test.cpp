/*
 * Checks the builders that turn a page failure into a SiteError: paths are shown relative to the
 * site root, and a TOML reader's range becomes a Span. Each test builds an error from literal
 * paths and texts, then reads it back through the SiteError answers and get_if, so the shown text
 * and the stored record are compared side by side.
 */
#include "src/errors/page_diagnostics.h"

#include <gtest/gtest.h>

namespace zarvo::errors {
namespace {

using diagnostics::Span;
using std::filesystem::path;

TEST(PageDiagnostics, UnderRootShowsTheRelativePath) {
  const SiteError inside =
      build_page_diagnostic_under_root("site", "site/content/en/a.page", "x = 1\n", {4, 1}, "bad");
  EXPECT_EQ(inside.message(), "invalid page content/en/a.page: bad");
  EXPECT_EQ(inside.source_code()->name, "content/en/a.page");
  EXPECT_EQ(inside.source_code()->text, "x = 1\n");
  EXPECT_EQ(inside.source_code()->language, "TOML");
  EXPECT_EQ(inside.labels()->front().span, (Span{4, 1}));
  EXPECT_EQ(inside.get_if<PageDiagnostic>()->path, path("content/en/a.page"));

  // A path that does not lie under the root keeps its full spelling.
  const SiteError outside =
      build_page_diagnostic_under_root("site", "other/a.page", "", {0, 0}, "bad");
  EXPECT_EQ(outside.message(), "invalid page other/a.page: bad");
}

TEST(PageDiagnostics, KeepsPathBytesAndShowsThemLossily) {
  // The byte 0xFF cannot occur in UTF-8, so the message shows U+FFFD in its place while the record
  // keeps the byte itself.
  const SiteError error = build_page_diagnostic_from_string("a\xFF.page", "t", {0, 1}, "");
  EXPECT_EQ(error.message(), "invalid page a\uFFFD.page: ");
  EXPECT_EQ(error.get_if<PageDiagnostic>()->path.native(), "a\xFF.page");
  EXPECT_EQ(build_page_diagnostic("b.page", "t", {0, 1}, "m").message(), "invalid page b.page: m");
}

TEST(PageDiagnostics, TomlSpans) {
  // A Range holds start and end, a Span offset and length, so 3 to 7 gives length 7 - 3 = 4. A
  // reversed range keeps its start with length 0, and a missing one gives {0, 0}.
  const struct {
    std::optional<TomlReadError::Range> range;
    Span span;
  } cases[] = {{TomlReadError::Range{3, 7}, {3, 4}},
               {TomlReadError::Range{7, 3}, {7, 0}},
               {std::nullopt, {0, 0}}};
  for (const auto &c : cases) {
    const SiteError error = make_toml_diagnostic_source("site/content/en/a.page", "a = = 1\n",
                                                        {"expected a value", c.range}, "site");
    EXPECT_EQ(error.message(), "invalid TOML in content definition content/en/a.page");
    EXPECT_EQ(error.code(), "zarvo::page::invalid_toml");
    const auto labels = error.labels();
    EXPECT_EQ(labels->front().text, "expected a value");
    EXPECT_EQ(labels->front().span, c.span);
    EXPECT_EQ(error.source_code()->name, "content/en/a.page");
  }
}

} // namespace
} // namespace zarvo::errors
