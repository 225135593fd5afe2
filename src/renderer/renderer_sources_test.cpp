/*
 * Runs load_renderer_sources on a temporary folder tree and compares the result, or the failure
 * message, mostly as one string. raw_map builds the entries by hand with fixed spans, so no page
 * is parsed, and the number after `@` in an expected failure tells which value was blamed. The
 * fixture writes the common files; tests that need more add them before they load.
 * check_renderer_source_path is tested through this route, not called directly.
 */
#include "src/renderer/renderer_sources.h"

#include "src/errors/testing/outcome.h"
#include "src/files/testing/test_tree.h"

#include <gtest/gtest.h>

namespace zarvo::renderer {
namespace {

using files::testing::TempTree;

// Where each declared text of a test entry is said to stand in the page.
constexpr toml::Span name_span{1, 2};
// The distinct starts are what counts: `@1` means the name, `@10` the file, `@20` the root, `@30`
// the entry, and `@0` the empty span of a shape failure. The last two spans lie past the 12
// characters of the page text.
constexpr toml::Span file_span{10, 11};
constexpr toml::Span root_span{20, 21};
constexpr toml::Span entry_span{30, 31};

// A null pointer stands for a key the page does not declare: `{"a", nullptr, "root", "x"}` is a
// bundle, and `{"a"}` declares nothing but its name.
struct Entry {
  const char *name;
  const char *file = nullptr;
  const char *root = nullptr;
  const char *entry = nullptr;
};

// Null has to be caught first, since a std::string must not be built from a null pointer.
std::optional<config::Spanned<std::string>> declared(const char *text, toml::Span span) {
  if (text == nullptr) {
    return std::nullopt;
  }
  return config::Spanned<std::string>{text, span};
}

// Keeps the order given, so a test lists its entries in byte order, as the real table delivers
// them: `B` before `a`.
RawRendererSourceMap raw_map(std::vector<Entry> entries) {
  RawRendererSourceMap map;
  for (const Entry &e : entries) {
    map.push_back({{e.name, name_span},
                   {declared(e.file, file_span), declared(e.root, root_span),
                    declared(e.entry, entry_span)}});
  }
  return map;
}

class RendererSources : public ::testing::Test {
protected:
  // The page lies two folders below `content`, so `../..` reaches the content folder and a third
  // `..` leaves it.
  RendererSources() {
    tree_.file("content/en/guide/page.page", "title = \"x\"\n");
    tree_.file("content/en/guide/diagram.svg", "<svg/>");
    tree_.file("content/fr/shared.svg", "<svg/>");
    // Stands just outside `content`, so that the escape case names a file that exists and cannot
    // fail merely because it is missing.
    tree_.file("zarvo.toml");
  }

  std::expected<RendererSourceMap, errors::SiteError> load(std::vector<Entry> entries) const {
    // RendererSourcePage holds references to both paths, so they are locals that live until the
    // call returns.
    const std::filesystem::path page = tree_ / "content/en/guide/page.page";
    const std::filesystem::path shown = "content/en/guide/page.page";
    return load_renderer_sources(raw_map(std::move(entries)), tree_ / "content",
                                 {page, shown, "title = \"x\"\n"});
  }

  // The files of each source, below the tree, or the failure's message
  // with the offset of its label.
  std::string outcome(std::vector<Entry> entries) const {
    auto sources = load(std::move(entries));
    if (!sources) {
      // Takes the first label unasked, so a failure tested through here must carry at least one.
      // The tree's root is written as `$T`, which keeps the expected texts independent of where
      // the tree lies.
      const auto labels = sources.error().labels();
      return errors::testing::with_root_as_t(sources.error().message(), tree_.root()) + " @" +
             std::to_string(labels->front().span.offset);
    }
    std::string out;
    // Sources come in the map's name order, files in the order the source lists them; no sources
    // give an empty string.
    for (const auto &[name, source] : *sources) {
      out += name + ":";
      for (const auto &file : source.files) {
        out += " " + file.lexically_relative(tree_.root()).string();
      }
      out += ";";
    }
    return out;
  }

