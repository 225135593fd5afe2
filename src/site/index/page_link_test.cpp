/*
 * Checks the link lookup against an in-memory page catalogue and a small set of planned paths,
 * first for a complete page and then for pages that each lack something.
 */
#include "src/site/index/page_link.h"
#include "src/site/index/testing/numbered_pages.h"

#include <gtest/gtest.h>

namespace zarvo::site {
namespace {

files::PageId linked_id(std::string_view spelling) {
  // The parse result is dereferenced unchecked, so `spelling` must be a valid logical path.
  return files::PageId(*files::parse_logical_path(spelling));
}

class FakePages final : public ResolvedPageLookup {
public:
  // The transparent comparator lets lookup_page() search with a string_view without building a
  // string.
  std::map<std::string, LinkedPage, std::less<>> pages;
  std::optional<LinkedPage> lookup_page(const bcp47::Locale &,
                                        std::string_view spelling) const override {
    const auto found = pages.find(spelling);
    return found == pages.end() ? std::nullopt : std::optional(found->second);
  }
};

TEST(MemberPageLink, NeedsARecordAPlannedPathAndATitle) {
  const bcp47::Locale en{"en", std::nullopt, std::nullopt, {}};
  FakePages pages;
  pages.pages["guide/a"] = {"Intro", true};
  pages.pages["guide/untitled"] = {std::nullopt, false};
  // Has a record and a title, and is numbered below, but with a null path: the page exists and
  // does not render.
  pages.pages["guide/unplanned"] = {"Unplanned", false};
  const PageOutputs planned = testing::numbered_pages<output::SharedOutputPath>(
      {{linked_id("guide/a"), testing::output_of("guide/a.html")},
       {linked_id("guide/untitled"), testing::output_of("guide/untitled.html")},
       {linked_id("guide/unplanned"), nullptr}});

  const config::SiteOrigin origin{{}, "https://example.org/"};
  // The base path prefixes the site URL and follows the origin with a single slash between them,
  // while the relative form puts "../" before the output path and leaves "/docs/" out.
  const auto link =
      member_page_link(en, linked_id("guide/a"), pages, planned, {"/docs/", &origin, "../"});
  ASSERT_TRUE(link);
  EXPECT_EQ(link->title, "Intro");
  EXPECT_TRUE(link->draft);
  EXPECT_EQ(link->url, "/docs/guide/a.html");
  EXPECT_EQ(link->relative_url, "../guide/a.html");
  EXPECT_EQ(link->absolute_url, "https://example.org/docs/guide/a.html");

  EXPECT_FALSE(
      member_page_link(en, linked_id("guide/a"), pages, planned, {"/", nullptr})->absolute_url);
  // Three different gaps: no title, a null output path, and no record at all.
  for (const char *missing : {"guide/untitled", "guide/unplanned", "guide/none"}) {
    EXPECT_FALSE(member_page_link(en, linked_id(missing), pages, planned, {"/", nullptr}))
        << missing;
  }
}

} // namespace
} // namespace zarvo::site
