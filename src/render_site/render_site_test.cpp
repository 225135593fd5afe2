/*
 * Checks rendering from end to end: a test writes configuration, templates and pages, and the
 * fixture's render() loads them, builds the model and collects what reaches the sink. The tests
 * compare paths and bytes, and mostly their order too, since that order is part of the contract.
 * Others cover the smaller set of a quick build and the errors of missing or failing templates.
 * Files must be written before render() is called, as it reads the configuration and builds the
 * model anew each time.
 */
#include "src/render_site/render_site.h"

#include "src/licensing/license_texts.h"
#include "src/markdown/highlighting/setup.h"
#include "src/site/model/testing/model_site.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <map>

namespace zarvo::render_site {
namespace {

class RenderSite : public site::testing::ModelSite {
protected:
  // Builds the model of the site written so far and renders it.
  std::expected<std::vector<output::RenderedDocument>, errors::SiteError>
  render(bool quick = false,
         std::shared_ptr<const markdown::HighlightingSetup> highlighting = nullptr) {
    auto config = config::load_site_config(layout_.config_file, layout_.root);
    EXPECT_TRUE(config) << config.error().message();
    config_ = std::move(*config);
    auto model = site::build_site_model({.layout = layout_,
                                         .config = *config_,
                                         .data = {},
                                         .highlighting = nullptr,
                                         .deploy_files = no_files_,
                                         .licence_texts = no_licences_});
    // The model must build in every test, and a failure here also fails the test. The errors that
    // some tests expect must therefore come from render_site() below.
    EXPECT_TRUE(model) << site::testing::describe(model.error());
    if (!model) {
      return std::unexpected(std::move(model.error()));
    }
    // Configuration and model are kept in the fixture, because rendering holds references to both.
    model_ = std::make_unique<site::SiteModel>(std::move(*model));
    const markdown::MarkdownRenderSettings markdown{markdown::features_of(config_->markdown),
                                                    std::move(highlighting)};
    output::DocumentList documents;
    // The last value is the kit's extra table, and the kit itself keeps its default of null, so
    // these sites render without a kit.
    auto rendered = render_site(
        {*model_, layout_, tree_->root() / "public", *config_, quick, markdown, nullptr},
        documents);
    if (!rendered) {
      return std::unexpected(std::move(rendered.error()));
    }
    return std::move(documents.documents);
  }

  void template_file(const std::string &name, const std::string &text) {
    tree_->file("templates/" + name, text);
  }

  // One line for each document, "path: bytes", so that a single comparison covers paths, contents
  // and order.
  static std::vector<std::string> listing(const std::vector<output::RenderedDocument> &documents) {
    std::vector<std::string> lines;
    for (const auto &document : documents) {
      lines.push_back(document.path.text() + ": " + document.bytes);
    }
    return lines;
  }

