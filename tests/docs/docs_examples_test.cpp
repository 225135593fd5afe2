// The examples shown in docs/ are the files that the example tests build: a
// fenced block whose info string names a file ("```toml
// docs/examples/minimal/zarvo.toml") must be a run of whole lines of that
// file, and every block of a site's languages (TOML, templates, Markdown,
// Fluent) must name one.
#include "docs_reference.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace zarvo::docs {
namespace {

bool is_site_language(std::string_view language) {
  static const std::set<std::string_view> languages{"toml",     "html", "xml", "md",
                                                    "markdown", "ftl",  "vexa"};
  return languages.contains(language);
}

// Whole lines: the excerpt starts a line of the file and ends one.
bool contains_lines(std::string_view file, std::string_view excerpt) {
  for (std::size_t at = file.find(excerpt); at != std::string_view::npos;
       at = file.find(excerpt, at + 1)) {
    if (at == 0 || file[at - 1] == '\n') {
      return true;
    }
  }
  return false;
}

std::vector<std::filesystem::path> doc_pages() {
  std::vector<std::filesystem::path> pages{source_dir / "README.md", source_dir / "HACKING.md"};
  for (const auto &entry : std::filesystem::recursive_directory_iterator(source_dir / "docs")) {
    const std::string relative = entry.path().lexically_relative(source_dir / "docs").string();
    if (entry.is_regular_file() && entry.path().extension() == ".md" &&
        !relative.starts_with("examples/")) {
      pages.push_back(entry.path());
    }
  }
  return pages;
}

TEST(DocsExamples, EveryShownFileIsTheExampleFileItNames) {
  std::size_t quoted = 0;
  for (const std::filesystem::path &page : doc_pages()) {
    for (const FencedBlock &block : parse_fenced_blocks(read_file(page))) {
      const std::string where = page.filename().string() + ":" + std::to_string(block.line);
      if (block.file.empty()) {
        EXPECT_FALSE(is_site_language(block.language))
            << where << ": a " << block.language << " block must name the example file it shows";
        continue;
      }
      const std::filesystem::path file = source_dir / block.file;
      ASSERT_TRUE(std::filesystem::is_regular_file(file)) << where << ": no file " << block.file;
      EXPECT_TRUE(contains_lines(read_file(file), block.text))
          << where << ": the block differs from " << block.file << ":\n"
          << block.text;
      ++quoted;
    }
  }
  EXPECT_GT(quoted, 0u);
}

} // namespace
} // namespace zarvo::docs