  // GoogleTest builds a new fixture for each test, so files that one test adds do not turn up in
  // another.
  TempTree tree_;
};

// `./x/../diagram.svg` succeeds although the tree has no folder `x`, which shows that paths are
// resolved as text. `.` passes the path check as the page's folder and fails only on its type.
TEST_F(RendererSources, ResolvesFilesInsideTheContentFolder) {
  const struct {
    std::vector<Entry> entries;
    const char *expected;
  } cases[] = {
      {{}, ""},
      {{{"B", "diagram.svg"}, {"a", "../../fr/shared.svg"}},
       "B: content/en/guide/diagram.svg;a: content/fr/shared.svg;"},
      {{{"a", "./x/../diagram.svg"}}, "a: content/en/guide/diagram.svg;"},
      {{{"a", "../../../zarvo.toml"}},
       "invalid page content/en/guide/page.page: renderer source ../../../zarvo.toml escapes the "
       "content directory @10"},
      {{{"a", "/tmp/x"}},
       "invalid page content/en/guide/page.page: renderer source /tmp/x must be relative to its "
       "page file @10"},
      {{{"a", "x\\y.svg"}},
       "invalid page content/en/guide/page.page: renderer source x\\y.svg must use UTF-8 path "
       "components without backslashes @10"},
      {{{"a", "missing.svg"}},
       "invalid page content/en/guide/page.page: could not access renderer source missing.svg: "
       "No such file or directory (os error 2) @10"},
      {{{"a", "."}},
       "invalid page content/en/guide/page.page: renderer source . must be a regular "
       "non-symbolic-link file @10"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(outcome(c.entries), c.expected);
  }
}

// `my-source` also has an absolute path, so blaming the name proves the order of the checks; `9a`
// names an existing file, so the name alone can fail.
TEST_F(RendererSources, NameAndShapeComeFirst) {
  const struct {
    std::vector<Entry> entries;
    const char *expected;
  } cases[] = {
      {{{"my-source", "/tmp/x"}},
       "invalid page content/en/guide/page.page: renderer source name my-source must be a simple "
       "identifier @1"},
      {{{"9a", "diagram.svg"}},
       "invalid page content/en/guide/page.page: renderer source name 9a must be a simple "
       "identifier @1"},
      // The shape failure points at the start of the page file, not at the entry.
      {{{"a", "diagram.svg", nullptr, "x"}},
       "invalid page content/en/guide/page.page: renderer source a must declare either file = "
       "\"...\" or both root = \"...\" and entry = \"...\" @0"},
      {{{"a", nullptr, "."}},
       "invalid page content/en/guide/page.page: renderer source a must declare either file = "
       "\"...\" or both root = \"...\" and entry = \"...\" @0"},
      {{{"a"}},
       "invalid page content/en/guide/page.page: renderer source a must declare either file = "
       "\"...\" or both root = \"...\" and entry = \"...\" @0"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(outcome(c.entries), c.expected);
  }
  // outcome prints only the offset, so the zero length of the span is checked on the error itself.
  const auto shapeless = load({{"a"}});
  ASSERT_FALSE(shapeless);
  EXPECT_EQ(shapeless.error().labels()->front().span.length, 0U);
}

TEST_F(RendererSources, BundlesListEveryFileInWalkOrder) {
  tree_.file("content/en/guide/root/a.txt");
  tree_.file("content/en/guide/root/b/c.txt");
  tree_.file("content/en/guide/root/b.txt");
  tree_.file("content/en/guide/root/.hidden");
  // A folder's files stand where the folder's own name sorts, so `b/c.txt` comes before `b.txt`.
  // Sorting whole paths as strings would turn the two round, because `.` (46) is below `/` (47).
  EXPECT_EQ(outcome({{"a", nullptr, "root", "b/c.txt"}}),
            "a: content/en/guide/root/.hidden content/en/guide/root/a.txt "
            "content/en/guide/root/b/c.txt content/en/guide/root/b.txt;");
  auto sources = load({{"a", nullptr, "root", "b/c.txt"}});
  // Stops the test here on a failure, since the lines below read the value.
  ASSERT_TRUE(sources);
  const RendererSource &bundle = sources->at("a");
  EXPECT_EQ(bundle.kind, RendererSourceKind::Bundle);
  EXPECT_EQ(bundle.entry, tree_ / "content/en/guide/root/b/c.txt");
  EXPECT_EQ(bundle.span.offset, root_span.start);
  // The page's own folder as the bundle holds the page file too.
  EXPECT_EQ(outcome({{"a", nullptr, ".", "page.page"}}).find("content/en/guide/page.page") !=
                std::string::npos,
            true);
}

TEST_F(RendererSources, BundleFailures) {
  tree_.file("content/en/guide/root/a.txt");
  // An entry that passes its own checks, so that the last case gets as far as the walk.
  tree_.file("content/en/guide/x");
  // Serves two cases: named as the root it is refused for its type, and lying inside the bundle
  // `.` it is found by the walk.
  tree_.link("content/en/guide/root-link", "root");
  // `../x` would land in `content/en`, still inside the content folder, yet it fails because an
  // entry is bounded by its bundle root.
  const struct {
    std::vector<Entry> entries;
    const char *expected;
  } cases[] = {
      {{{"a", nullptr, ".", "../x"}},
       "invalid page content/en/guide/page.page: renderer source ../x escapes the content "
       "directory @30"},
      {{{"a", nullptr, "root", "b.txt"}},
       "invalid page content/en/guide/page.page: could not access renderer source b.txt: No such "
       "file or directory (os error 2) @30"},
      {{{"a", nullptr, "root-link", "a.txt"}},
       "invalid page content/en/guide/page.page: renderer source bundle root root-link must be a "
       "non-symbolic-link directory @20"},
      {{{"a", nullptr, "nowhere", "a.txt"}},
       "invalid page content/en/guide/page.page: could not access renderer source bundle root "
       "nowhere: No such file or directory (os error 2) @20"},
      {{{"a", nullptr, ".", "x"}},
       "invalid page content/en/guide/page.page: renderer source bundle . contains symbolic link "
       "$T/content/en/guide/root-link @20"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(outcome(c.entries), c.expected);
  }
}

TEST_F(RendererSources, NoFileBelongsToTwoSources) {
  // Shares only its name with `guide/diagram.svg`; it is the file in which the nested bundles
  // below overlap. That comparison stops after 93 characters, at the end of the name `inner`, and
  // so leaves the path out.
  tree_.file("content/en/guide/root/diagram.svg");
  tree_.file("content/en/guide/x");
  // The two spellings differ, but resolving drops the `.` and both sources list the same path.
  EXPECT_EQ(outcome({{"a", "diagram.svg"}, {"b", "./diagram.svg"}}),
            "invalid page content/en/guide/page.page: renderer source b overlaps renderer source a "
            "at $T/content/en/guide/diagram.svg @10");
  // A bundle holding a file source's file: the later name is named first.
  EXPECT_EQ(outcome({{"a", nullptr, "..", "guide/diagram.svg"}, {"z", "diagram.svg"}}),
            "invalid page content/en/guide/page.page: renderer source z overlaps renderer source a "
            "at $T/content/en/guide/diagram.svg @10");
  // Nested bundles overlap in the files of the inner one.
  EXPECT_EQ(outcome({{"inner", nullptr, "root", "diagram.svg"}, {"outer", nullptr, ".", "x"}})
                .substr(0, 93),
            "invalid page content/en/guide/page.page: renderer source outer overlaps renderer "
            "source inner");
  // A failing check wins over an overlap of earlier sources.
  EXPECT_EQ(outcome({{"a", "diagram.svg"}, {"b", "diagram.svg"}, {"c", "/x"}}),
            "invalid page content/en/guide/page.page: renderer source /x must be relative to its "
            "page file @10");
}

} // namespace
} // namespace zarvo::renderer
