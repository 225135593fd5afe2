/*
 * Tests both halves of content loading. The fixture passes texts straight to load_content_file and
 * compares one string per file, either the value as JSON with the Markdown source's name or the
 * rendered report. The last test puts real files, links and a FIFO in a temporary tree and holds
 * read_declared_content_file against the separate check and read that it must agree with.
 */
#include "src/site/page_content/declared_content.h"

#include "src/diagnostics/report.h"
#include "src/errors/site_error.h"
#include "src/files/read_text.h"
#include "src/files/testing/test_tree.h"

#include "lib/json/writer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace zarvo::site::page_content {
namespace {

using files::testing::TempTree;

// Lets a whole value be compared as one string; the expected texts rely on object keys coming out
// sorted, as {"b":…,"a":…} is written with a first.
std::string compact_json(const structured::StructuredValue &value) {
  std::string out;
  json::Writer(out).value(value);
  return out;
}

class DeclaredContentFile : public ::testing::Test {
protected:
  // The value as JSON, " | md:" and the Markdown source's name when there
  // is one, or the failure as reported.
  std::string load(const std::filesystem::path &relative, std::string_view text) {
    // The file is written, but the loader is handed `text` directly; the path serves to choose the
    // reader and to name the file in results.
    const std::filesystem::path path = tree_.file(relative, text);
    auto content = load_content_file(path, std::string(text), tree_.root());
    if (!content) {
      errors::SiteError error(std::move(content.error()));
      return diagnostics::render_report(error, false);
    }
    std::string out = compact_json(content->value);
    if (content->markdown) {
      // The source keeps the whole text, marker lines included, even when the value already holds
      // the segments.
      EXPECT_EQ(content->markdown->text, text);
      out += " | md:" + content->markdown->source_name.string();
    }
    return out;
  }

  TempTree tree_;
};

// The extension must match exactly and must be one: notes.JSON and the bare name .json both fall
// through to text, so {} comes back as a string and not as an object.
TEST_F(DeclaredContentFile, ReadsByExtension) {
  const struct {
    const char *file;
    std::string_view text;
    const char *expected;
  } cases[] = {
      {"content/en/data.json", R"({"b": [1, -2], "a": 0.5})", R"({"a":0.5,"b":[1,-2]})"},
      {"content/en/data.toml", "b = 1\na = \"x\"\n", R"({"a":"x","b":1})"},
      {"content/en/notes.JSON", "{}", R"("{}")"},
      {"content/en/.json", "{}", R"("{}")"},
      {"content/en/notes.txt", "a\r\nb\r\n", R"("a\r\nb\r\n")"},
      // A Markdown file's text becomes its value when it is prepared; until
      // then the value tells only whether it has segments.
      {"content/en/empty.md", "", R"("" | md:content/en/empty.md)"},
      {"content/en/body.md", "# Title\n", R"("" | md:content/en/body.md)"},
      {"content/en/parts.md", "<!-- segment: intro -->\nHi\n",
       R"({"intro":"Hi"} | md:content/en/parts.md)"},
      {"content/en/parts.txt", "<!-- segment: intro -->\nHi\n", R"({"intro":"Hi"})"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(load(c.file, c.text), c.expected) << c.file;
  }
}

TEST_F(DeclaredContentFile, InvalidContentPointsIntoTheFile) {
  // The text "a = " is four bytes long, so the missing value is at offset 4, reported as column 5.
  EXPECT_EQ(load("content/en/data.toml", "a = \n"), "invalid TOML content in content/en/data.toml\n"
                                                    "  code: zarvo::content::invalid\n"
                                                    "  --> content/en/data.toml:1:5\n"
                                                    "  |\n"
                                                    "1 | a = \n"
                                                    "  |     ^ expected a value\n"
                                                    "  |");
  // A marker below the first line does not start segmentation: Markdown gives the empty string and
  // plain text comes back whole, marker included.
  EXPECT_EQ(load("content/en/notes.md", "x\n<!-- segment: a -->\n"),
            R"("" | md:content/en/notes.md)");
  EXPECT_EQ(load("content/en/notes.txt", "x\n<!-- segment: a -->\n"),
            R"("x\n<!-- segment: a -->\n")");
  EXPECT_EQ(load("content/en/notes.md", "<!-- segment: a -->\nx\n<!-- segment: x-y -->\n"),
            "invalid segmented text content in content/en/notes.md\n"
            "  code: zarvo::content::invalid\n"
            "  --> content/en/notes.md:3:1\n"
            "  |\n"
            "3 | <!-- segment: x-y -->\n"
            "  | ^^^^^^^^^^^^^^^^^^^^^ segment identifier x-y is not a valid dotted TOML key\n"
            "  |");
}

// One opening of the file must tell what the check and the read, each
// asking the file system for itself, told.
TEST(DeclaredContentRead, AgreesWithTheCheckThenTheRead) {
  TempTree tree;
  tree.file("a.md", "# A\n");
  tree.file("empty.md");
  // The first byte of a two-byte UTF-8 sequence without its second, so the file passes the check
  // and fails as a read.
  tree.file("bad.md", "\xc3");
  // Longer than 65536 bytes, so a reader that stopped after one 64 KiB block would return too
  // little.
  tree.file("big.md", std::string(70000, 'x'));
  tree.folder("folder");
  tree.link("link.md", "a.md");
  tree.link("dangling.md", "missing.md");
  // A plain blocking open of a FIFO for reading waits for a writer, and none ever comes here, so
  // an open that waits would hang the test.
  ASSERT_EQ(::mkfifo((tree / "fifo.md").c_str(), 0600), 0);
  using Stage = ContentFileFailure::Stage;
  for (const char *name : {"a.md", "empty.md", "bad.md", "big.md", "folder", "link.md",
                           "dangling.md", "missing.md", "fifo.md"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path path = tree / name;
    // A fresh cache for each name keeps one case from answering for the next.
    files::SourceFolderCache folders;
    auto read = read_declared_content_file(path, folders);
    // The reference result, asked in the order that decides the stage: a failed check means
    // access, and only a path that passes it can fail as a read.
    auto time = files::check_declared_content_file(path);
    if (!time) {
      ASSERT_FALSE(read);
      EXPECT_EQ(read.error().stage, Stage::access);
      EXPECT_EQ(read.error().error, time.error());
      continue;
    }
    auto text = files::read_utf8_file(path);
    if (!text) {
      ASSERT_FALSE(read);
      EXPECT_EQ(read.error().stage, Stage::read);
      EXPECT_EQ(read.error().error, text.error());
      continue;
    }
    ASSERT_TRUE(read);
    EXPECT_EQ(read->modified, *time);
    EXPECT_EQ(read->text, *text);
  }
}

} // namespace
} // namespace zarvo::site::page_content
