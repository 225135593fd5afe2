// Recognition of raw HTML and autolinks: the HTML tags that CommonMark
// passes through, and the start and end conditions of HTML blocks.
#pragma once

#include <cstddef>
#include <string_view>

namespace commonmark::detail {

/// Length of an open tag or closing tag at `pos` ('<'), or 0.
std::size_t scan_html_tag_only(std::string_view s, std::size_t pos);

/// Finds a closing string (such as "-->") with memory of the last search, so
/// that many unclosed openers in one text cost one scan, not one each.
class CloserFinder {
public:
  explicit CloserFinder(std::string_view needle) : needle_(needle) {}
  /// Position of the first occurrence at or after `pos`, or npos.
  std::size_t find(std::string_view s, std::size_t pos);

private:
  std::string_view needle_;
  std::size_t searched_from_ = std::string_view::npos;
  std::size_t found_ = std::string_view::npos;
};

/// Scans the inline raw HTML of one text (a paragraph's content).
class InlineHtmlScanner {
public:
  /// Length of the HTML tag (open, closing, comment, processing instruction,
  /// declaration, CDATA) at `pos` ('<') of `s`, or 0.
  std::size_t scan(std::string_view s, std::size_t pos);

private:
  CloserFinder comment_{"-->"};
  CloserFinder instruction_{"?>"};
  CloserFinder declaration_{">"};
  CloserFinder cdata_{"]]>"};
};

/// Length of a URI or email autolink at `pos` ('<'), or 0; `email` tells which.
std::size_t scan_autolink(std::string_view s, std::size_t pos, bool &email);

/// The HTML block kind (1 to 7) whose start condition `line` meets (the line
/// from its first non-space character, without its line ending), or 0.
/// Kind 7 is only tested when `can_be_kind7`, as it cannot interrupt a
/// paragraph.
int html_block_start(std::string_view line, bool can_be_kind7);

/// Whether `line` meets the end condition of HTML block kinds 1 to 5.
bool html_block_ends(int kind, std::string_view line);

} // namespace commonmark::detail
