/*
 * Checks path resolution on plain strings, with site/content/en as the locale folder throughout;
 * the paths need not exist. Successes and failures share one table, since the helper turns either
 * into a string.
 */
#include "src/site/page_content/resolve_path.h"

#include <gtest/gtest.h>

namespace zarvo::site::page_content {
namespace {

// The "error: " prefix keeps a failure from being mistaken for a path.
std::string resolved(const char *page, const char *declared) {
  auto path = resolve_content_file_path("site/content/en", page, declared);
  return path ? path->string() : "error: " + path.error();
}

// In ./a//b/../c.md the "." and the empty piece vanish, b is pushed and popped again, and
// blog/a/c.md remains. An empty declaration adds nothing and so gives the page's own folder.
TEST(ResolveContentFilePath, StaysInsideTheLocaleFolder) {
  const struct {
    const char *page;
    const char *declared;
    const char *expected;
  } cases[] = {
      {"site/content/en/blog/post.page", "images/a.svg", "site/content/en/blog/images/a.svg"},
      {"site/content/en/blog/post.page", "../shared/x.md", "site/content/en/shared/x.md"},
      {"site/content/en/blog/post.page", "./a//b/../c.md", "site/content/en/blog/a/c.md"},
      {"site/content/en/blog/post.page", "", "site/content/en/blog"},
      {"site/content/en/blog/post.page", "a\\b.md", "site/content/en/blog/a\\b.md"},
      {"site/content/en/post.page", "x/", "site/content/en/x"},
      // The locale folder is the limit even where a sibling locale exists.
      {"site/content/en/blog/post.page", "../../fr/x.md",
       "error: content file ../../fr/x.md escapes the content directory"},
      {"site/content/en/post.page", "../x.md",
       "error: content file ../x.md escapes the content directory"},
      {"site/content/en/blog/post.page", "/etc/x",
       "error: content file /etc/x must be relative to its page file"},
      {"site/content/de/post.page", "x.md", "error: page is outside content root"},
      {"post.page", "x.md", "error: page is outside content root"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(resolved(c.page, c.declared), c.expected) << c.page << " + " << c.declared;
  }
}

} // namespace
} // namespace zarvo::site::page_content
