/*
 * Tests the small steps that surround rendering: finding a planned output and a locale's
 * direction, deciding whether an output is stale, wording a task's label, and checking that a
 * named template exists. The tests share no state beyond two helpers, which turn literals into
 * checked paths and locales. Only the stale output test touches the disk, in a temporary tree with
 * a fixed modification time.
 */
#include "src/files/testing/test_tree.h"
#include "src/render_site/lookups.h"
#include "src/render_site/stale_output.h"
#include "src/render_site/task_label.h"
#include "src/render_site/template_check.h"

#include "vexa/include/vexa/create_engine.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>

namespace zarvo::render_site {
namespace {

// Dereferences the result directly, so the text must be one that validation accepts.
output::OutputPath path(const std::string &text) {
  return *output::validate_output_path(text);
}

bcp47::Locale locale(const char *tag) {
  return *bcp47::parse(tag);
}

TEST(RenderLookups, PlannedOutputIsThePlansOwnText) {
  output::OutputPlan::Paths paths;
  paths.insert(output::share_output_path(path("a/./b.html")));
  const output::OutputPlan plan(std::move(paths));
  // The plan holds "a/./b.html" and is asked for "a/b.html": paths match by the place they name,
  // while the result keeps the text as planned.
  const output::OutputPath *found = lookup_planned_output(plan, "a/b.html");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->text(), "a/./b.html");
  EXPECT_EQ(lookup_planned_output(plan, "a/bb.html"), nullptr);
}

TEST(RenderLookups, Direction) {
  const std::map<bcp47::Locale, config::TextDirection> locales{
      {locale("en"), config::TextDirection::ltr}, {locale("ar"), config::TextDirection::rtl}};
  EXPECT_EQ(direction_text(lookup_locale_direction(locales, locale("ar"))), "rtl");
  EXPECT_EQ(direction_text(lookup_locale_direction(locales, locale("en"))), "ltr");
  // A locale outside the map gives no direction at all, not a default of ltr.
  EXPECT_EQ(lookup_locale_direction(locales, locale("de")), std::nullopt);
}

TEST(StaleOutput, QuickBuildsSkipOnlyStrictlyNewerOutputs) {
  const files::testing::TempTree tree;
  const std::filesystem::path dir = tree.root();
  std::filesystem::create_directories(dir / "a");
  std::ofstream(dir / "a" / "index.html") << "old";
  // The first entry is the access time, the second the modification time; is_stale reads only the
  // second.
  const timespec times[2] = {{100, 500}, {100, 500}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "a" / "index.html").c_str(), times, 0), 0);
  // The file's time is 100 s and 500 ns. A source at 99 s and 999999999 ns is still older, because
  // seconds are compared before nanoseconds. In the last row the trailing slash must be gone
  // before the lookup: a regular file looked up with one is an error, which would count as stale.
  struct Case {
    files::FileTime source;
    std::string output;
    bool quick;
    bool stale;
  } cases[] = {
      {{100, 500}, "a/index.html", true, true},  // same time: rendered
      {{100, 499}, "a/index.html", true, false}, // output one nanosecond newer
      {{99, 999999999}, "a/index.html", true, false},
      {{100, 501}, "a/index.html", true, true},
      {{0, 0}, "missing.html", true, true},
      {{0, 0}, "a/index.html", false, true},       // a full build renders everything
      {{100, 499}, "a/./index.html", true, false}, // the same file, written otherwise
      {{100, 499}, "a//index.html/", true, false},
  };
  for (const Case &c : cases) {
    const StaleOutputCheck check(dir, c.quick);
    auto stale = check.is_stale(c.source, path(c.output));
    ASSERT_TRUE(stale.has_value());
    EXPECT_EQ(*stale, c.stale) << c.source.seconds << "." << c.source.nanoseconds << " "
                               << c.output;
  }
  // Before the first build there is no output folder: everything is stale.
  const StaleOutputCheck first(dir / "public", true);
  EXPECT_EQ(first.is_stale({0, 0}, path("a/index.html")), true);
}

TEST(TaskLabel, NamesTheTaskItsLocaleAndItsOutput) {
  const files::PageId listing(*files::make_logical_path("blog/index"));
  // Without a page number the label takes the plain form, even for a page that is a listing
  // elsewhere.
  EXPECT_EQ(page_task_label(listing, locale("en"), path("blog/index.html"), std::nullopt),
            "page blog/index (en) to blog/index.html");
  EXPECT_EQ(page_task_label(listing, locale("en"), path("blog/page/3/index.html"), 3),
            "pagination page 3 of listing blog/index (en) to blog/page/3/index.html");
  EXPECT_EQ(taxonomy_task_label("tags", locale("pt-BR"), path("pt-BR/tags/index.html")),
            "taxonomy tags (pt-BR) to pt-BR/tags/index.html");
  EXPECT_EQ(series_task_label(locale("fr"), path("fr/series/index.html")),
            "Series (fr) to fr/series/index.html");
}

TEST(TemplateCheck, KitNamesAndMissingTemplatesFailOncePerName) {
  vexa::Vexa engine = vexa::create_engine();
  // "kit/page.html" is registered on purpose, so its failure below comes from the rule on kit
  // names and not from a lookup that finds nothing. The templates are empty since only their names
  // matter here.
  for (const char *name : {"page.html", "kit/page.html"}) {
    vexa::add_template(engine, *vexa::compile_template(name, "", std::nullopt, engine.delimiters));
  }
  const diagnostics::DiagnosticSource source{"template = \"x\"\n", "a.page", "TOML"};
  TemplateCheck check(engine);
  const auto name = [](const char *text) {
    return files::TemplateName(*files::make_logical_path(text));
  };
  EXPECT_TRUE(check.check(name("page.html"), source, {12, 3}).has_value());
  // One name is refused for its namespace, the other because the engine does not know it; both
  // give the same message, help and code.
  for (const char *missing : {"kit/page.html", "other.html"}) {
    auto failed = check.check(name(missing), source, {12, 3});
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().message(), "template " + std::string(missing) + " was not found");
    EXPECT_EQ(failed.error().help(),
              "add " + std::string(missing) + " under templates/, or correct this reference");
    EXPECT_EQ(failed.error().code(), "zarvo::template::not_found");
  }
  // A name already checked is not checked again.
  EXPECT_TRUE(check.check(name("other.html"), source, {0, 1}).has_value());
}

} // namespace
} // namespace zarvo::render_site
