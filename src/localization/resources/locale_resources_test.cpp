/*
 * Runs the loader on small folder trees built in a temporary directory and compares the files,
 * declarations, times and error messages it gives. The fixture loads the folder anew at each call,
 * so a test can change the tree between two checks. Several tests place two faults at once, or
 * remove one before adding the next, because the order of the checks decides which message comes
 * out.
 */
#include "src/localization/resources/locale_resources.h"

#include "src/errors/site_error.h"
#include "src/files/testing/test_tree.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace zarvo::localization {
namespace {

using files::testing::TempTree;
using std::filesystem::path;

const bcp47::Locale english{"en", std::nullopt, std::nullopt, {}};

class LocaleResourcesTest : public ::testing::Test {
protected:
  path folder() const { return tree_ / "locales/en"; }

  std::expected<LocaleResources, errors::LocalizationError> load() const {
    return load_locale_resources(folder(), english, tree_.root());
  }

  // The failure's message with the temporary root written as $ROOT.
  std::string failure() const {
    auto loaded = load();
    if (loaded) {
      return "loaded";
    }
    std::string message = errors::SiteError(std::move(loaded.error())).message();
    const std::string root = tree_.root().native();
    // A message can hold the root more than once, as the one about colliding names does with its
    // two paths, so the search repeats until none is left.
    for (std::size_t at; (at = message.find(root)) != std::string::npos;) {
      message.replace(at, root.size(), "$ROOT");
    }
    return message;
  }

  std::vector<std::string> file_paths() const {
    std::vector<std::string> paths;
    const auto loaded = load();
    EXPECT_TRUE(loaded.has_value()) << failure();
    // After a failed load the expectation above has already recorded the error; the empty vector
    // then keeps `loaded` from being dereferenced without a value.
    for (const LocaleFile &file : loaded ? loaded->files : std::vector<LocaleFile>{}) {
      paths.push_back(file.path.native());
    }
    return paths;
  }

  TempTree tree_;
};

TEST_F(LocaleResourcesTest, AnAbsentOrEmptyFolderHasNothing) {
  // The first pass finds no folder at all. The last line of the loop creates it, so the second
  // pass finds an empty one, and both must give the same result.
  for (int i = 0; i < 2; ++i) {
    const auto loaded = load();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_TRUE(loaded->files.empty());
    EXPECT_FALSE(loaded->newest_modified.has_value());
    EXPECT_TRUE(loaded->declarations.empty());
    tree_.folder("locales/en");
  }
}

TEST_F(LocaleResourcesTest, FilesLoadInWalkOrderWithTheirDeclarations) {
  // The files are made out of order, so the sorted lists expected below cannot come from the order
  // of creation.
  tree_.file("locales/en/d.ftl", "d = D\n");
  tree_.file("locales/en/b/c.ftl", "-brand = Zarvo\nc = { -brand }\n");
  tree_.file("locales/en/a.ftl", "a = A\n");
  tree_.file("locales/en/x.y.ftl");
  tree_.file("locales/en/..ftl");
  // The pipe has no .ftl extension, yet it must not fail the load: only regular files are held to
  // that rule.
  ASSERT_EQ(::mkfifo((folder() / "pipe").c_str(), 0600), 0);
  EXPECT_EQ(file_paths(),
            (std::vector<std::string>{"locales/en/..ftl", "locales/en/a.ftl", "locales/en/b/c.ftl",
                                      "locales/en/d.ftl", "locales/en/x.y.ftl"}));
  const auto loaded = load();
  std::vector<std::string> names;
  // The map runs by name, not by file, and the term -brand appears in it as brand.
  for (const auto &[name, origin] : loaded->declarations) {
    names.push_back(name + "@" + origin.path->native());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"a@locales/en/a.ftl", "brand@locales/en/b/c.ftl",
                                             "c@locales/en/b/c.ftl", "d@locales/en/d.ftl"}));
  const MessageOrigin &c = loaded->declarations.at("c");
  // The first line, "-brand = Zarvo" with its line break, takes 15 bytes, so c starts at offset
  // 15.
  EXPECT_EQ(c.span.offset, 15u);
  // Comparing shared pointers compares addresses, so equal text in a second string would fail
  // here. files[2] is b/c.ftl in walk order.
  EXPECT_EQ(c.text, loaded->files[2].text) << "the text is shared, not copied";
  EXPECT_EQ(c.resource, loaded->files[2].resource);
}

