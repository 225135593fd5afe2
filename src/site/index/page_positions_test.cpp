/*
 * Exercises the page numbering and the record lists that share it: lookups by ID and by spelling
 * must agree, repeats must not move a place, and empty or unnumbered lists must answer with
 * nothing.
 */
#include "src/site/index/page_positions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zarvo::site {
namespace {

files::PageId page_id(std::string_view spelling) {
  // Dereferences the parse result unchecked, so a test must pass a spelling that parses.
  return files::PageId(*files::parse_logical_path(spelling));
}

TEST(PagePositions, FindsEveryPageByIdAndBySpelling) {
  std::vector<files::PageId> ids;
  for (int i = 0; i < 5000; ++i) {
    ids.push_back(page_id("posts/p" + std::to_string(i)));
  }
  const PagePositions positions(ids);
  EXPECT_EQ(positions.size(), 5000u);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const std::string spelling = "posts/p" + std::to_string(i);
    // A separately made ID shares no record with the stored one.
    EXPECT_EQ(positions.find(page_id(spelling)), i) << spelling;
    EXPECT_EQ(positions.find(std::string_view(spelling)), i) << spelling;
  }
  // One past the last page made, so it is absent though its spelling is well formed.
  EXPECT_EQ(positions.find(page_id("posts/p5000")), std::nullopt);
  // A prefix of the stored spellings is not a match; whole spellings are compared.
  EXPECT_EQ(positions.find(std::string_view("posts")), std::nullopt);
  // A redundant separator spells the same page.
  EXPECT_EQ(positions.find(page_id("posts//p7")), 7u);
}

TEST(PagePositions, RepeatedIdKeepsItsFirstPlaceAndEmptyFindsNothing) {
  const std::vector<files::PageId> ids{page_id("a"), page_id("b"), page_id("a")};
  const PagePositions positions(ids);
  // Counts distinct IDs, so it is 2 for the three given.
  EXPECT_EQ(positions.size(), 2u);
  EXPECT_EQ(positions.find(page_id("a")), 0u);
  EXPECT_EQ(positions.find(page_id("b")), 1u);
  const PagePositions none;
  EXPECT_EQ(none.find(page_id("a")), std::nullopt);
  EXPECT_EQ(none.find(std::string_view("a")), std::nullopt);
}

TEST(NumberedPages, FindsTheRecordAtThePageNumber) {
  const std::vector<files::PageId> ids{page_id("about"), page_id("blog/post")};
  // Records sit in the same order as the IDs: "blog/post" has number 1 and so selects the second
  // record.
  NumberedPages<std::string> pages{{"about record", "post record"},
                                   std::make_shared<const PagePositions>(ids)};
  ASSERT_NE(pages.find(std::string_view("blog/post")), nullptr);
  EXPECT_EQ(*pages.find(std::string_view("blog/post")), "post record");
  EXPECT_EQ(*pages.find(page_id("about")), "about record");
  EXPECT_EQ(pages.find(std::string_view("blog")), nullptr);
  // With no numbering set, find() returns null before it indexes the empty record list.
  const NumberedPages<std::string> unnumbered;
  EXPECT_EQ(unnumbered.find(std::string_view("about")), nullptr);
}

} // namespace
} // namespace zarvo::site
