/*
 * Scans Markdown with plain string searches and turns it into key tables, callable names and
 * fenced code blocks. The line-based parsers split the text with `lines_of` and carry a little
 * state from line to line: a heading opens or closes a section, a fence opens or closes a block,
 * and other lines count according to that state. They work on views into the caller's text but
 * return owned strings, so results outlive the text. `unsectioned_records` and `probe_document`
 * then work on the parsed sections alone.
 */
#include "docs_reference.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>
#include <sstream>
#include <tuple>

namespace zarvo::docs {

std::string read_file(const std::filesystem::path &file) {
  // Binary mode keeps the bytes as they are, so a CRLF file still has its '\r' when the lines
  // reach `trim`.
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

namespace {

// The views point into `text`, which must outlive them. Blank lines are kept, but a final newline
// adds no empty line: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  }
  return lines;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

std::vector<std::string> split_path(std::string_view path) {
  std::vector<std::string> segments;
  std::size_t start = 0;
  // With `<=`, a trailing dot yields a last empty segment, and an empty path yields one empty
  // segment rather than none. The last segment sets `start` to size + 1, which ends the loop.
  while (start <= path.size()) {
    const std::size_t dot = std::min(path.find('.', start), path.size());
    segments.emplace_back(path.substr(start, dot - start));
    start = dot + 1;
  }
  return segments;
}

bool is_placeholder(std::string_view segment) {
  return !segment.empty() && std::ranges::all_of(segment, [](char c) {
    return std::isupper(static_cast<unsigned char>(c)) || c == '_';
  });
}

// The section a heading opens, or nothing for a heading that names no table.
std::optional<Section> section_of_heading(std::string_view line) {
  // Without a space in the line, `find` returns npos, and npos + 1 wraps to 0, so the whole line
  // becomes the heading.
  Section section{std::string(trim(line.substr(line.find(' ') + 1))), {}, false, {}};
  // The double bracket has to be tried first: "`[[a.b]]`" also contains "`[" and "]`", and would
  // otherwise be read as a plain table with the path "[a.b]".
  for (const auto &[open, close, array] :
       {std::tuple{"`[[", "]]`", true}, std::tuple{"`[", "]`", false}}) {
    const std::size_t start = line.find(open);
    const std::size_t end = start == std::string_view::npos ? start : line.find(close, start);
    if (end != std::string_view::npos) {
      const std::size_t from = start + std::string_view(open).size();
      section.path = split_path(line.substr(from, end - from));
      section.array = array;
      return section;
    }
  }
  std::string lower(line);
  std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower.find("top-level keys") != std::string::npos) {
    return section;
  }
  return std::nullopt;
}

// "| `name` | type | ..." as a row.
std::optional<KeyRow> row_of(std::string_view line) {
  // The backtick requirement leaves out a table's header and separator rows.
  if (!line.starts_with("| `")) {
    return std::nullopt;
  }
  const std::size_t end = line.find('`', 3);
  const std::size_t cell = line.find('|', 1);
  if (end == std::string_view::npos || cell == std::string_view::npos) {
    return std::nullopt;
  }
  const std::size_t next = line.find('|', cell + 1);
  // In "| `name` | type |" `cell` is 9 and `next` is 16, so the type is cut from " type ". When no
  // third bar follows, the huge count is clamped and the type runs to the end of the line.
  return KeyRow{std::string(line.substr(3, end - 3)),
                std::string(trim(line.substr(cell + 1, next - cell - 1)))};
}

// A record at `a.b` is covered by a section `[a.b]` or by one with a single placeholder below it,
// `[a.b.NAME]`. The size check comes first, so `back()` has a segment to read and `std::equal`
// stays in range.
bool covers(const Section &section, const std::vector<std::string> &key_path) {
  if (section.path == key_path) {
    return true;
  }
  return section.path.size() == key_path.size() + 1 && is_placeholder(section.path.back()) &&
         std::equal(key_path.begin(), key_path.end(), section.path.begin());
}

bool says_record(std::string_view type) {
  return type.find("record") != std::string_view::npos;
}

} // namespace

std::set<std::string> Section::key_names() const {
  std::set<std::string> names;
  for (const KeyRow &row : keys) {
    names.insert(row.name);
  }
  return names;
}

std::vector<Section> parse_key_sections(std::string_view markdown) {
  std::vector<Section> sections;
  bool open = false;
  for (std::string_view line : lines_of(markdown)) {
    if (line.starts_with("#")) {
      std::optional<Section> section = section_of_heading(line);
      // A heading that names no table closes the section; otherwise the rows below it would be
      // added to the previous table.
      open = section.has_value();
      if (open) {
        sections.push_back(std::move(*section));
      }
    } else if (std::optional<KeyRow> row = row_of(line); row && open) {
      sections.back().keys.push_back(std::move(*row));
    }
  }
  return sections;
}

std::vector<Section> read_key_sections(const std::filesystem::path &file) {
  // The temporary string lives until the call has returned, long enough for the views taken into
  // it.
  return parse_key_sections(read_file(file));
}

// The path {"a", "NAME"} of an array section with the key "k" gives "[[a.x]]\nk = 1\n"; the root
// section gives only "k = 1\n". The value is 1 whatever type the key documents.
std::string probe_document(const Section &section, std::string_view key) {
  std::string text;
  if (!section.path.empty()) {
    std::string path;
    for (const std::string &segment : section.path) {
      path += (path.empty() ? "" : ".") + (is_placeholder(segment) ? std::string("x") : segment);
    }
    text = section.array ? "[[" + path + "]]\n" : "[" + path + "]\n";
  }
  return text + std::string(key) + " = 1\n";
}

std::vector<std::string> unsectioned_records(const std::vector<Section> &sections) {
  std::vector<std::string> missing;
  for (const Section &section : sections) {
    for (const KeyRow &row : section.keys) {
      std::vector<std::string> key_path = section.path;
      key_path.push_back(row.name);
      // The search runs over all sections, so a record may be documented before or after the table
      // that lists it.
      if (says_record(row.type) && std::ranges::none_of(sections, [&](const Section &other) {
            return covers(other, key_path);
          })) {
        std::string dotted;
        for (const std::string &segment : key_path) {
          dotted += (dotted.empty() ? "" : ".") + segment;
        }
        missing.push_back(dotted);
      }
    }
  }
  return missing;
}

std::set<std::string> backticked_names(std::string_view text) {
  std::set<std::string> names;
  for (std::size_t start = text.find('`'); start != std::string_view::npos;) {
    const std::size_t end = text.find('`', start + 1);
    if (end == std::string_view::npos) {
      break;
    }
    names.emplace(text.substr(start + 1, end - start - 1));
    // Searching on from behind the closing backtick keeps the pairs aligned, so the text between
    // two names is not taken for a name.
    start = text.find('`', end + 1);
  }
  return names;
}

std::set<std::string> parse_rows_under(std::string_view markdown, std::string_view heading) {
  std::set<std::string> names;
  bool inside = false;
  for (std::string_view line : lines_of(markdown)) {
    if (line.starts_with("#")) {
      // A heading of any level switches this, deeper ones included. If several headings have the
      // same text, their rows are merged.
      inside = trim(line.substr(line.find(' ') + 1)) == heading;
    } else if (std::optional<KeyRow> row = row_of(line); row && inside) {
      names.insert(std::move(row->name));
    }
  }
  return names;
}

std::set<std::string> read_rows_under(const std::filesystem::path &file, std::string_view heading) {
  return parse_rows_under(read_file(file), heading);
}

std::set<std::string> parse_callable_names(std::string_view markdown, std::string_view heading) {
  std::set<std::string> names;
  bool inside = false;
  for (std::string_view line : lines_of(markdown)) {
    // Only a "## " line changes the state, so the "### " headings below it stay inside the
    // section.
    if (line.starts_with("## ")) {
      inside = trim(line.substr(3)) == heading;
    } else if (inside && line.starts_with("### `")) {
      // Skips "### `"; the name then ends at the first character that is not a letter, digit or
      // underscore, so "### `page(path)`" gives "page".
      std::string_view rest = line.substr(5);
      const auto end = std::ranges::find_if_not(
          rest, [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
      names.emplace(rest.begin(), end);
    }
  }
  return names;
}

std::set<std::string> read_callable_names(const std::filesystem::path &file,
                                          std::string_view heading) {
  return parse_callable_names(read_file(file), heading);
}

} // namespace zarvo::docs

namespace zarvo::docs {

// While a block is open, the next line that starts with three backticks after its spaces closes
// it, whatever follows them. A block still open at the end of the text is not returned.
std::vector<FencedBlock> parse_fenced_blocks(std::string_view markdown) {
  std::vector<FencedBlock> blocks;
  std::optional<FencedBlock> open;
  std::size_t indent = 0; // of the opening fence, taken off every line inside
  std::size_t number = 0;
  for (std::string_view line : lines_of(markdown)) {
    ++number;
    // On a blank line the search finds nothing, and the minimum turns npos into the line's length,
    // which keeps the `substr` calls in range.
    const std::size_t spaces = std::min(line.find_first_not_of(' '), line.size());
    const bool fence = line.substr(spaces).starts_with("```");
    if (open && !fence) {
      // Removes at most the fence's indent: below a fence indented by 3, a line with 5 spaces
      // keeps 2, and a line with 1 space loses just that one.
      open->text += std::string(line.substr(std::min(spaces, indent))) + "\n";
    } else if (open) {
      blocks.push_back(std::move(*open));
      // Moving the block out leaves the optional engaged, so without the reset the following lines
      // would still count as inside.
      open.reset();
    } else if (fence) {
      std::istringstream info{std::string(line.substr(spaces + 3))};
      FencedBlock block;
      // Extraction skips whitespace, including a trailing '\r'; a word that is absent leaves its
      // field empty.
      info >> block.language >> block.file;
      block.line = number;
      indent = spaces;
      open = std::move(block);
    }
  }
  return blocks;
}

} // namespace zarvo::docs
