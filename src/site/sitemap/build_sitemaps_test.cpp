/*
 * Runs build_sitemaps on small hand-made sites and compares the resulting XML, paths, claims and
 * error messages. Each test adds tasks to the fixture, adjusts config_ or single tasks, and then
 * calls single() or build(), which read whatever the fixture holds at that moment. The byte limits
 * in the later tests rest on 110 bytes of URL set overhead and 51 bytes for a short entry, so a
 * change to the markup shifts them.
 */
#include "src/site/loader/testing/page_maps.h"
#include "src/site/sitemap/build_sitemaps.h"

#include <gtest/gtest.h>

namespace zarvo::site::sitemap {
namespace {

using diagnostics::DiagnosticSource;
using diagnostics::SharedSource;

const SharedSource config_source =
    std::make_shared<const DiagnosticSource>("[sitemap]\n", "zarvo.toml", "TOML");

// The markup is spelled out here and not shared with the writer, so a change there shows up as a
// failing comparison.
constexpr std::string_view head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr std::string_view urlset =
    "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
constexpr std::string_view urlset_xhtml =
    "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\" "
    "xmlns:xhtml=\"http://www.w3.org/1999/xhtml\">\n";

// Dereferenced unchecked, so `text` must be a valid output path.
output::OutputPath path(const std::string &text) {
  return *output::validate_output_path(text);
}

// GoogleTest makes a fresh fixture for each test, so tasks do not carry over between tests. Within
// a test they add up, and since build() only reads them it can be called again after a change.
class BuildSitemaps : public ::testing::Test {
public:
  // A page of `tag` written at `output`; `translation` its translation ID.
  PageTask &page(const char *tag, const std::string &id, const std::string &output,
                 std::optional<std::string> translation = std::nullopt) {
    const bcp47::Locale locale = *bcp47::parse(tag);
    PageDefinition definition{.page_id = files::PageId(*files::make_logical_path(id))};
    if (translation) {
      definition.translation_id = SpannedText{*translation, {}};
    }
    // The translation ID lives in the page definition, which collect_alternates finds by locale
    // and page ID; the task does not carry it.
    testing::add_page(pages_[locale], std::move(definition));
    PageRenderTask task{
        .page_id = files::PageId(*files::make_logical_path(id)),
        .locale = locale,
        .template_selection = {files::TemplateName(*files::make_logical_path("page.html")), {}},
        .output_path = std::make_shared<const output::OutputPath>(path(output)),
        .suffix_span = {},
        .source = nullptr,
        .source_time = {},
        .lastmod = std::nullopt,
        .in_sitemap = true};
    // The reference points into page_tasks_ and may dangle once another task is added, so callers
    // use it before the next page() call.
    return page_tasks_.emplace_back(make_page_task(std::move(task)));
  }

  // Page `number` of a listing of `count` pages of the collection "blog".
  static SharedPaginationPage blog_page(std::uint64_t number, std::uint64_t count) {
    // Of these fields the sitemap reads only page_number; the rest are filler.
    return std::make_shared<const PaginationPage>(PaginationPage{.collection = "blog",
                                                                 .items = {},
                                                                 .routes = nullptr,
                                                                 .page_number = number,
                                                                 .page_count = count,
                                                                 .item_count = 0,
                                                                 .per_page = 1,
                                                                 .window = 1});
  }

  // A later page `number` of the listing whose first page is `task`.
  void later_page(const PageTask &first, std::uint64_t number, const std::string &output) {
    // Copied before push_back, because `first` may refer to an element of the vector that is about
    // to grow. The copy keeps the page ID, locale and lastmod of the first page.
    PageTask later = first;
    later.task.output_path = std::make_shared<const output::OutputPath>(path(output));
    later.pagination = blog_page(number, 3);
    page_tasks_.push_back(std::move(later));
  }

  // Term pages have pagination even when `number` is 1, which exercises the page_number test as
  // well as the null one.
  void term_page(const std::string &output, std::uint64_t number) {
    taxonomy::TaxonomyTask task{.output_path = output::share_output_path(path(output)),
                                .template_name =
                                    files::TemplateName(*files::make_logical_path("t.html")),
                                .view = std::make_shared<const taxonomy::TaxonomyView>(),
                                .source_time = {},
                                .locale = {},
                                .origin = {},
                                .term_routes = {},
                                .counterparts = {},
                                .pagination = blog_page(number, 2),
                                .in_sitemap = true};
    taxonomy_tasks_.push_back(std::move(task));
  }

  std::expected<SitemapOutput, errors::SitemapError> build(const SitemapLimits &limits = {}) {
    // The braces fill SitemapInputs by position, so their order must follow its fields.
    return build_sitemaps(
        {config_, config_source, origin_, "/", pages_, page_tasks_, taxonomy_tasks_, series_tasks_},
        limits);
  }

