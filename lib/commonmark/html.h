// The HTML writer over CommonMark events, in the form of the CommonMark
// specification's examples, with GitHub-style markup for the extensions.
#pragma once

#include "lib/commonmark/event.h"

#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace commonmark {

/// Writes events as HTML, appending to a string. Each event is written from
/// its own fields and the end of the output so far, so events may be written
/// one at a time with a fresh writer each (a table cell knows its alignment
/// and whether it stands in the head; a tight list's paragraphs are marked
/// and left unwrapped). Only two things need a writer that sees the whole
/// list: an image's description is written as plain alt text, and footnotes
/// are numbered in order of first appearance.
class HtmlWriter {
public:
  explicit HtmlWriter(std::string &out) : out_(out) {}
  void write(const Event &event);

private:
  void start(const Event &e);
  void end(const Event &e);
  void leaf(const Event &e);
  void alt_text(const Event &e);
  void newline_if_needed();
  /// Writes ` name="prefix value"` with the value escaped.
  void attribute(std::string_view name, std::string_view value, std::string_view prefix = {});
  std::size_t footnote_number(const std::string &label);

  std::string &out_;
  std::size_t image_depth_ = 0;
  std::map<std::string, std::size_t, std::less<>> footnotes_;
};

/// Appends the HTML of a whole event list.
void write_html(std::string &out, std::span<const Event> events);

/// Appends a URL for an href or src attribute: bytes outside the URL-safe
/// set percent-encoded, existing %XX kept, & and ' escaped for HTML.
void escape_href(std::string &out, std::string_view url);

} // namespace commonmark