  output::NoCopiedFiles no_files_;
  licensing::LicenseTextSet no_licences_;
  std::unique_ptr<site::SiteModel> model_;
};

TEST_F(RenderSite, RendersPageTasksInOrderWithTheirContext) {
  configure("[site]\norigin = \"https://example.org\"\nbase_path = \"/docs/\"\n"
            "[collections.c]\norder = \"id-asc\"\n",
            "[i18n]\ndefault_locale = \"en\"\nlocales.en.direction = \"ltr\"\n"
            "locales.ar.direction = \"rtl\"\n");
  // This test configures ar and en, so the folder for de has to go.
  std::filesystem::remove(tree_->root() / "content/de");
  tree_->folder("content/ar");
  template_file("p.html", "{{ page.title }}|{{ locale.code }}|{{ locale.direction }}|{{ root }}|"
                          "{{ site.url }}");
  template_file("l.html", "{{ pagination.current }}/{{ pagination.total }}");
  page("en/guide/a.page", "template = \"p.html\"\ntitle = \"A\"\ncollections = [\"c\"]\n");
  page("en/b.page", "template = \"p.html\"\ntitle = \"B\"\ncollections = [\"c\"]\n");
  page("ar/index.page", "template = \"p.html\"\ntitle = \"R\"\n");
  auto documents = render();
  ASSERT_TRUE(documents) << site::testing::describe(documents.error());
  // The ar page comes before the en pages, and b before guide/a, although a.page was written
  // first. The default locale en has no folder of its own, so b.html has the root "./", while
  // ar/index.html and guide/a.html lie one folder deep and have "../".
  EXPECT_EQ(listing(*documents), (std::vector<std::string>{
                                     "ar/index.html: R|ar|rtl|../|https://example.org/docs/",
                                     "b.html: B|en|ltr|./|https://example.org/docs/",
                                     "guide/a.html: A|en|ltr|../|https://example.org/docs/",
                                 }));
}

TEST_F(RenderSite, GeneratedDocumentsFollowTheTasksAndQuickLeavesThemOut) {
  configure("[site]\norigin = \"https://example.org\"\ntime_zone = \"UTC\"\n[sitemap]\n"
            "[collections.c]\norder = \"id-asc\"\n"
            "[feeds.news]\ncollection = \"c\"\npath = \"feed.xml\"\ntitle_key = \"t\"\n"
            "empty_updated = 2024-01-01T00:00:00\nempty_authors = [\"A\"]\n"
            "[search.all]\ncollections = [\"c\"]\npath = \"search.json\"\nversioned = false\n");
  tree_->file("locales/en/main.ftl", "t = News\n");
  tree_->file("locales/de/main.ftl", "t = Neues\n");
  template_file("p.html", "page");
  page("en/a.page", "template = \"p.html\"\n");
  auto full = render();
  ASSERT_TRUE(full) << site::testing::describe(full.error());
  std::vector<std::string> paths;
  for (const auto &document : *full) {
    paths.push_back(document.path.text());
  }
  // The page task comes first, then the sitemap, the feeds and the search indexes. Within feeds
  // and indexes de precedes en, so de/feed.xml stands before feed.xml.
  EXPECT_EQ(paths, (std::vector<std::string>{"a.html", "sitemap.xml", "de/feed.xml", "feed.xml",
                                             "de/search.json", "search.json"}));
  auto quick = render(true);
  ASSERT_TRUE(quick) << site::testing::describe(quick.error());
  // Nothing was written to the public folder, so the page counts as stale and is rendered again.
  // The search index is left out because it is not versioned.
  EXPECT_EQ(listing(*quick), (std::vector<std::string>{"a.html: page"}));
}

// A versioned index changes its name with its content, so a page rendered
// by a quick build may link a file that no earlier build wrote: the quick
// build writes each versioned index that a page it rendered asked search()
// for, in that locale, and no other index.
TEST_F(RenderSite, QuickBuildsWriteTheVersionedSearchIndexesThatRenderedPagesLink) {
  configure("[collections.c]\norder = \"id-asc\"\n"
            "[search.all]\ncollections = [\"c\"]\npath = \"search.json\"\n"
            "[search.other]\ncollections = [\"c\"]\npath = \"other.json\"\n"
            "[search.plain]\ncollections = [\"c\"]\npath = \"plain.json\"\nversioned = false\n");
  // The page belongs to en and asks for "all" and "plain" in its own locale but for "other" in de,
  // so the test can tell the linked locale from the page's.
  template_file("p.html", "{% set all = search(name=\"all\") %}"
                          "{% set plain = search(name=\"plain\") %}"
                          "{% set other = search(name=\"other\", locale=\"de\") %}"
                          "{{ all.url }} {{ plain.url }} {{ other.url }}");
  page("en/a.page", "template = \"p.html\"\ncollections = [\"c\"]\n");
  auto full = render();
  ASSERT_TRUE(full) << site::testing::describe(full.error());
  std::map<std::string, std::string> written;
  for (const auto &document : *full) {
    written.emplace(document.path.text(), document.bytes);
  }
  // One page and three indexes in each of two locales: 1 + 3 * 2 = 7.
  ASSERT_EQ(written.size(), 7u);
  const std::string &links = written.at("a.html");
  std::string all, other;
  for (const auto &[path, text] : written) {
    // Versioned names change with the content, so they are found by their start. The de copy
    // begins with "de/search." and does not match here, which leaves the en file.
    if (path.starts_with("search.")) {
      all = path;
    } else if (path.starts_with("de/other.")) {
      other = path;
    }
  }
  ASSERT_EQ(links, "/" + all + " /plain.json /" + other);

  auto quick = render(true);
  ASSERT_TRUE(quick) << site::testing::describe(quick.error());
  // Of the six indexes two remain: "other" in de and "all" in en, in locale order. "plain" is
  // linked but not versioned, and the other three were not asked for.
  EXPECT_EQ(listing(*quick),
            (std::vector<std::string>{"a.html: " + links, other + ": " + written.at(other),
                                      all + ": " + written.at(all)}));
}

TEST_F(RenderSite, HighlightCssGivesTheStylesheetTextThatIsWrittenOut) {
  configure("[site]\nbase_path = \"/docs/\"\n[markdown.highlighting]\n"
            "stylesheet = \"css/code.css\"\ntheme = { light = \"github-light\", dark = "
            "\"github-dark\" }\n");
  // The text is written twice to show that a second call gives the same result, and `safe` keeps
  // it unescaped so that it can be compared byte for byte.
  template_file("p.html", "{{ highlight_css() | safe }}|{{ highlight_css() | safe }}");
  page("en/a.page", "template = \"p.html\"\n");
  // The setup repeats the configured values, because render_site() takes the stylesheet's path
  // from the configuration but its text from the setup.
  config::HighlightingSettings settings{*output::validate_output_path("css/code.css")};
  settings.light = "github-light";
  settings.dark = "github-dark";
  auto setup = markdown::set_up_highlighting(settings);
  ASSERT_TRUE(setup);
  auto documents = render(false, *setup);
  ASSERT_TRUE(documents) << site::testing::describe(documents.error());
  ASSERT_EQ(documents->size(), 2u);
  EXPECT_EQ((*documents)[1].path.text(), "css/code.css");
  const std::string &stylesheet = (*documents)[1].bytes;
  EXPECT_NE(stylesheet.find(".zarvo-l-"), std::string::npos);
  EXPECT_EQ((*documents)[0].bytes, stylesheet + "|" + stylesheet);
}

TEST_F(RenderSite, QuickBuildsSkipPagesWhoseOutputIsNewer) {
  configure("");
  template_file("p.html", "page");
  page("en/a.page", "template = \"p.html\"\n");
  page("en/b.page", "template = \"p.html\"\n");
  tree_->file("public/a.html", "old");
  // The two entries are access and modification time. A date far ahead makes the output newer than
  // its source, however quickly the files were written.
  const timespec future[2] = {{4102444800, 0}, {4102444800, 0}}; // 2100-01-01
  ASSERT_EQ(::utimensat(AT_FDCWD, (tree_->root() / "public/a.html").c_str(), future, 0), 0);
  auto documents = render(true);
  ASSERT_TRUE(documents) << site::testing::describe(documents.error());
  // a.html is newer than its source and is skipped; b.html has no output yet, so it must be
  // rendered.
  EXPECT_EQ(listing(*documents), (std::vector<std::string>{"b.html: page"}));
}

TEST_F(RenderSite, MissingTemplatesFailAtTheFirstPageThatNamesThem) {
  struct Case {
    // The second name lies under "kit/" although no kit is selected, and must fail in the same
    // way.
    std::string template_name;
  } cases[] = {{"gone.html"}, {"kit/page.html"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.template_name);
    reset();
    configure("");
    template_file("p.html", "page");
    page("en/a.page", "template = \"p.html\"\n");
    // Both b and c name the missing template, while a names one that exists. The error must point
    // at b, the first page in task order that asks for it.
    page("en/b.page", "template = \"" + c.template_name + "\"\n");
    page("en/c.page", "template = \"" + c.template_name + "\"\n");
    auto documents = render();
    ASSERT_FALSE(documents);
    EXPECT_EQ(site::testing::describe(documents.error()),
              "template " + c.template_name + " was not found @ \"" + c.template_name + "\"");
    EXPECT_EQ(documents.error().source_code()->name, "content/en/b.page");
  }
}

TEST_F(RenderSite, ATemplateErrorNamesTheTask) {
  configure("");
  // The template exists, so the check before rendering passes and the undefined name fails only
  // when the page is rendered. By then the task has its label, which the message must contain.
  template_file("p.html", "{{ nothing.here }}");
  page("en/a.page", "template = \"p.html\"\n");
  auto documents = render();
  ASSERT_FALSE(documents);
  EXPECT_NE(documents.error().message().find("page a (en) to a.html"), std::string::npos)
      << documents.error().message();
}

} // namespace
} // namespace zarvo::render_site
