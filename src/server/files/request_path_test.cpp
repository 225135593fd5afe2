/*
 * Checks the mapping from request paths to relative paths, and the redirects, on strings alone.
 * Paths are compared in joined form, where a missing value stands for a refused path or one
 * outside the base path.
 */
#include "src/server/files/request_path.h"

#include <gtest/gtest.h>

namespace zarvo::server {
namespace {

TEST(RelativePathFor, MapsBelowTheBasePathAndRefusesUnsafePieces) {
  struct Case {
    std::string_view path, base;
    std::optional<std::string> expected; // joined with "/"
  };
  // In "/%%41" the first "%" is not followed by two hexadecimal digits and stays, while "%41"
  // becomes "A". "/docsx/a" shows that the slash ending the base path counts in the comparison,
  // and "..." is an ordinary name, unlike "..".
  const Case cases[] = {
      {"/", "/", "index.html"},
      {"/a/b.css", "/", "a/b.css"},
      {"/a//b", "/", "a/b"},
      {"/guide/", "/", "guide/index.html"},
      {"/guide", "/", "guide"},
      {"/a%20b/c", "/", "a b/c"},
      {"/docs/", "/docs/", "index.html"},
      {"/docs/x.png", "/docs/", "x.png"},
      {"/docs", "/docs/", std::nullopt},
      {"/other", "/docs/", std::nullopt},
      {"/docsx/a", "/docs/", std::nullopt},
      {"/a/%2e%2e/b", "/", std::nullopt},
      {"/a/../b", "/", std::nullopt},
      {"/./a", "/", std::nullopt},
      {"/a/%2F", "/", std::nullopt},
      {"/a/%5C", "/", std::nullopt},
      {"/a/%5c", "/", std::nullopt},
      {"/a/%00", "/", std::nullopt},
      {"/a/%ff", "/", std::nullopt},
      {"/caf%C3%A9", "/", "café"},
      {"/%41%6a/100%", "/", "Aj/100%"},
      {"/a+b/%zz%41/%4", "/", "a+b/%zzA/%4"},
      {"/%%41", "/", "%A"},
      {"/tags/C%23.html", "/", "tags/C#.html"},
      {"/docs/tags/50%25/machine%20learning.html", "/docs/", "tags/50%/machine learning.html"},
      {"/what%3F.html", "/", "what?.html"},
      {"/a/...", "/", "a/..."},
      {"/__zarvo/reload.js", "/", "__zarvo/reload.js"},
  };
  for (const Case &c : cases) {
    const auto path = relative_path_for(c.path, c.base);
    EXPECT_EQ(path ? std::optional(join_relative_path(*path)) : std::nullopt, c.expected)
        << c.path << " below " << c.base;
  }
}

TEST(Redirects, KeepTheQueryAndOnlyFireForTheBareBasePath) {
  EXPECT_EQ(redirect_location("/guide", std::nullopt), "/guide/");
  EXPECT_EQ(redirect_location("/guide", "a=b"), "/guide/?a=b");
  // An empty query still keeps its "?", unlike a query that is absent.
  EXPECT_EQ(redirect_location("/guide", ""), "/guide/?");

  EXPECT_EQ(bare_base_path_redirect("/docs", "/docs/", "x=1"), "/docs/?x=1");
  // All slashes ending the base path are ignored in the comparison, but the target is built from
  // the request path, so it ends with just one.
  EXPECT_EQ(bare_base_path_redirect("/docs", "/docs//", std::nullopt), "/docs/");
  EXPECT_EQ(bare_base_path_redirect("/other", "/docs/", std::nullopt), std::nullopt);
  // The request path is compared as sent, without decoding, so this one does not count as the base
  // path.
  EXPECT_EQ(bare_base_path_redirect("/docs/%2e%2e", "/docs/", std::nullopt), std::nullopt);
  EXPECT_EQ(bare_base_path_redirect("/", "/", std::nullopt), std::nullopt);
  EXPECT_EQ(bare_base_path_redirect("", "/", std::nullopt), std::nullopt);
}

} // namespace
} // namespace zarvo::server
