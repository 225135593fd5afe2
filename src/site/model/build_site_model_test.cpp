/*
 * Builds whole site models from small content trees and checks the result across its parts: page
 * tasks, resolved pages, assets, the output plan and the generated documents. Each test writes a
 * configuration and pages, then calls build, which loads the configuration and runs the model
 * build on it. Many checks compare pointers rather than text, because the parts are meant to share
 * one output path object. The sites have the locales en, whose outputs stand at the root, and de,
 * whose outputs stand below "de/".
 */
#include "src/site/model/site_model.h"

#include "src/asset/catalog.h"
#include "src/licensing/license_texts.h"
#include "src/localization/localization_catalog.h"
#include "src/site/model/testing/model_site.h"

namespace zarvo::site {
namespace {

// Adds the model build to the shared site fixture, with no copied deploy files and no licence
// texts.
class SiteModelBuild : public testing::ModelSite {
protected:
  // Runs after the test has written its files, since the configuration is read from disk here.
  std::expected<SiteModel, errors::SiteError> build() {
    auto config = config::load_site_config(layout_.config_file, layout_.root);
    EXPECT_TRUE(config) << config.error().message();
    // Moved into the fixture so that the configuration is still there once build has returned; a
    // local one would end with this call.
    config_ = std::move(*config);
    return build_site_model({.layout = layout_,
                             .config = *config_,
                             .data = {},
                             .highlighting = nullptr,
                             .deploy_files = no_files_,
                             .licence_texts = no_texts_,
                             .drafts = false,
                             .allow_external_renderers = false});
  }

  // Gives "built" on success, so a case that wrongly succeeds shows up as a plain text mismatch.
  std::string failure() {
    auto model = build();
    return model ? "built" : testing::describe(model.error());
  }

  // "output (description)" of every page task.
  static std::vector<std::string> task_outputs(const SiteModel &model) {
    std::vector<std::string> outputs;
    for (const PageTask &task : model.page_tasks) {
      outputs.push_back(bcp47::to_string(task.task.locale) + ":" + task.task.output_path->text());
    }
    return outputs;
  }

