/*
 * Cuts a text into segments at its marker lines and builds one object from them. read_segments
 * first makes sure that the first line is a marker, which gather_segments depends on, then gathers
 * the texts by identifier in a sorted map. Each identifier is split into key parts and its text or
 * texts inserted into a key tree, which becomes the value; the first identifier that fails ends
 * the work.
 */
#include "src/site/page_content/segments.h"

#include "lib/ascii/ascii.h"
#include "lib/utf8/white_space.h"
#include "src/files/text_lines.h"
#include "src/structured/key_tree.h"

#include <map>
#include <vector>

namespace zarvo::site::page_content {
namespace {

using structured::StructuredValue;

constexpr std::string_view comment_open = "<!--";
constexpr std::string_view comment_close = "-->";
constexpr std::string_view marker_prefix = "segment:";

// Every text of one identifier, and the span of its first marker line.
struct Gathered {
  std::vector<std::string> texts;
  diagnostics::Span span;
};

// Line feeds replace whatever terminators the lines had. Blank lines inside a segment stay, those
// at its ends are trimmed, and a segment without lines gives an empty string.
std::string joined_and_trimmed(const std::vector<std::string_view> &lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) {
      text += '\n';
    }
    text += lines[i];
  }
  return std::string(utf8::trim_white_space(text));
}

// Requires that the first line is a marker: `current` is null until one is seen, and the last step
// uses it unchecked.
std::map<std::string, Gathered> gather_segments(const std::vector<files::TextLine> &lines) {
  std::map<std::string, Gathered> gathered;
  Gathered *current = nullptr;
  std::vector<std::string_view> body;
  for (const files::TextLine &line : lines) {
    if (const auto id = segment_marker_id(line.text)) {
      // A marker closes the segment before it; the first marker has none to close.
      if (current != nullptr) {
        current->texts.push_back(joined_and_trimmed(body));
      }
      body.clear();
      auto [entry, added] = gathered.try_emplace(std::string(*id));
      // A repeated identifier keeps the span of its first marker, the one a failure points at.
      if (added) {
        entry->second.span = {line.offset, line.text.size()};
      }
      // Stays valid while further entries are added, since std::map does not move its elements.
      current = &entry->second;
    } else {
      body.push_back(line.text);
    }
  }
  // The last segment has no marker after it, so it is closed here.
  current->texts.push_back(joined_and_trimmed(body));
  return gathered;
}

bool is_key_part(std::string_view part) {
  // Refuses identifiers such as "", ".a", "a." and "a..b", each of which has an empty part.
  if (part.empty()) {
    return false;
  }
  for (const char c : part) {
    if (!ascii::is_alphanumeric(c) && c != '_') {
      return false;
    }
  }
  return true;
}

std::optional<std::vector<std::string>> key_parts(std::string_view identifier) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = identifier.find('.', start);
    // With no dot left the count is far too large, and substr cuts it to the end of the
    // identifier.
    const std::string_view part = identifier.substr(start, dot - start);
    if (!is_key_part(part)) {
      return std::nullopt;
    }
    parts.emplace_back(part);
    if (dot == std::string_view::npos) {
      return parts;
    }
    start = dot + 1;
  }
}

// A single text stays a string; only a repeated identifier gives an array.
StructuredValue segment_value(std::vector<std::string> texts) {
  if (texts.size() == 1) {
    return StructuredValue(std::move(texts.front()));
  }
  StructuredValue::Array items;
  items.reserve(texts.size());
  for (std::string &text : texts) {
    items.emplace_back(std::move(text));
  }
  return StructuredValue(std::move(items));
}

} // namespace

std::optional<std::string_view> segment_marker_id(std::string_view line) {
  const std::string_view trimmed = utf8::trim_white_space(line);
  // The length test keeps the two delimiters from sharing characters: <!--> starts and ends
  // correctly but has 5 characters where 7 are needed, and the subtraction below would wrap
  // around.
  if (!trimmed.starts_with(comment_open) ||
      trimmed.size() < comment_open.size() + comment_close.size() ||
      !trimmed.ends_with(comment_close)) {
    return std::nullopt;
  }
  const std::string_view inner = utf8::trim_white_space(trimmed.substr(
      comment_open.size(), trimmed.size() - comment_open.size() - comment_close.size()));
  if (!inner.starts_with(marker_prefix)) {
    return std::nullopt;
  }
  // An empty identifier still makes the line a marker; it is key_parts that refuses it later.
  return utf8::trim_white_space(inner.substr(marker_prefix.size()));
}

std::optional<std::expected<StructuredValue, SegmentFailure>> read_segments(std::string_view text) {
  const std::vector<files::TextLine> lines = files::split_lines(text);
  if (lines.empty() || !segment_marker_id(lines.front().text)) {
    return std::nullopt;
  }
  structured::KeyNode root;
  // The map yields identifiers in byte order, so with several bad ones the failure names the
  // lowest, not the first in the text.
  for (auto &[identifier, gathered] : gather_segments(lines)) {
    const auto parts = key_parts(identifier);
    if (!parts || !insert_at(root, *parts, segment_value(std::move(gathered.texts)))) {
      return std::unexpected(SegmentFailure{identifier, gathered.span});
    }
  }
  return to_value(std::move(root));
}

} // namespace zarvo::site::page_content
