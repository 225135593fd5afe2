/*
 * Each test writes a configuration and a few pages, loads them, and compares what
 * resolve_collections returns with plain text. `members` turns both outcomes into one string, the
 * ids in order or the described failure, so a table row can expect either. The tests that look
 * closer at an error call load and resolve_collections themselves. In every case configure and the
 * pages come before load, since the catalog and the configuration are read right after it.
 */
#include "src/site/collection/resolve_collections.h"

#include "src/site/model/testing/model_site.h"

namespace zarvo::site {
namespace {

class Collections : public testing::ModelSite {
protected:
  // The members of `name` in `tag`, joined with spaces, or the failure.
  std::string members(const std::string &name, const char *tag = "en") {
    load();
    auto resolved = resolve_collections(catalog_.pages, config_->collections);
    if (!resolved) {
      return testing::describe(resolved.error());
    }
    std::string text;
    // `at` throws for an unknown locale or name, so a missing entry fails the test instead of
    // passing for an empty collection.
    for (const files::PageId &id : resolved->at(locale(tag)).at(name).members) {
      text += (text.empty() ? "" : " ") + id.spelling();
    }
    return text;
  }

  // Writes an English page that lists collection `c`. `fields` follows two fixed lines, so it must
  // hold whole lines and not repeat their keys.
  void member(const std::string &relative, const std::string &fields) {
    page("en/" + relative, "template = \"page.html\"\ncollections = [\"c\"]\n" + fields);
  }
};

// Two rows show finer points of the comparison. Byte order would put "Banana" before "apple", yet
// title-asc expects a first. Pages b2 and c differ only in the fraction of a second: were it
// dropped, they would tie and published-desc would give a b2 c.
TEST_F(Collections, OrdersMembersByTheirConfiguredKey) {
  const struct {
    const char *order;
    const char *members;
  } cases[] = {
      {"published-asc", "b2 c a"}, {"published-desc", "a c b2"}, {"title-asc", "a b2 c"},
      {"title-desc", "c b2 a"},    {"weight-asc", "c a b2"},     {"weight-desc", "b2 a c"},
      {"id-asc", "a b2 c"},        {"id-desc", "c b2 a"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.order);
    reset();
    configure("[site]\ntime_zone = \"UTC\"\n[collections.c]\norder = \"" + std::string(c.order) +
              "\"\n");
    member("a.page", "title = \"apple\"\nweight = 2\npublished = 2024-03-01T00:00:00\n");
    member("b2.page", "title = \"Banana\"\nweight = 3\npublished = 2024-01-01T00:00:00.5\n");
    member("c.page", "title = \"cherry\"\nweight = 1\npublished = 2024-01-01T00:00:00.7\n");
    EXPECT_EQ(members("c"), c.members);
  }
}

// Zed comes first, then the tied pages as a, b, although b was written first. Descending order is
// thus not the ascending list reversed, which would give c b a.
TEST_F(Collections, EqualKeysKeepAscendingPageIdsInBothDirections) {
  configure("[collections.c]\norder = \"title-desc\"\n");
  member("b.page", "title = \"Same\"\n");
  member("a.page", "title = \"Same\"\n");
  member("c.page", "title = \"Zed\"\n");
  EXPECT_EQ(members("c"), "c a b");
}

// The one page joins `c` in `en` only. An empty string proves that the entry exists without
// members, because `members` would throw if it were absent.
TEST_F(Collections, EveryConfiguredCollectionExistsInEveryLocale) {
  configure("[collections.c]\norder = \"id-asc\"\n[collections.empty]\norder = \"id-asc\"\n");
  member("a.page", "");
  EXPECT_EQ(members("empty", "en"), "");
  EXPECT_EQ(members("c", "de"), "");
  EXPECT_EQ(members("c", "en"), "a");
}

// The text after `@` is the place the failure points at: the membership "c" when a value is
// absent, but the value itself when a weight is present and not a number.
TEST_F(Collections, MembersLackingWhatTheOrderNeedsFail) {
  const struct {
    const char *order;
    const char *page;
    const char *text;
    const char *failure;
  } cases[] = {
      {"id-asc", "a.page", "collections = [\"c\"]\n",
       "page a is not rendered and cannot belong to collection c @ \"c\""},
      {"published-desc", "a.page", "template = \"p.html\"\ncollections = [\"c\"]\n",
       "collection c orders by publication time, but page a has no `published` value @ \"c\""},
      {"title-asc", "a.page", "template = \"p.html\"\ncollections = [\"c\"]\n",
       "collection c orders by title, but page a has no title @ \"c\""},
      {"weight-asc", "a.page", "template = \"p.html\"\ncollections = [\"c\"]\nweight = false\n",
       "collection c orders by weight, but page a has no numeric weight @ false"},
      {"weight-desc", "index.page", "template = \"p.html\"\ncollections = [\"c\"]\n",
       "collection c orders by weight, but page index has no numeric weight @ \"c\""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.order);
    reset();
    configure("[collections.c]\norder = \"" + std::string(c.order) + "\"\n");
    // Written with `page`, not `member`, because the first row must lack a template.
    page(std::string("en/") + c.page, c.text);
    EXPECT_EQ(members("c"), c.failure);
  }
}

TEST_F(Collections, MissingWeightRelatesTheMembershipThenTheOrder) {
  configure("[collections.c]\norder = \"weight-asc\"\n");
  member("a.page", "weight = false\n");
  load();
  auto resolved = resolve_collections(catalog_.pages, config_->collections);
  ASSERT_FALSE(resolved);
  const auto related = resolved.error().related();
  ASSERT_TRUE(related);
  // The asserts stop the test before the lines below index the list.
  ASSERT_EQ(related->size(), 2u);
  EXPECT_EQ(testing::describe(*(*related)[0]), "collection membership is declared here @ \"c\"");
  EXPECT_EQ(testing::describe(*(*related)[1]),
            "collection ordering is declared here @ \"weight-asc\"");
}

// The page lists no collection itself and has no title. It gets `c` from the descriptor of its
// folder, so the title failure has to name that file as its source, not the page.
TEST_F(Collections, AMembershipInheritedFromADescriptorPointsIntoIt) {
  configure("[collections.c]\norder = \"title-asc\"\n");
  tree_->file("content/en/blog/_directory.toml", "[pages]\ncollections = [\"c\"]\n");
  page("en/blog/post.page", "template = \"page.html\"\n");
  load();
  auto resolved = resolve_collections(catalog_.pages, config_->collections);
  ASSERT_FALSE(resolved);
  EXPECT_EQ(resolved.error().source_code()->name, "content/en/blog/_directory.toml");
}

} // namespace
} // namespace zarvo::site
