/*
 * Checks load_data_tree and load_site_data against files written into temporary folders. The
 * fixture's load() reduces a result to one string, compact JSON on success and the error message
 * on failure, so a single comparison covers both outcomes. Tests that look at the modification
 * time, the rendered report or a tree of their own call the loaders directly. GoogleTest builds
 * the fixture anew for each test, so files written by one test do not show up in the next.
 */
#include "src/data/data_tree.h"
#include "src/data/site_data.h"

#include "src/diagnostics/report.h"
#include "src/errors/testing/outcome.h"
#include "src/files/testing/test_tree.h"

#include "lib/json/writer.h"

#include <gtest/gtest.h>

namespace zarvo::data {
namespace {

using files::testing::TempTree;

class DataTreeLoad : public ::testing::Test {
protected:
  // The tree as compact JSON, or the failure's message with $T for the
  // temporary root.
  std::string load(const std::set<std::string> &leave_out = {}) {
    // The same root is passed as the site root and later replaced by $T, which keeps the expected
    // messages independent of where the temporary folder lies.
    auto tree = load_data_tree(tree_ / "data", leave_out, tree_.root());
    if (!tree) {
      return errors::testing::with_root_as_t(tree.error().message(), tree_.root());
    }
    std::string out;
    json::Writer(out).value(tree->value);
    return out;
  }