  // Members rather than temporaries, so they last as long as the test that uses the model.
  output::NoCopiedFiles no_files_;
  licensing::LicenseTextSet no_texts_;
};

// Follows one listing through the model. Collection c has three members and the listing shows one
// per page, which makes three pages: index.html, page/2.html and page/3.html. With a, b, c and the
// German index that is seven tasks and seven planned paths. The page bare has no template, so it
// adds neither.
TEST_F(SiteModelBuild, OrdersPageTasksWithTheirPaginationPagesAndResolvesPages) {
  configure(
      "[site]\norigin = \"https://example.org\"\nbase_path = \"/docs/\"\ntime_zone = \"UTC\"\n"
      "[collections.c]\norder = \"id-asc\"\n");
  for (const char *name : {"a", "b", "c"}) {
    page(std::string("en/") + name + ".page",
         "template = \"p.html\"\ncollections = [\"c\"]\npublished = 2024-03-01T09:30:00\n");
  }
  page("en/index.page", "template = \"l.html\"\ntitle = \"Home\"\n[pagination]\n"
                        "collection = \"c\"\nper_page = 1\n");
  page("de/index.page", "template = \"l.html\"\n");
  page("en/bare.page", "title = \"No template\"\n");
  auto model = build();
  ASSERT_TRUE(model) << testing::describe(model.error());
  // Tasks are ordered by locale first, de before en, and by output path within a locale.
  EXPECT_EQ(task_outputs(*model),
            (std::vector<std::string>{"de:de/index.html", "en:a.html", "en:b.html", "en:c.html",
                                      "en:index.html", "en:page/2.html", "en:page/3.html"}));
  EXPECT_EQ(model->pagination_index->size(), 3u);
  EXPECT_EQ(model->output_plan.paths().size(), 7u);

  const ResolvedPageCatalog &catalog = *model->pages.catalog;
  const ResolvedPage *a = lookup_page(catalog, locale("en"), "a");
  ASSERT_TRUE(a);
  // The page gives a local time without a zone; the site's time zone UTC adds the "Z".
  EXPECT_EQ(a->published, "2024-03-01T09:30:00Z");
  EXPECT_EQ(a->absolute_url, "https://example.org/docs/a.html");
  const ResolvedPage *bare = lookup_page(catalog, locale("en"), "bare");
  ASSERT_TRUE(bare);
  // An origin is configured, but a page without an output path has nothing to link to.
  EXPECT_FALSE(bare->absolute_url);
  // A loaded page without a template is in the output index, without a path.
  const PageOutputs &outputs = model->pages.output_index->at(locale("en"));
  ASSERT_TRUE(outputs.find(std::string_view("bare")));
  EXPECT_FALSE(*outputs.find(std::string_view("bare")));
  // Index 1 is en:a.html in the order checked above.
  EXPECT_EQ(rendered_output(outputs, "a")->text(), "a.html");
  // The page, its task and the output index hold one path, not copies.
  EXPECT_EQ(a->path.get(), rendered_output(outputs, "a"));
  EXPECT_EQ(a->filename, "a.html");
  EXPECT_EQ(model->page_tasks[1].task.output_path, a->path);
  // So do the output plan, the listing's routes and the pagination index,
  // for the listing and its later pages alike.
  EXPECT_EQ(model->output_plan.find("a.html"), a->path.get());
  // Indexes 4 to 6 are index.html, page/2.html and page/3.html, the three pages of the listing.
  for (const std::size_t number : {4, 5, 6}) {
    const PageTask &task = model->page_tasks[number];
    const output::OutputPath *path = task.task.output_path.get();
    EXPECT_EQ(model->output_plan.find(path->text()), path) << path->text();
    // Page numbers start at 1 and routes at 0, so page 2 is found at index 1.
    EXPECT_EQ(task.pagination->routes->at(task.pagination->page_number - 1).get(), path);
    const auto entry = model->pagination_index->find({locale("en"), path->text()});
    ASSERT_NE(entry, model->pagination_index->end()) << path->text();
    // Comparing data pointers shows that the key is a view into the path's own text; equal text in
    // a copy would fail here.
    EXPECT_EQ(entry->first.second.data(), path->text().data());
  }
  // The catalogue and the output index number the pages alike.
  EXPECT_EQ(outputs.numbers, catalog.at(locale("en")).numbers);
  EXPECT_EQ(model->collections->at(locale("en")).at("c").members.size(), 3u);
}

// Covers the forms a weight can take: left out it is 0, a number is kept, and false means none.
// The index page has none either, though it does not mention a weight.
TEST_F(SiteModelBuild, ResolvedPagesCarryWeightsDatesAndAuthorsAsTemplatesSeeThem) {
  configure("[site]\ntime_zone = \"UTC\"\n");
  page("en/plain.page", "template = \"p.html\"\npublished = 2024-03-01T09:30:00.5\n");
  page("en/heavy.page", "template = \"p.html\"\nweight = 7\nauthors = [\"A\", \"B\"]\n");
  page("en/unordered.page", "template = \"p.html\"\nweight = false\n");
  page("en/index.page", "template = \"p.html\"\n");
  auto model = build();
  ASSERT_TRUE(model) << testing::describe(model.error());
  const ResolvedPageCatalog &catalog = *model->pages.catalog;
  const auto get = [&](const char *id) { return lookup_page(catalog, locale("en"), id); };
  EXPECT_EQ(get("plain")->weight, 0);
  // The fraction of a second is kept as written.
  EXPECT_EQ(get("plain")->published, "2024-03-01T09:30:00.5Z");
  EXPECT_FALSE(get("plain")->authors);
  EXPECT_EQ(get("heavy")->weight, 7);
  EXPECT_EQ(get("heavy")->authors, (std::vector<std::string>{"A", "B"}));
  EXPECT_FALSE(get("unordered")->weight);
  EXPECT_FALSE(get("index")->weight);
  // A locale without pages is in both maps.
  EXPECT_TRUE(catalog.at(locale("de")).pages.empty());
  EXPECT_TRUE(model->pages.output_index->at(locale("de")).pages.empty());
}

// Pages in different locales are linked when their translation IDs are equal, whatever they are
// called: about and ueber share "about". The page entwurf has an ID of its own, so it is linked to
// nothing.
TEST_F(SiteModelBuild, LinksTranslationsAcrossLocales) {
  configure("");
  page("en/about.page", "template = \"p.html\"\ntranslationid = \"about\"\n");
  page("de/ueber.page", "template = \"p.html\"\ntranslationid = \"about\"\n");
  page("de/entwurf.page", "translationid = \"about-draft\"\n");
  auto model = build();
  ASSERT_TRUE(model) << testing::describe(model.error());
  const ResolvedPageCatalog &catalog = *model->pages.catalog;
  const Translations &en = lookup_page(catalog, locale("en"), "about")->translations;
  // Only the other locale is listed, not the page itself.
  ASSERT_EQ(en.size(), 1u);
  EXPECT_EQ(en.at("de").id.spelling(), "ueber");
  EXPECT_EQ(en.at("de").path->text(), "de/ueber.html");
  EXPECT_FALSE(en.at("de").absolute_url); // no origin
  EXPECT_EQ(lookup_page(catalog, locale("de"), "ueber")->translations.at("en").path->text(),
            "about.html");
}

// Resolving takes every locale's loaded pages one after another: each
// resolved page must get its own page's prepared Markdown, table of
// contents and translations, whatever place it holds.
TEST_F(SiteModelBuild, EachResolvedPageTakesWhatWasMadeOfItsOwnPage) {
  configure("");
  const struct {
    const char *id;
    const char *fields;
    const char *body;
    std::size_t words;
  } pages[] = {
      {"en/a", "", "one\n", 1},
      {"en/b", "translationid = \"b\"\ntoc.content = \"body\"\n", "# Two words\n", 2},
      {"en/c", "", "one two three\n", 3},
      {"de/a", "translationid = \"b\"\n", "eins zwei drei vier\n", 4},
      {"de/z", "toc.content = \"body\"\n", "## Fünf\n\neins zwei drei vier\n", 5},
  };
  for (const auto &p : pages) {
    // Drops the locale and slash, "en/a" becoming "a", as the body is named relative to the page's
    // folder.
    const std::string name = std::string(p.id).substr(3);
    page(std::string(p.id) + ".page",
         "template = \"p.html\"\ncontent.body = \"" + name + ".md\"\n" + p.fields);
    page(std::string(p.id) + ".md", p.body);
  }
  auto model = build();
  ASSERT_TRUE(model) << testing::describe(model.error());
  const ResolvedPageCatalog &catalog = *model->pages.catalog;
  for (const auto &p : pages) {
    const std::string_view id(p.id);
    // The first two characters are the locale, and the rest after the slash is the page ID.
    const ResolvedPage *resolved =
        lookup_page(catalog, locale(std::string(id.substr(0, 2)).c_str()), id.substr(3));
    ASSERT_TRUE(resolved) << p.id;
    // Heading words count but their marks do not: "## Fünf" and four words make 5.
    EXPECT_EQ(resolved->reading_stats.at("body").word_count, p.words) << p.id;
  }
  const auto get = [&](const char *tag, const char *id) {
    return lookup_page(catalog, locale(tag), id);
  };
  // Only en/b and de/z ask for a table of contents, and they stand at different places in their
  // locales.
  ASSERT_TRUE(get("en", "b")->toc);
  EXPECT_EQ(get("en", "b")->toc->fragments, (std::vector<std::string>{"two-words"}));
  ASSERT_TRUE(get("de", "z")->toc);
  EXPECT_EQ(get("de", "z")->toc->fragments, (std::vector<std::string>{"fünf"}));
  EXPECT_FALSE(get("en", "a")->toc);
  EXPECT_FALSE(get("de", "a")->toc);
  // en/b is the second page of its locale and de/a the first of its own, so linking by place
  // instead of by ID would fail.
  EXPECT_EQ(get("en", "b")->translations.at("de").id.spelling(), "a");
  EXPECT_EQ(get("de", "a")->translations.at("en").id.spelling(), "b");
  EXPECT_TRUE(get("en", "a")->translations.empty());
  EXPECT_TRUE(get("de", "z")->translations.empty());
}

// Each case breaks one step of the build and leaves the rest valid. In the second, the listing
// shows two members one per page and so needs page/2.html, which the page page/2 claims too. In
// the fifth, a copied file claims the path of a rendered page. The others break a translation ID,
// a collection's order, a renderer request, an asset reference and a licensing rule.
TEST_F(SiteModelBuild, StopsAtTheFirstFailingStep) {
  const struct {
    const char *tables;
    std::vector<std::pair<const char *, const char *>> pages;
    const char *failure;
  } cases[] = {
      {"",
       {{"en/a.page", "template = \"p.html\"\ntranslationid = \"t\"\n"},
        {"en/b.page", "template = \"p.html\"\ntranslationid = \"t\"\n"}},
       "translation ID t is declared more than once for locale en @ \"t\""},
      {"[collections.c]\norder = \"id-asc\"\n",
       {{"en/index.page",
         "template = \"l.html\"\n[pagination]\ncollection = \"c\"\nper_page = 1\n"},
        {"en/a.page", "template = \"p.html\"\ncollections = [\"c\"]\n"},
        {"en/page/2.page", "template = \"p.html\"\ncollections = [\"c\"]\n"}},
       "output path page/2.html is claimed by page page/2 and another producer"},
      {"[collections.c]\norder = \"published-desc\"\n",
       {{"en/a.page", "template = \"p.html\"\ncollections = [\"c\"]\n"}},
       "collection c orders by publication time, but page a has no `published` value"},
      {"",
       {{"en/a.page", "template = \"p.html\"\ncontent.body = \"a.md\"\n"},
        {"en/a.md", "Intro\n\n:::render[dot]\ndigraph {}\n:::\n"}},
       "invalid Markdown renderer request in content/en/a.md"},
      {"",
       {{"en/a.page", "template = \"p.html\"\n"}, {"en/a.html", "<p>copied</p>\n"}},
       "output path a.html is claimed by page a and another producer"},
      {"",
       {{"en/a.page", "template = \"p.html\"\ncontent.body = \"a.md\"\n"},
        {"en/a.md", "![logo](asset:assets/missing.svg)\n"}},
       "invalid Markdown asset reference in content/en/a.md"},
      {"[licensing]\nrequired = true\n",
       {{"en/a.page", "template = \"p.html\"\n"}, {"assets/logo.svg", "<svg/>"}},
       "copied assets are missing required licensing declarations"},
  };
  // The cases share one fixture, so each starts with a reset before it writes its own files.
  for (const auto &c : cases) {
    reset();
    configure(c.tables);
    for (const auto &[path, text] : c.pages) {
      page(path, text);
    }
    // Only the start of the message is compared; cases may leave out the details that follow.
    EXPECT_EQ(failure().substr(0, std::string(c.failure).size()), c.failure) << c.failure;
  }
}

// A shared asset keeps its path below assets/, while one in a locale's folder is published below
// that locale's prefix. The page a refers to an asset and to another page, so both kinds of
// reference must resolve for the build to succeed.
TEST_F(SiteModelBuild, CollectsAssetsAndChecksMarkdownAgainstThem) {
  configure("");
  page("assets/logo.svg", "<svg/>");
  page("de/bild.png", "png");
  page("en/a.page", "template = \"p.html\"\ncontent.body = \"a.md\"\n");
  page("en/a.md", "![logo](asset:assets/logo.svg) and [b](page:b)\n");
  page("en/b.page", "template = \"p.html\"\n");
  auto model = build();
  ASSERT_TRUE(model) << testing::describe(model.error());
  std::vector<std::string> assets;
  for (const output::OutputPath &path : model->assets->copied_file_output_paths()) {
    assets.push_back(path.text());
  }
  EXPECT_EQ(assets, (std::vector<std::string>{"assets/logo.svg", "de/bild.png"}));
  EXPECT_TRUE(model->output_plan.find("de/bild.png"));
  // Every page task is as new as the newest copied asset.
  const auto newest = *model->assets->newest_modified;
  // At least as new, not equal, because a task may have a newer input of its own.
  for (const PageTask &task : model->page_tasks) {
    EXPECT_GE(task.task.source_time.seconds, newest.seconds);
  }
}

// Configures one feed, one search index and a sitemap for two locales. The feed and the index are
// made once per locale and the sitemap once for the site, which with the page a.html makes six
// paths.
TEST_F(SiteModelBuild, FinishesFeedsSearchIndexesAndSitemapsAndClaimsThem) {
  configure("[site]\norigin = \"https://example.org\"\ntime_zone = \"UTC\"\n"
            "[collections.blog]\norder = \"published-desc\"\n[sitemap]\n"
            "[feeds.news]\ncollection = \"blog\"\npath = \"atom.xml\"\ntitle_key = \"feed\"\n"
            "empty_updated = 2024-01-01T00:00:00\nempty_authors = [\"Nobody\"]\n"
            "[search.site]\ncollections = [\"blog\"]\npath = \"search.json\"\n");
  tree_->file("locales/en/site.ftl", "feed = News\n");
  tree_->folder("locales/de");
  page("en/a.page", "template = \"p.html\"\ntitle = \"A\"\nsummary = \"S\"\nauthors = [\"Me\"]\n"
                    "collections = [\"blog\"]\npublished = 2024-03-01T09:30:00\n"
                    "content.body = \"a.md\"\n");
  page("en/a.md", "# Heading\n\nSome words.\n");
  auto model = build();
  ASSERT_TRUE(model) << testing::describe(model.error());
  ASSERT_TRUE(model->sitemaps);
  EXPECT_EQ(model->sitemaps->front().path.text(), "sitemap.xml");
  EXPECT_EQ(model->feeds->at(locale("en")).at("news").output_path.text(), "atom.xml");
  // The page a is the only member of the blog collection, so the index holds one entry.
  EXPECT_EQ(model->search_indexes->at(locale("en")).at("site").count, 1u);
  std::vector<std::string> planned;
  for (const output::SharedOutputPath &path : model->output_plan.paths()) {
    planned.push_back(path->text());
  }
  EXPECT_EQ(planned.size(), 6u); // a.html, sitemap.xml, two feeds, two search indexes
  EXPECT_TRUE(model->output_plan.find("sitemap.xml"));
  EXPECT_TRUE(model->output_plan.find("de/atom.xml"));
}

// The message file is written after the page, and the page's task must still be no older than it.
TEST_F(SiteModelBuild, RaisesPageTasksToTheNewestSiteInput) {
  configure("");
  page("en/a.page", "template = \"p.html\"\n");
  tree_->file("locales/en/site.ftl", "hello = Hello\n");
  auto model = build();
  ASSERT_TRUE(model) << testing::describe(model.error());
  const SourceTime fluent = model->localization->newest_modified.at(locale("en"));
  // The page may be as new as the messages or the task may have newer inputs, so only the lower
  // bound is checked.
  EXPECT_GE(model->page_tasks.front().task.source_time, fluent);
}

} // namespace
} // namespace zarvo::site
