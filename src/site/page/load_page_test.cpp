/*
 * Runs the page loader on small site trees and compares the definitions and errors it gives back.
 * A test first writes descriptors, Markdown and other sources into `tree_`, then passes a page's
 * relative path and text to the fixture. `load` returns the definition or the error, while
 * `outcome` flattens it to one string: "ok", or the message, " @ " and the source text under the
 * error's span, which is empty when there is none. The tree and the settings from `configure` last
 * through a test, so files written at its top shape the cases below them.
 */
#include "src/site/page/testing/page_fixture.h"

#include "src/diagnostics/report.h"

#include <chrono>

namespace zarvo::site {
namespace {

using Loader = testing::PageFixture;
using std::filesystem::path;

// The least a page needs to render. The closing newline lets further TOML lines follow it, and
// after a `[pages]` header the same line sets the inherited template.
const std::string renders = "template = \"page.html\"\n";

// Sets the time explicitly, so that tests comparing file ages don't depend on how quickly the
// files were written one after another.
void age(const path &file, std::chrono::hours hours) {
  std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - hours);
}

TEST_F(Loader, LoadsAPageThatRenders) {
  tree_.file("content/en/guide/intro.md", "# Hello\n");
  // Created in the order z, a, so the expected a, z shows that the loader's list is sorted rather
  // than in order of creation.
  tree_.folder("content/en/guide/z");
  tree_.folder("content/en/guide/a");
  auto page =
      load("guide/intro.page", renders + "title = \"Intro\"\ncontent.body = \"intro.md\"\n");
  ASSERT_TRUE(page) << describe(page);
  EXPECT_EQ(page->page_id.spelling(), "guide/intro");
  EXPECT_EQ(page->directory, "guide");
  EXPECT_EQ(page->child_directories, (std::vector<std::string>{"a", "z"}));
  EXPECT_EQ(page->source->name, "content/en/guide/intro.page");
  EXPECT_EQ(page->output_path->text(), "guide/intro.html");
  ASSERT_TRUE(page->output_path);
  EXPECT_EQ(page->output_path->text(), "guide/intro.html");
  EXPECT_EQ(page->output_path->components().back(), "intro.html");
  // The page sets no suffix, so "html" is the default.
  EXPECT_EQ(page->suffix, "html");
  // A page that sets no weight still gets 0 here. An absent weight would mean something else: that
  // the page takes no part in sibling ordering.
  EXPECT_EQ(page->weight, 0);
  EXPECT_TRUE(page->in_sitemap);
  EXPECT_EQ(page->metadata.title->text, "Intro");
  EXPECT_EQ(page->markdown_content_names, (std::set<std::string>{"body"}));
  ASSERT_NE(page->markdown_content("body"), nullptr);
  EXPECT_EQ(page->markdown_content("body")->source_name, "content/en/guide/intro.md");
  // Just the declared Markdown file counts; the page file itself is not among its own source
  // files.
  EXPECT_EQ(page->source_files.size(), 1u);
  EXPECT_TRUE(page->source_files.contains((tree_ / "content/en/guide/intro.md").native()));
  ASSERT_TRUE(page->render_task);
  EXPECT_EQ(page->render_task->page_id, page->page_id);
  EXPECT_EQ(page->render_task->template_selection.name.spelling(), "page.html");
  EXPECT_EQ(page->render_task->suffix_span, (diagnostics::Span{0, 0}));
  // Neither `published` nor `updated` is set, so there is no date to derive this from.
  EXPECT_EQ(page->render_task->lastmod, std::nullopt);
  EXPECT_FALSE(page->draft);
}

// The default locale en adds no folder, while de puts "de/" in front. Only the final ".page" is
// removed from the file name and the suffix loses its leading dots: "a.b.page" with "..tar.gz"
// becomes "a.b" and "tar.gz", joined by one dot to "a.b.tar.gz".
TEST_F(Loader, OutputPathsFollowTheLocaleAndSuffix) {
  const struct {
    const char *relative;
    std::string text;
    const char *locale;
    const char *expected;
  } cases[] = {
      {"guide/intro.page", renders, "en", "guide/intro.html"},
      {"guide/intro.page", renders, "de", "de/guide/intro.html"},
      {"guide/index.page", renders + "suffix = \"xml\"\n", "en", "guide/index.xml"},
      {"a.b.page", renders + "suffix = \"..tar.gz\"\n", "en", "a.b.tar.gz"},
      {"top.page", renders, "de", "de/top.html"},
  };
  for (const auto &c : cases) {
    auto page = load(c.relative, c.text, c.locale);
    ASSERT_TRUE(page) << describe(page);
    ASSERT_TRUE(page->output_path);
    EXPECT_EQ(page->output_path->text(), c.expected);
    EXPECT_EQ(page->render_task->locale, *bcp47::parse(c.locale));
  }
  // "con" is a reserved device name on Windows, so the path is refused on other platforms too. The
  // rule applies to the derived con.html, which is why the message shows both the page file and
  // the output path.
  auto unportable = load("con.page", renders);
  ASSERT_FALSE(unportable);
  EXPECT_EQ(unportable.error().message(),
            "page content/en/con.page derives invalid output path con.html: output paths must be "
            "non-empty relative paths with portable filename components");
  EXPECT_EQ(unportable.error().code(), "zarvo::page::invalid_output_path");
}

// Without a template there is no output path and no render task, yet loading succeeds and the
// page's metadata stays available.
TEST_F(Loader, APageWithoutTemplateDoesNotRender) {
  auto page = load("notes.page", "title = \"x\"\n");
  ASSERT_TRUE(page);
  EXPECT_FALSE(page->template_selection);
  EXPECT_FALSE(page->output_path);
  EXPECT_FALSE(page->render_task);
  // The suffix is checked even though this page has no output path that would use it.
  EXPECT_EQ(outcome("notes.page", "suffix = \"a/b\"\n"),
            "invalid page content/en/notes.page: field `suffix` must be a non-empty filename "
            "extension without path separators @ \"a/b\"");
}

// The message builds its suggested `published` line from the value as the page spells it, and the
// span covers that value. The second case has both a `date` and the unknown key `zeta`; the schema
// failure wins because the retired field is looked at only once the whole document has been read.
TEST_F(Loader, RetiredDateAndSchemaOrder) {
  const struct {
    const char *text;
    const char *expected;
  } cases[] = {
      {"date = 2026-08-14T09:30:00\n",
       "invalid page content/en/p.page: field `date` is no longer supported; use `published = "
       "2026-08-14T09:30:00` with site.time_zone instead @ 2026-08-14T09:30:00"},
      // Reading the schema comes first.
      {"date = 1\nzeta = 2\n", "invalid TOML in content definition content/en/p.page @ zeta"},
      {"title = \n", "invalid TOML in content definition content/en/p.page @ \n"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(outcome("p.page", c.text), c.expected) << c.text;
  }
  auto retired = load("p.page", "date = 2026-08-14T09:30:00\n");
  EXPECT_EQ(retired.error().code(), "zarvo::page::invalid");
}

// A page's own `template` beats its folders' descriptors, and a nearer descriptor beats an outer
// one. `false` is a setting of its own, not a gap to look past: plain/d.page gets no template
// although content/en/_directory.toml names outer.html, and plain/e.page can still choose one for
// itself.
TEST_F(Loader, TemplatesAreInheritedWhole) {
  tree_.file("content/en/_directory.toml", "[pages]\ntemplate = \"outer.html\"\n");
  tree_.file("content/en/plain/_directory.toml", "[pages]\ntemplate = false\n");
  const struct {
    const char *relative;
    const char *text;
    const char *expected; // the template, or "none"
  } cases[] = {
      {"a.page", "", "outer.html"},
      {"b.page", "template = \"own.html\"\n", "own.html"},
      {"c.page", "template = false\n", "none"},
      {"plain/d.page", "", "none"},
      {"plain/e.page", "template = \"own.html\"\n", "own.html"},
  };
  for (const auto &c : cases) {
    auto page = load(c.relative, c.text);
    ASSERT_TRUE(page) << describe(page);
    EXPECT_EQ(page->template_selection ? page->template_selection->name.spelling() : "none",
              c.expected)
        << c.relative;
  }
  auto inherited = load("f.page", "");
  // The origin stays with the descriptor that set the template, not with the page that inherits
  // it.
  EXPECT_EQ(inherited->template_selection->origin.source->name, "content/en/_directory.toml");
  EXPECT_EQ(outcome("g.page", "template = 1\n"),
            "invalid page content/en/g.page: field `template` must be a template name or `false` "
            "@ 1");
}

// Pages below docs inherit `toc.content = "body"`, so each must have a template and an unsegmented
// Markdown content of that name, or opt out. `toc = false` is accepted only where there is
// something to suppress: docs/b.page passes without declaring a body, while c.page, outside docs,
// fails. Faults of the inherited setting are reported at the descriptor's `toc` key, and the
// message names the page that could not meet it.
TEST_F(Loader, TableOfContentsSettings) {
  tree_.file("content/en/docs/_directory.toml",
             "[pages]\ntemplate = \"doc.html\"\ntoc.content = \"body\"\n");
  tree_.file("content/en/docs/body.md", "# One\n## Two\n");
  // The segment marker makes this a segmented document, which cannot supply the table of contents
  // in the docs/g.page case.
  tree_.file("content/en/docs/parts.md", "<!-- segment: a -->\n# One\n");
  const struct {
    const char *relative;
    std::string text;
    const char *expected;
  } cases[] = {
      {"docs/a.page", "content.body = \"body.md\"\n", "ok"},
      {"docs/b.page", "toc = false\n", "ok"},
      {"c.page", "toc = false\n",
       "invalid page content/en/c.page: toc = false requires an otherwise effective inherited "
       "table of contents @ false"},
      {"d.page", "toc = true\n",
       "invalid page content/en/d.page: field `toc` accepts only false; use [toc] to configure a "
       "table of contents @ true"},
      {"docs/e.page", "template = false\n",
       "invalid page content/en/docs/_directory.toml: a table of contents for page "
       "PageId(LogicalPath { path: \"docs/e\", spelling: \"docs/e\" }) requires that page to "
       "have a template; configure one or suppress the inherited default with toc = false @ toc"},
      {"docs/f.page", "",
       "invalid page content/en/docs/_directory.toml: toc.content \"body\" must name a declared "
       "Markdown file on page PageId(LogicalPath { path: \"docs/f\", spelling: \"docs/f\" }) @ "
       "toc"},
      {"docs/g.page", "content.body = \"parts.md\"\n",
       "invalid page content/en/docs/_directory.toml: toc.content \"body\" must be one "
       "unsegmented Markdown document on page PageId(LogicalPath { path: \"docs/g\", spelling: "
       "\"docs/g\" }) @ toc"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(outcome(c.relative, c.text), c.expected) << c.relative;
  }
  auto page = load("docs/h.page", "content.body = \"body.md\"\n");
  ASSERT_TRUE(page->table_of_contents);
  EXPECT_EQ(page->table_of_contents->content, "body");
  // Both heading levels of body.md are counted: "# One" and "## Two".
  EXPECT_EQ(page->table_of_contents->headings.size(), 2u);
}

// The two site settings are demanded one at a time, the extension before the marker message, so
// the same page text meets a different error after the first `configure` and loads after the
// second.
TEST_F(Loader, MarginFootnoteSettings) {
  tree_.file("content/en/notes.md", "Text[^a].\n\n[^a]: Note.\n");
  const std::string own = renders + "content.notes = \"notes.md\"\nfootnotes.content = \"notes\"\n";
  EXPECT_EQ(outcome("a.page", own),
            "invalid page content/en/a.page: margin footnotes require markdown.extensions to "
            "include \"footnotes\" @ footnotes");
  configure("[markdown]\nextensions = [\"footnotes\"]\n");
  EXPECT_EQ(outcome("a.page", own),
            "invalid page content/en/a.page: margin footnotes require "
            "markdown.margin_footnotes.marker_message in zarvo.toml @ footnotes");
  configure("[markdown]\nextensions = [\"footnotes\"]\n"
            "margin_footnotes.marker_message = \"note-marker\"\n");
  auto page = load("a.page", own);
  ASSERT_TRUE(page) << describe(page);
  ASSERT_TRUE(page->margin_footnote_plan);
  EXPECT_EQ(page->margin_footnote_plan->marker_message, "note-marker");
  EXPECT_EQ(page->margin_footnote_plan->notes.size(), 1u);
  // The page names "notes" without declaring it under `content`; that notes.md exists in the
  // folder does not help.
  EXPECT_EQ(outcome("b.page", renders + "footnotes.content = \"notes\"\n"),
            "invalid page content/en/b.page: footnotes.content \"notes\" must name a declared "
            "unsegmented Markdown file on page PageId(LogicalPath { path: \"b\", spelling: \"b\" "
            "}) @ footnotes");
  // This page lacks both a template and the declared content. The missing template is reported
  // first.
  EXPECT_EQ(outcome("c.page", "footnotes.content = \"notes\"\n"),
            "invalid page content/en/c.page: margin footnotes for page PageId(LogicalPath { path: "
            "\"c\", spelling: \"c\" }) require that page to have a template; configure one or "
            "suppress the inherited setting with footnotes = false @ footnotes");
  // The reference has no matching definition, so the settings pass and the failure comes from
  // planning the notes. That is why the code belongs to the Markdown part and not to the page
  // rules.
  tree_.file("content/en/bad.md", "Text[^x].\n");
  auto unplanned = load("d.page", renders + "content.notes = \"bad.md\"\n"
                                            "footnotes.content = \"notes\"\n");
  ASSERT_FALSE(unplanned);
  EXPECT_EQ(unplanned.error().code(), "zarvo::markdown::margin_footnotes");
}

// In the first case both names are invalid and b-x is written first, yet a-y is reported: names
// are checked in sorted order. The span is the key itself when a line begins with it, as under
// `[content]`. In `content."a-y"` the line begins with `content`, so the span falls back to the
// value.
TEST_F(Loader, DeclaredContents) {
  tree_.file("content/en/blog/a.md", "A");
  tree_.folder("content/en/blog/folder");
  // The byte 0xFF cannot occur in UTF-8, so the file opens but fails to read as text.
  tree_.file("content/en/blog/bad.md", "\xFF");
  // A TOML content is parsed during loading, and its error points into data.toml rather than at
  // the page that declares it.
  tree_.file("content/en/blog/data.toml", "x = \n");
  // The file must exist, so that the case fails for leaving the locale folder en and not for a
  // missing file.
  tree_.file("content/fr/x.md", "x");
  const struct {
    std::string text;
    const char *expected;
  } cases[] = {
      {"[content]\nb-x = \"a.md\"\na-y = \"a.md\"\n",
       "invalid page content/en/blog/p.page: content name \"a-y\" must be a simple template "
       "identifier @ a-y"},
      {"content.\"a-y\" = \"a.md\"\n",
       "invalid page content/en/blog/p.page: content name \"a-y\" must be a simple template "
       "identifier @ \"a.md\""},
      {"content.x = \"../../fr/x.md\"\n",
       "invalid page content/en/blog/p.page: content file ../../fr/x.md escapes the content "
       "directory @ \"../../fr/x.md\""},
      {"content.x = \"/etc/x\"\n",
       "invalid page content/en/blog/p.page: content file /etc/x must be relative to its page "
       "file @ \"/etc/x\""},
      {"content.x = \"folder\"\n",
       "invalid page content/en/blog/p.page: could not access declared content file "
       "folder: declared content is not a regular file @ \"folder\""},
      {"content.x = \"none.md\"\n",
       "invalid page content/en/blog/p.page: could not access declared content file "
       "none.md: No such file or directory (os error 2) @ \"none.md\""},
      {"content.x = \"bad.md\"\n",
       "invalid page content/en/blog/p.page: could not read declared content file bad.md: "
       "Invalid or incomplete multibyte or wide character (os error 84) @ \"bad.md\""},
      {"content.x = \"data.toml\"\n", "invalid TOML content in content/en/blog/data.toml @ \n"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(outcome("blog/p.page", c.text), c.expected) << c.text;
  }
}

TEST_F(Loader, SourceTimeIsTheNewestOfThePageFiles) {
  const path page_file = tree_.file("content/en/blog/p.page", "content.a = \"a.md\"\n");
  const path markdown = tree_.file("content/en/blog/a.md", "A");
  // The page text has no template, so this descriptor also provides the render task that carries
  // the source time.
  const path descriptor = tree_.file("content/en/_directory.toml", "[pages]\n" + renders);
  age(page_file, std::chrono::hours(3));
  age(descriptor, std::chrono::hours(2));
  // The page is 3 hours old, the descriptor 2, and the Markdown file has just been written, so the
  // Markdown time is expected.
  auto newer_markdown = load_existing(page_file, "blog/p.page");
  ASSERT_TRUE(newer_markdown) << describe(newer_markdown);
  EXPECT_EQ(newer_markdown->render_task->source_time, *files::file_modified_time(markdown));
  // At 4 hours the Markdown file is now the oldest of the three, which leaves the descriptor at 2
  // hours as the newest.
  age(markdown, std::chrono::hours(4));
  auto newer_descriptor = load_existing(page_file, "blog/p.page");
  EXPECT_EQ(newer_descriptor->render_task->source_time, *files::file_modified_time(descriptor));
}

// `updated` may equal `published` but not precede it. A translation ID of only a space and a tab
// counts as empty, although the span still shows it as written. The title "Required" in the
// descriptor does not satisfy the requirement for req/a.page, which must set its own, and
// "extra.a" reaches into a nested table. A missing field has no place in the text, so nothing
// follows the " @ ".
TEST_F(Loader, MetadataAndRequirements) {
  configure("[site]\ntime_zone = \"Europe/Berlin\"\n");
  tree_.file("content/en/req/_directory.toml",
             "title = \"Required\"\n[pages.metadata]\nrequired = [\"title\", \"extra.a\"]\n");
  const struct {
    const char *relative;
    const char *text;
    const char *expected;
  } cases[] = {
      {"a.page", "published = 2026-01-02T10:00:00\nupdated = 2026-01-02T10:00:00\n", "ok"},
      {"a.page", "published = 2026-01-02T10:00:00\nupdated = 2026-01-01T10:00:00\n",
       "invalid page content/en/a.page: field `updated` must not be earlier than `published` @ "
       "2026-01-01T10:00:00"},
      {"a.page", "translationid = \" \\t\"\n",
       "invalid page content/en/a.page: field `translationid` must not be empty @ \" \\t\""},
      {"req/a.page", "title = \"t\"\nextra.a = 1\n", "ok"},
      {"req/a.page", "extra.a = 1\n",
       "page content/en/req/a.page is missing required metadata field `title` @ "},
      {"req/a.page", "title = \"t\"\n",
       "page content/en/req/a.page is missing required metadata field `extra.a` @ "},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(outcome(c.relative, c.text), c.expected) << c.text;
  }
  auto page = load("b.page", "published = 2026-01-02T10:00:00\ntranslationid = \"x\"\n" + renders);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->translation_id->text, "x");
  // With no `updated`, the render task falls back to `published`.
  EXPECT_EQ(page->render_task->lastmod, page->metadata.published);
}

// Unlike templates, the folder's title and extra values are not inherited: blog has no descriptor,
// so blog/p.page sees neither "Home" nor `extra.a` from the folder above.
TEST_F(Loader, PageDirectoryComesFromTheOwnFolderOnly) {
  tree_.file("content/en/_directory.toml", "title = \"Home\"\nextra.a = 1\n");
  auto top = load("p.page", "");
  ASSERT_TRUE(top);
  EXPECT_EQ(top->directory, "");
  EXPECT_EQ(top->page_directory.title, "Home");
  EXPECT_TRUE(top->page_directory.extra.is_object());
  auto nested = load("blog/p.page", "");
  ASSERT_TRUE(nested);
  EXPECT_EQ(nested->page_directory.directory, "blog");
  EXPECT_FALSE(nested->page_directory.title);
  // Null rather than an empty object, which keeps a folder without a descriptor distinguishable.
  EXPECT_TRUE(nested->page_directory.extra.is_null());
}

// A file named under `render` joins the page's source files just as a declared content does,
// although this page has no template and does not render.
TEST_F(Loader, RendererSourcesAreClaimed) {
  tree_.file("content/en/d.svg", "<svg/>");
  auto page = load("p.page", "render.d.file = \"d.svg\"\n");
  ASSERT_TRUE(page) << describe(page);
  EXPECT_EQ(page->renderer_sources.size(), 1u);
  EXPECT_TRUE(page->source_files.contains((tree_ / "content/en/d.svg").native()));
}

// "date = " takes seven characters, so the value starts at column 8, and the 19 carets match the
// 19 characters of the date and time.
TEST_F(Loader, ReportsAsTheReporterShowsIt) {
  auto page = load("guide/intro.page", "date = 2026-08-14T09:30:00\n");
  ASSERT_FALSE(page);
  EXPECT_EQ(diagnostics::render_report(page.error(), false),
            "invalid page content/en/guide/intro.page: field `date` is no longer supported; use "
            "`published = 2026-08-14T09:30:00` with site.time_zone instead\n"
            "  code: zarvo::page::invalid\n"
            "  --> content/en/guide/intro.page:1:8\n"
            "  |\n"
            "1 | date = 2026-08-14T09:30:00\n"
            "  |        ^^^^^^^^^^^^^^^^^^^ this content setting is invalid\n"
            "  |");
}

} // namespace
} // namespace zarvo::site