  TempTree tree_;
};

TEST_F(DataTreeLoad, FoldersAndStemsBecomeKeys) {
  // Nothing has been written below data/ at this point, so this is the case of the missing folder.
  EXPECT_EQ(load(), "{}");
  tree_.file("data/site.toml", "a = 1\n");
  tree_.file("data/nav/main.json", "[1, 2]");
  tree_.file("data/a/b.toml", "x = \"y\"\n");
  // An empty folder adds no key, and its name is not refused either, although a name with hyphens
  // fails the load once it has to become a key.
  tree_.folder("data/not-an-identifier");
  // The keys come out sorted as a, nav, site, while the files were written in the order site, nav,
  // a.
  EXPECT_EQ(load(), R"({"a":{"b":{"x":"y"}},"nav":{"main":[1,2]},"site":{"a":1}})");
}

TEST_F(DataTreeLoad, KeepsTheNewestModificationTime) {
  auto empty = load_data_tree(tree_ / "data", {}, tree_.root());
  ASSERT_TRUE(empty);
  // No time at all, rather than some very old one, stands for a tree without files.
  EXPECT_EQ(empty->newest_modified, std::nullopt);
  const auto older = tree_.file("data/a.toml");
  const auto newer = tree_.file("data/b.toml");
  // The two files are written moments apart and could carry the same time, so a.toml is set back
  // by one hour to make b.toml clearly the newest.
  std::filesystem::last_write_time(older, std::filesystem::file_time_type::clock::now() -
                                              std::chrono::hours(1));
  auto tree = load_data_tree(tree_ / "data", {}, tree_.root());
  ASSERT_TRUE(tree);
  EXPECT_EQ(tree->newest_modified, *files::file_modified_time(newer));
}

TEST_F(DataTreeLoad, LocaleFoldersAreLeftOutOfTheSharedTree) {
  tree_.file("data/en/x.toml", "a = 1\n");
  // Names to leave out are compared with the whole entry name: "en" matches the folder en but not
  // the file en.toml, whose key en therefore stays in the shared tree.
  tree_.file("data/en.toml", "b = 2\n");
  // A file without an extension would normally fail the load, so this also shows that left-out
  // names are passed over before the extension is checked, and that they need not be folders.
  tree_.file("data/de", "not data");
  EXPECT_EQ(load({"en", "de"}), R"({"en":{"b":2}})");
  // Here data/en is the root itself. The left-out names apply to entries below the root, so its
  // own name does not empty the tree.
  auto locale = load_data_tree(tree_ / "data/en", {"en"}, tree_.root());
  ASSERT_TRUE(locale);
  std::string out;
  json::Writer(out).value(locale->value);
  EXPECT_EQ(out, R"({"x":{"a":1}})");
}

TEST_F(DataTreeLoad, RefusesEntriesThatCannotBeKeys) {
  // The stem of a.b.toml is a.b, whose dot would read as two steps of a dotted name; my-data holds
  // a hyphen and 2024 starts with a digit. The extension is compared with its case, and
  // std::filesystem sees no extension in a name that is only .toml. The byte FF cannot occur in
  // UTF-8 and is displayed as U+FFFD.
  const struct {
    const char *file;
    const char *expected;
  } cases[] = {
      {"data/a.b.toml", "data path $T/data/a.b.toml contains a key that cannot be used with "
                        "data.* in templates"},
      {"data/my-data.json", "data path $T/data/my-data.json contains a key that cannot be used "
                            "with data.* in templates"},
      {"data/2024/x.toml", "data path $T/data/2024/x.toml contains a key that cannot be used "
                           "with data.* in templates"},
      {"data/README.md", "data file $T/data/README.md must use a .json or .toml extension"},
      {"data/x.TOML", "data file $T/data/x.TOML must use a .json or .toml extension"},
      {"data/.toml", "data file $T/data/.toml must use a .json or .toml extension"},
      {"data/bad\xFF.toml", "data path $T/data/bad\uFFFD.toml must use UTF-8 path components"},
  };
  for (const auto &c : cases) {
    // Each case gets a tree of its own: the first failure ends a load, so a file left from an
    // earlier case could be reported in place of the one under test.
    TempTree tree;
    tree.file(c.file);
    auto loaded = load_data_tree(tree / "data", {}, tree.root());
    ASSERT_FALSE(loaded) << c.file;
    EXPECT_EQ(errors::testing::with_root_as_t(loaded.error().message(), tree.root()), c.expected);
  }
}

TEST_F(DataTreeLoad, KeyCollisionsNameBothFiles) {
  tree_.file("data/a.json", "{}");
  tree_.file("data/a.toml");
  EXPECT_EQ(load(), "data paths $T/data/a.json and $T/data/a.toml produce the same template key");

  // Here the key a is already taken by a folder. The message does not name the folder but a file
  // below it, data/a/b.toml, and not the deeper data/a/c/d.toml.
  TempTree nested;
  nested.file("data/a/c/d.toml");
  nested.file("data/a/b.toml");
  nested.file("data/a.toml");
  auto loaded = load_data_tree(nested / "data", {}, nested.root());
  ASSERT_FALSE(loaded);
  EXPECT_EQ(errors::testing::with_root_as_t(loaded.error().message(), nested.root()),
            "data paths $T/data/a/b.toml and $T/data/a.toml produce the same template key");
}

TEST_F(DataTreeLoad, ParsingComesBeforeTheCollision) {
  tree_.file("data/a.json", "{}");
  // This file has two faults: its stem collides with a.json and its TOML lacks a value. The report
  // shows the second, so a file is parsed before its key is entered.
  tree_.file("data/a.toml", "x = \n");
  auto loaded = load_data_tree(tree_ / "data", {}, tree_.root());
  ASSERT_FALSE(loaded);
  // "x = " fills columns 1 to 4, so the missing value is reported at column 5, and the caret
  // stands one place after the last character.
  EXPECT_EQ(diagnostics::render_report(loaded.error(), false), "invalid TOML data in data/a.toml\n"
                                                               "  code: zarvo::data::invalid\n"
                                                               "  --> data/a.toml:1:5\n"
                                                               "  |\n"
                                                               "1 | x = \n"
                                                               "  |     ^ expected a value\n"
                                                               "  |");
}

TEST_F(DataTreeLoad, FileSystemFailures) {
  // A lone FF byte is not valid UTF-8. The load reports it as a read failure with a system cause,
  // not as invalid TOML; 84 is the Linux number of that error.
  tree_.file("data/bad.toml", "\xFF");
  auto unreadable = load_data_tree(tree_ / "data", {}, tree_.root());
  ASSERT_FALSE(unreadable);
  EXPECT_EQ(errors::testing::with_root_as_t(diagnostics::render_report(unreadable.error(), false),
                                            tree_.root()),
            "could not read data file $T/data/bad.toml\n"
            "  caused by: Invalid or incomplete multibyte or wide character (os error 84)");

  TempTree links;
  links.file("elsewhere/a.toml");
  // The link target is relative to the folder holding the link, so it leads from data/ to
  // elsewhere/a.toml, a file that exists.
  links.link("data/a.toml", "../elsewhere/a.toml");
  auto linked = load_data_tree(links / "data", {}, links.root());
  ASSERT_FALSE(linked);
  EXPECT_EQ(errors::testing::with_root_as_t(linked.error().message(), links.root()),
            "data path $T/data/a.toml is a symbolic link");
  // The root is a link to a plain file. It is reported as a link and not as "not a directory", so
  // the link check comes first and does not look at the target.
  auto linked_root = load_data_tree(links / "data/a.toml", {}, links.root());
  EXPECT_EQ(errors::testing::with_root_as_t(linked_root.error().message(), links.root()),
            "data path $T/data/a.toml is a symbolic link");
  auto file_root = load_data_tree(links / "elsewhere/a.toml", {}, links.root());
  EXPECT_EQ(errors::testing::with_root_as_t(file_root.error().message(), links.root()),
            "data path $T/elsewhere/a.toml is not a directory");
}

TEST_F(DataTreeLoad, OneTreePerConfiguredLocale) {
  config::I18nConfig i18n;
  i18n.default_locale = *bcp47::parse("en");
  i18n.locales.emplace(*bcp47::parse("en"), config::TextDirection::ltr);
  // The hyphen makes pt-BR unusable as a key, so the shared load succeeds only because the locale
  // folders are left out of it.
  i18n.locales.emplace(*bcp47::parse("pt-BR"), config::TextDirection::ltr);
  tree_.file("data/site.toml", "a = 1\n");
  tree_.file("data/pt-BR/site.toml", "a = 2\n");
  auto data = load_site_data(tree_ / "data", i18n, tree_.root());
  ASSERT_TRUE(data);
  EXPECT_EQ(*data->shared.value.find("site")->find("a"), json::Value(1));
  EXPECT_EQ(data->shared.value.find("pt-BR"), nullptr);
  const DataTree &portuguese = data->locales.at(*bcp47::parse("pt-BR"));
  EXPECT_EQ(*portuguese.value.find("site")->find("a"), json::Value(2));
  // There is no data/en folder, yet the locale has its entry, holding an empty object.
  EXPECT_TRUE(data->locales.at(*bcp47::parse("en")).value.as_object().empty());
}

} // namespace
} // namespace zarvo::data
