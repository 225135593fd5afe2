/*
 * Checks by address, not only by characters, whether a record's content text is the catalogue's
 * own or a copy. One page goes into a shared catalogue, and two PageRecords, one without and one
 * with that catalogue, make its record.
 */
#include "src/site/index/testing/numbered_pages.h"
#include "src/template/runtime/values/page_records.h"

#include <gtest/gtest.h>

namespace zarvo::templates {
namespace {

// The `content.body` text of the record of the only page of `catalog`.
std::string_view body_of(const PageRecords &records, const site::ResolvedPageCatalog &catalog) {
  const vexa::Map record = records.record_map(catalog.begin()->second.pages.front(), 0).take();
  return record.find("content")->as_map().find("body")->as_string();
}

TEST(PageRecords, RecordsOfASharedCatalogueViewItsTexts) {
  site::ResolvedPage page{.id = files::PageId(*files::parse_logical_path("blog/post"))};
  // Long enough not to fit inside a value; a short text would be stored in the value itself even
  // with an owner.
  const std::string source(200, '*');
  page.content.emplace("body", structured::StructuredValue(source));
  auto catalog = std::make_shared<site::ResolvedPageCatalog>();
  // Copied out first, because the page is moved into the catalogue below.
  const files::PageId id = page.id;
  (*catalog)[*bcp47::parse("en")] =
      site::testing::numbered_pages<site::ResolvedPage, site::ResolvedPageList>(
          {{id, std::move(page)}});
  const std::string_view held =
      catalog->begin()->second.pages.front().content.at("body").as_string();

  const PageRecords copying;
  const PageRecords sharing(catalog);
  EXPECT_EQ(body_of(copying, *catalog), source);
  EXPECT_NE(body_of(copying, *catalog).data(), held.data());
  EXPECT_EQ(body_of(sharing, *catalog), source);
  // An equal address proves that the record views the catalogue's text.
  EXPECT_EQ(body_of(sharing, *catalog).data(), held.data());
}

} // namespace
} // namespace zarvo::templates
