// The reference pages under docs/ against the program: every key that the
// readers of zarvo.toml, page files, _directory.toml, kit.toml and Markdown
// picture blocks accept, every function, filter and test that templates can
// call, and every diagnostic code must be documented, and nothing else.
//
// The accepted keys come from the readers themselves: each documented table
// is read with one key that no reader knows, and the reader's refusal lists
// the keys it accepts. A new key in a reader therefore changes that list and
// fails here until the reference names it.
#include "docs_reference.h"

#include "src/config/parse/raw_site_config.h"
#include "src/files/testing/test_tree.h"
#include "src/kit/manifest.h"
#include "src/markdown/picture/fields.h"
#include "src/site/page/raw_page.h"
#include "src/site/policy/content_settings.h"
#include "src/site/policy/descriptor_file.h"
#include "src/template/runtime/testing/template_site.h"

#include "lib/toml/parse.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <span>
#include <string>

namespace zarvo::docs {
namespace {

const std::filesystem::path docs_dir = ZARVO_DOCS_DIR;

constexpr std::string_view probe_key = "zz_undocumented_key";

// The refusal of reading the TOML text `text` with a reader, or "" when it
// reads.
using Reader = std::function<std::string(const std::string &text)>;

template <class Read> Reader reader_of(Read read) {
  return [read](const std::string &text) -> std::string {
    auto document = toml::parse(text);
    if (!document) {
      return "probe does not parse: " + document.error().message;
    }
    auto result = read(document->root());
    return result ? std::string() : result.error().message;
  };
}

struct FileKind {
  std::string doc; // below docs/
  Reader read;
};

std::vector<FileKind> file_kinds() {
  return {
      {"reference/configuration.md", reader_of(config::read_raw_site_config)},
      {"reference/page-files.md",
       reader_of([](const toml::Table &root) { return site::read_raw_page(root.as_value()); })},
      {"reference/directory-files.md", reader_of([](const toml::Table &root) {
         return site::read_directory_descriptor(root.as_value());
       })},
      {"reference/kit-manifest.md", reader_of(kit::deserialize_kit_manifest)},
      {"markdown.md",
       [](const std::string &text) {
         auto fields = markdown::parse_picture_fields(text);
         return fields ? std::string() : fields.error().description;
       }},
  };
}

// The keys that `read` accepts in the table at `section`, as its refusal of
// an unknown key lists them.
std::set<std::string> accepted_keys(const Reader &read, const Section &section) {
  const std::string text = probe_document(section, probe_key);
  const std::string refusal = read(text);
  const std::string expected_start = "unknown field `" + std::string(probe_key) + "`, expected ";
  if (!refusal.starts_with(expected_start)) {
    ADD_FAILURE() << "section " << section.heading << ": the reader did not refuse an unknown key "
                  << "but said \"" << refusal << "\" for:\n"
                  << text;
    return {};
  }
  return backticked_names(refusal.substr(expected_start.size()));
}

TEST(DocsCoverage, EveryKeyOfEveryTableIsDocumentedAndNoOther) {
  for (const FileKind &kind : file_kinds()) {
    const std::vector<Section> sections = read_key_sections(docs_dir / kind.doc);
    ASSERT_FALSE(sections.empty()) << kind.doc;
    for (const Section &section : sections) {
      const std::set<std::string> accepted = accepted_keys(kind.read, section);
      EXPECT_EQ(section.key_names(), accepted) << kind.doc << ", section " << section.heading;
    }
    for (const std::string &missing : unsectioned_records(sections)) {
      ADD_FAILURE() << kind.doc << ": the record key " << missing << " has no section of its own";
    }
  }
}

std::set<std::string> names_of(std::span<const std::string_view> keys) {
  return {keys.begin(), keys.end()};
}

// The `toc` and `footnotes` tables are read by their own readers, which
// refuse unknown keys without listing the others; their key lists are
// checked directly.
TEST(DocsCoverage, TocAndFootnotesTablesDocumentTheirKeys) {
  const std::filesystem::path page_files = docs_dir / "reference/page-files.md";
  EXPECT_EQ(read_rows_under(page_files, "The `toc` table"), names_of(site::toc_table_keys));
  EXPECT_EQ(read_rows_under(page_files, "The `footnotes` table"),
            names_of(site::footnotes_table_keys));
}

std::set<std::string> keys_of(const auto &table) {
  std::set<std::string> names;
  for (const auto &entry : table) {
    names.insert(entry.first);
  }
  return names;
}

// Names documented under `heading` in each of `docs`, joined.
std::set<std::string> documented(std::initializer_list<std::string_view> docs,
                                 std::string_view heading) {
  std::set<std::string> names;
  for (std::string_view doc : docs) {
    names.merge(read_callable_names(docs_dir / doc, heading));
  }
  return names;
}

TEST(DocsCoverage, EveryFunctionFilterAndTestIsDocumentedAndNoOther) {
  templates::testing::TemplateSite site;
  auto built = site.build();
  ASSERT_TRUE(built);
  const vexa::Vexa &engine = built->engine;
  const std::initializer_list<std::string_view> docs = {"templates.md", "site-functions.md"};
  EXPECT_EQ(documented(docs, "Functions"), keys_of(engine.functions));
  EXPECT_EQ(documented(docs, "Filters"), keys_of(engine.filters));
  EXPECT_EQ(documented(docs, "Tests"), keys_of(engine.tests));
}

// Every diagnostic code is a fixed text in the program's sources, so the
// codes written there, outside tests, are the codes a user can meet.
std::set<std::string> codes_in_sources() {
  static const std::regex code("\"(zarvo::[a-z0-9_]+::[a-z0-9_]+)\"");
  std::set<std::string> codes;
  for (const auto &entry : std::filesystem::recursive_directory_iterator(
           std::filesystem::path(ZARVO_SOURCE_DIR) / "src")) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name.ends_with("_test.cpp") ||
        (entry.path().extension() != ".cpp" && entry.path().extension() != ".h")) {
      continue;
    }
    const std::string text = files::testing::read_file(entry.path());
    for (std::sregex_iterator it(text.begin(), text.end(), code), end; it != end; ++it) {
      codes.insert((*it)[1]);
    }
  }
  return codes;
}

TEST(DocsCoverage, EveryDiagnosticCodeIsDocumentedAndNoOther) {
  static const std::regex row("^\\| `(zarvo::[a-z0-9_]+::[a-z0-9_]+)` \\|", std::regex::multiline);
  const std::string page = files::testing::read_file(docs_dir / "diagnostics.md");
  std::set<std::string> documented_codes;
  for (std::sregex_iterator it(page.begin(), page.end(), row), end; it != end; ++it) {
    documented_codes.insert((*it)[1]);
  }
  EXPECT_EQ(documented_codes, codes_in_sources());
}

} // namespace
} // namespace zarvo::docs