TEST_F(LocaleResourcesTest, NewestModificationTimeOfAllFiles) {
  const auto stamp = [](const path &file, std::int64_t seconds, long nanos) {
    // utimensat takes the access time first and the modification time second; both get the same
    // value.
    const timespec times[2] = {{seconds, nanos}, {seconds, nanos}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  };
  // The first and third files differ only in nanoseconds, 5 against 7, so comparing whole seconds
  // would not be enough. The older file between them must not lower the result.
  stamp(tree_.file("locales/en/a.ftl", "a = A\n"), 2000, 5);
  stamp(tree_.file("locales/en/b.ftl", "b = B\n"), 1000, 0);
  stamp(tree_.file("locales/en/c.ftl", "c = C\n"), 2000, 7);
  EXPECT_EQ(load()->newest_modified, (files::FileTime{2000, 7}));
}

TEST_F(LocaleResourcesTest, LinksAndWrongFilesAreRefusedBeforeAnyFileIsRead) {
  // This file sorts before the folder z and does not parse. If files were read during the walk,
  // its syntax error would replace the messages expected below.
  tree_.file("locales/en/a.ftl", "broken = {\n");
  const std::vector<std::pair<std::string, std::string>> bad_names = {
      {".DS_Store", ""}, {"notes.txt", ""}, {"x.FTL", ""}, {"x.ftl.bak", ""}, {"ftl", ""}};
  for (const auto &[name, unused] : bad_names) {
    const path file = tree_.file("locales/en/z/" + name);
    EXPECT_EQ(failure(),
              "localization file $ROOT/locales/en/z/" + name + " must use the .ftl extension");
    // Each bad file is removed again so that the next name is the only one to be refused.
    std::filesystem::remove(file);
  }
  tree_.link("locales/en/z/linked.ftl", "../a.ftl");
  EXPECT_EQ(failure(), "localization path $ROOT/locales/en/z/linked.ftl is a symbolic link");
  std::filesystem::remove(tree_ / "locales/en/z/linked.ftl");
  // This link points back to the folder above it, so a walk that followed it would go round in
  // circles.
  tree_.link("locales/en/z/folder", "..");
  EXPECT_EQ(failure(), "localization path $ROOT/locales/en/z/folder is a symbolic link");
}

TEST_F(LocaleResourcesTest, TheFolderItself) {
  tree_.folder("real");
  tree_.link("locales/en", "../real");
  EXPECT_EQ(failure(), "localization path $ROOT/locales/en is a symbolic link");
  std::filesystem::remove(folder());
  tree_.file("locales/en", "not a folder");
  EXPECT_EQ(failure(), "localization path $ROOT/locales/en is not a directory");
}

TEST_F(LocaleResourcesTest, NamesThatDifferOnlyByNormalization) {
  // The first name writes the accented letter as one code point, bytes C3 A9; the second writes a
  // plain e, byte 65, followed by a combining accent.
  tree_.file("locales/en/caf\u00e9.ftl");
  tree_.file("locales/en/cafe\u0301.ftl");
  // NFD sorts before NFC by its bytes, so it is met first.
  EXPECT_EQ(failure(), "paths $ROOT/locales/en/cafe\u0301.ftl and $ROOT/locales/en/caf\u00e9.ftl "
                       "differ only by Unicode normalization");
}

TEST_F(LocaleResourcesTest, UnreadableAndInvalidFiles) {
  // The byte FF never occurs in UTF-8, so the file fails at reading and does not reach the parser.
  // The second case is valid UTF-8 and fails in the parser, whose message shows the path relative
  // to the site root.
  tree_.file("locales/en/a.ftl", "a = \xFF\n");
  EXPECT_EQ(failure(), "could not read localization file $ROOT/locales/en/a.ftl");
  tree_.file("locales/en/a.ftl", "a = {\n");
  EXPECT_EQ(failure(), "invalid Fluent resource locales/en/a.ftl: Expected an inline expression");
}

TEST_F(LocaleResourcesTest, ANameDeclaredTwiceFailsAtTheSecondDeclaration) {
  tree_.file("locales/en/a.ftl", "hello = Hi\n");
  tree_.file("locales/en/b/c.ftl", "x = 1\n-hello = Ho\n");
  auto loaded = load();
  ASSERT_FALSE(loaded.has_value());
  // std::get throws when the failure is of another kind, which also fails the test. The reference
  // stays good while `loaded` lives.
  const auto &record =
      *std::get<std::unique_ptr<errors::DuplicateDiagnostic>>(loaded.error().failure);
  EXPECT_EQ(record.id, "-hello");
  EXPECT_EQ(record.source_code.name, "locales/en/b/c.ftl");
  EXPECT_EQ(record.source_code.language, "Fluent");
  // "x = 1" and its line break take 6 bytes, and the identifier -hello is 6 long with its dash.
  // The span of the first declaration is 0 and 5, for hello.
  EXPECT_EQ(record.span, (diagnostics::Span{6, 6}));
  ASSERT_EQ(record.first.size(), 1u);
  EXPECT_EQ(record.first[0].source_code.name, "locales/en/a.ftl");
  EXPECT_EQ(record.first[0].source_code.text, "hello = Hi\n");
  EXPECT_EQ(record.first[0].source_code.language, std::nullopt);
  EXPECT_EQ(record.first[0].span, (diagnostics::Span{0, 5}));
  EXPECT_EQ(failure(), "message -hello is declared more than once for locale en");

  // With the second file gone, both declarations stand in one file, which must be refused just as
  // two files are.
  std::filesystem::remove_all(tree_ / "locales/en/b");
  tree_.file("locales/en/a.ftl", "hello = Hi\nhello = Again\n");
  EXPECT_EQ(failure(), "message hello is declared more than once for locale en");
}

} // namespace
} // namespace zarvo::localization
