// Syntax and render error reports with a source excerpt and caret markers.
#pragma once

#include "vexa/include/errors/span.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vexa {

/// A secondary location shown after the main excerpt ("called from", "first
/// defined here"); it may point into another template than the report.
struct Note {
  std::string label;
  Span span;
  std::string source;
  std::string filename;
};

/// A diagnostic with a source excerpt: the headline, the template it points
/// into (its name and whole text), the span, and notes in the order added.
struct ReportError {
  std::string message;
  std::string filename;
  std::string source;
  Span span;
  std::vector<Note> notes;
};

/// A report without notes.
ReportError make_report(std::string message, std::string filename, std::string source, Span span);

/// The parts of an excerpt: line number, column, the line's text (without its
/// line feed; a carriage return stays) and the caret line that marks the span.
struct LocatedSpan {
  std::uint32_t line;
  std::uint32_t column;
  std::string_view line_text;
  std::string caret_line;
};

/// Finds `span` in `source`. A span on a line that does not exist shows an
/// empty line rather than failing.
LocatedSpan locate_span(std::string_view source, const Span &span);

/// The report's text: five lines for the main excerpt, then each note; no
/// final line feed.
std::string render_report(const ReportError &report);

} // namespace vexa