  // The one document at sitemap.xml, which must build.
  std::string single() {
    auto output = build();
    // ASSERT macros return without a value and cannot be used in a function that returns a string.
    // On failure the empty string goes back and the caller's comparison fails too.
    EXPECT_TRUE(output.has_value());
    if (!output) {
      return {};
    }
    EXPECT_EQ(output->documents.size(), 1u);
    EXPECT_EQ(output->documents[0].path.text(), "sitemap.xml");
    return output->documents[0].bytes;
  }

  // The span covers the nine bytes of "[sitemap]" in config_source. Tests start with hreflang off
  // and pagers included.
  config::SitemapConfig config_{{0, 9}, false, true};
  config::SiteOrigin origin_{{}, "https://example.org/"};
  std::map<bcp47::Locale, PageMap> pages_;
  std::vector<PageTask> page_tasks_;
  std::vector<taxonomy::TaxonomyTask> taxonomy_tasks_;
  std::vector<series::SeriesTask> series_tasks_;
};

TEST_F(BuildSitemaps, ASiteWithoutEntriesWritesAnEmptyUrlSet) {
  EXPECT_EQ(single(), std::string(head) + std::string(urlset) + "</urlset>\n");
  // The XHTML namespace follows the setting, whether or not any entry has links.
  config_.hreflang = true;
  EXPECT_EQ(single(), std::string(head) + std::string(urlset_xhtml) + "</urlset>\n");
}

TEST_F(BuildSitemaps, EntriesAreSortedByUrlWithLastmodEscapingAndPagerRules) {
  PageTask &listing = page("en", "blog/index", "blog/index.html");
  // The seconds are midnight UTC on 1 June 2024; the 250,000,000 nanoseconds are written as .25,
  // without trailing zeros.
  listing.task.lastmod = config::Instant{1717200000, 250000000};
  later_page(listing, 2, "blog/page/2/index.html");
  // Added after the blog pages but expected first, since order comes from the URL. The ampersand
  // is plain in the path and escaped only in the XML.
  page("en", "a&b", "a&b/index.html");
  page("en", "hidden", "hidden/index.html").task.in_sitemap = false;
  term_page("tags/x/index.html", 1);
  term_page("tags/x/page/2/index.html", 2);
  const std::string with_pagers = single();
  EXPECT_EQ(with_pagers,
            std::string(head) + std::string(urlset) +
                "  <url><loc>https://example.org/a&amp;b/index.html</loc></url>\n"
                "  <url><loc>https://example.org/blog/index.html</loc>"
                "<lastmod>2024-06-01T00:00:00.25Z</lastmod></url>\n"
                "  <url><loc>https://example.org/blog/page/2/index.html</loc>"
                "<lastmod>2024-06-01T00:00:00.25Z</lastmod></url>\n"
                "  <url><loc>https://example.org/tags/x/index.html</loc></url>\n"
                "  <url><loc>https://example.org/tags/x/page/2/index.html</loc></url>\n"
                "</urlset>\n");
  // Both second pages must now vanish while the first pages stay, including the first tag page,
  // which has pagination of its own.
  config_.include_pagers = false;
  const std::string without = single();
  EXPECT_EQ(without.find("page/2"), std::string::npos);
  EXPECT_NE(without.find("blog/index.html"), std::string::npos);
  EXPECT_NE(without.find("tags/x/index.html"), std::string::npos);
}

TEST_F(BuildSitemaps, TranslatedPagesListEveryLanguageVersionInLocaleOrder) {
  config_.hreflang = true;
  PageTask &listing = page("en", "index", "index.html", "home");
  // Shares the page ID, and so the translation ID, with the first page, yet is expected without
  // links.
  later_page(listing, 2, "page/2/index.html");
  page("fr", "index", "fr/index.html", "home");
  page("de", "index", "de/index.html", "home");
  // Excluded from the sitemap, so it must be missing both as an entry and from the links of the
  // other versions.
  page("en-GB", "index", "en-GB/index.html", "home").task.in_sitemap = false;
  // The only page with its translation ID, so it gets no links.
  page("en", "alone", "alone.html", "solo");
  term_page("tags/index.html", 1);
  // The links run de, en, fr although the pages were added as en, fr, de. The entries around them
  // follow URL order instead.
  const std::string links =
      "<xhtml:link rel=\"alternate\" hreflang=\"de\" href=\"https://example.org/de/index.html\"/>"
      "<xhtml:link rel=\"alternate\" hreflang=\"en\" href=\"https://example.org/index.html\"/>"
      "<xhtml:link rel=\"alternate\" hreflang=\"fr\" href=\"https://example.org/fr/index.html\"/>";
  EXPECT_EQ(single(), std::string(head) + std::string(urlset_xhtml) +
                          "  <url><loc>https://example.org/alone.html</loc></url>\n"
                          "  <url><loc>https://example.org/de/index.html</loc>" +
                          links +
                          "</url>\n"
                          "  <url><loc>https://example.org/fr/index.html</loc>" +
                          links +
                          "</url>\n"
                          "  <url><loc>https://example.org/index.html</loc>" +
                          links +
                          "</url>\n"
                          "  <url><loc>https://example.org/page/2/index.html</loc></url>\n"
                          "  <url><loc>https://example.org/tags/index.html</loc></url>\n"
                          "</urlset>\n");
}

TEST_F(BuildSitemaps, ManyUrlsMakeAnIndexOverNumberedUrlSets) {
  page("en", "a", "a.html");
  page("en", "b", "b.html");
  page("en", "c", "c.html");
  // With two URLs per file, a and b fill the first set and c opens the second; the index makes it
  // three documents.
  auto output = build({2048, 2, 45000000});
  ASSERT_TRUE(output.has_value());
  ASSERT_EQ(output->documents.size(), 3u);
  EXPECT_EQ(output->documents[0].bytes,
            std::string(head) +
                "<sitemapindex xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n"
                "  <sitemap><loc>https://example.org/sitemaps/1.xml</loc></sitemap>\n"
                "  <sitemap><loc>https://example.org/sitemaps/2.xml</loc></sitemap>\n"
                "</sitemapindex>\n");
  EXPECT_EQ(output->documents[1].path.text(), "sitemaps/1.xml");
  EXPECT_EQ(output->documents[2].bytes,
            std::string(head) + std::string(urlset) +
                "  <url><loc>https://example.org/c.html</loc></url>\n</urlset>\n");
  ASSERT_EQ(output->claims.size(), 3u);
  // Claims run parallel to the documents, so position 2 belongs to the second child, after the
  // index and the first.
  const auto &origin = std::get<output::ClaimOrigin::Authored>(output->claims[2].origins[0].origin);
  EXPECT_EQ(output->claims[2].path->text(), "sitemaps/2.xml");
  EXPECT_EQ(origin.description, "sitemap");
  EXPECT_EQ(origin.span, (diagnostics::Span{0, 9}));
}

TEST_F(BuildSitemaps, ASetClosesWhenTheNextEntryWouldPassTheByteLimit) {
  page("en", "a", "a.html"); // each entry is 25 + 26 bytes
  page("en", "b", "b.html");
  page("en", "c", "c.html");
  // 110 + 3 * 51 = 263 bytes hold all three entries in one file. One byte less leaves room for two
  // (212 bytes), so c opens a second set and an index is added. That index takes 122 + 2 * 67 =
  // 256 bytes and still fits in 262.
  for (const auto &[bytes, documents] : {std::pair{110u + 3 * 51, 1u}, {110u + 3 * 51 - 1, 3u}}) {
    auto output = build({2048, 45000, bytes});
    ASSERT_TRUE(output.has_value());
    EXPECT_EQ(output->documents.size(), documents) << bytes;
  }
}

TEST_F(BuildSitemaps, LimitsFailWithTheirOwnErrors) {
  struct Case {
    const char *name;
    // Output path of the page "a". The origin adds 20 bytes, so 2027 characters make a URL of 2047
    // bytes, the longest allowed, and 2028 make the first that fails.
    std::string component;
    // A limit of 160 is one byte short of a file with a single 51-byte entry. At 161 each entry
    // fits in its own file, but the index over two files needs 256 bytes.
    SitemapLimits limits;
    std::string message; // empty: builds
  } cases[] = {
      {"a URL of 2,047 bytes", std::string(2027, 'x'), {}, ""},
      {"a URL of 2,048 bytes",
       std::string(2028, 'x'),
       {},
       "canonical sitemap URL must be shorter than the 2,048-character protocol limit: "
       "https://example.org/" +
           std::string(2028, 'x')},
      {"an entry larger than a file",
       "a.html",
       {2048, 45000, 110 + 50},
       "sitemap entry exceeds Zarvo's 45 MB conservative protocol limit: "
       "https://example.org/a.html"},
      {"an index larger than a file",
       "a.html",
       {2048, 1, 110 + 51},
       "sitemap index exceeds Zarvo's 45 MB conservative protocol limit"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one fixture, so the tasks and definitions of the previous case have to go
    // first.
    page_tasks_.clear();
    pages_.clear();
    page("en", "a", c.component);
    // The second page gives the index case its second set; with one entry no index would be built.
    page("en", "b", "b.html");
    auto output = build(c.limits);
    if (c.message.empty()) {
      EXPECT_TRUE(output.has_value());
      continue;
    }
    ASSERT_FALSE(output.has_value());
    // Comparing the message checks both the kind of error and the URL it names.
    EXPECT_EQ(errors::SiteError(errors::SitemapError{output.error()}).message(), c.message);
  }
}

} // namespace
} // namespace zarvo::site::sitemap
