// Reading the reference pages of docs/ as the coverage test needs them: the
// key tables under headings that name a TOML table, and the callables named
// by the headings of a section.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::docs {

// The project's source tree, whose documentation and sites the tests read.
inline const std::filesystem::path source_dir = ZARVO_SOURCE_DIR;

// The whole text of `file`; empty when it cannot be read.
std::string read_file(const std::filesystem::path &file);

// One documented key: its name and the text of its type column.
struct KeyRow {
  std::string name;
  std::string type;
};

// A heading that names a table, "### `[a.NAME.b]`" or "### `[[a.b]]`", or the
// root table ("### Top-level keys"), with the rows of the key table below it.
// Path segments in capitals (NAME, LOCALE) stand for a name the author picks.
struct Section {
  std::string heading;
  std::vector<std::string> path; // empty for the root table
  bool array = false;            // an array of tables
  std::vector<KeyRow> keys;

  std::set<std::string> key_names() const;
};

std::vector<Section> parse_key_sections(std::string_view markdown);
std::vector<Section> read_key_sections(const std::filesystem::path &file);

// A TOML document whose only key is `key`, in the table of `section`
// (placeholders written as "x").
std::string probe_document(const Section &section, std::string_view key);

// Every key whose type says "record" but that no section documents, as a
// dotted path.
std::vector<std::string> unsectioned_records(const std::vector<Section> &sections);

// The names in backticks in `text`, in a set.
std::set<std::string> backticked_names(std::string_view text);

// The key names of the table under the heading whose text is `heading`,
// up to the next heading.
std::set<std::string> parse_rows_under(std::string_view markdown, std::string_view heading);
std::set<std::string> read_rows_under(const std::filesystem::path &file, std::string_view heading);

// The names of the "### `name(...)`" headings below the "## <heading>"
// heading, up to the next "## " heading.
std::set<std::string> parse_callable_names(std::string_view markdown, std::string_view heading);
std::set<std::string> read_callable_names(const std::filesystem::path &file,
                                          std::string_view heading);

} // namespace zarvo::docs

namespace zarvo::docs {

// A fenced code block: the first word of its info string, the second (the
// file it shows, relative to the repository root) and its text with the
// final newline.
struct FencedBlock {
  std::string language;
  std::string file;
  std::string text;
  std::size_t line = 0; // of the opening fence, from 1
};

std::vector<FencedBlock> parse_fenced_blocks(std::string_view markdown);

} // namespace zarvo::docs
