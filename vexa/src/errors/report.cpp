/*
 * Renders an error as text: the message, the position, the quoted source line and a row of carets,
 * then a similar block for each note. Line and caret text come from locate_span, which excerpt
 * extends with the line number and gutter padding before render_report puts the pieces together.
 */
#include "vexa/include/errors/report.h"

#include "lib/utf8/utf8.h"

namespace vexa {
namespace {

// The text of line `line` (1-based) without its trailing line feeds.
std::string_view line_of(std::string_view source, std::uint32_t line) {
  std::size_t begin = 0;
  for (std::uint32_t current = 1; current < line; ++current) {
    const std::size_t lf = source.find('\n', begin);
    if (lf == std::string_view::npos)
      return {};
    begin = lf + 1;
  }
  std::size_t end = source.find('\n', begin);
  if (end == std::string_view::npos)
    end = source.size();
  return source.substr(begin, end - begin);
}

std::string caret_line(std::string_view line_text, const Span &span) {
  std::string carets;
  std::size_t pos = 0;
  // Columns count decoded characters, not bytes. A start column past the line's end stops the walk
  // there, so the carets follow the last character.
  for (std::uint32_t col = 0; col < span.start_col && pos < line_text.size(); ++col) {
    const utf8::Decoded d = utf8::decode(line_text, pos);
    // Copying tabs keeps the carets aligned at whatever tab width the terminal uses.
    carets.push_back(d.scalar == U'\t' ? '\t' : ' ');
    pos += d.length;
  }
  // Columns 9 to 14 give five carets. The comparison also keeps the unsigned subtraction from
  // wrapping when a span ends on a later line at a smaller column.
  const std::uint32_t width = span.end_col > span.start_col ? span.end_col - span.start_col : 1;
  carets.append(width, '^');
  return carets;
}

struct Excerpt {
  LocatedSpan located;
  std::string number;
  std::string pad;
};

Excerpt excerpt(std::string_view source, const Span &span) {
  Excerpt e{locate_span(source, span), {}, {}};
  e.number = std::to_string(e.located.line);
  e.pad.assign(e.number.size(), ' ');
  return e;
}

// The three lines shared by the main excerpt and the notes: the gutter, the
// source line and the caret line.
void append_excerpt_body(std::string &out, const Excerpt &e) {
  out += e.pad + " |\n";
  out += e.number + " | ";
  out += e.located.line_text;
  out += "\n" + e.pad + " | " + e.located.caret_line;
}

std::string position(const std::string &filename, const Excerpt &e) {
  // Columns are stored from zero but printed from one.
  return filename + ":" + e.number + ":" + std::to_string(e.located.column + 1);
}

} // namespace

ReportError make_report(std::string message, std::string filename, std::string source, Span span) {
  return ReportError{std::move(message), std::move(filename), std::move(source), span, {}};
}

LocatedSpan locate_span(std::string_view source, const Span &span) {
  const std::string_view line = line_of(source, span.start_line);
  return LocatedSpan{span.start_line, span.start_col, line, caret_line(line, span)};
}

std::string render_report(const ReportError &report) {
  const Excerpt main = excerpt(report.source, report.span);
  std::string out = "error: " + report.message + "\n";
  out += main.pad + "--> " + position(report.filename, main) + "\n";
  append_excerpt_body(out, main);
  for (const Note &note : report.notes) {
    const Excerpt e = excerpt(note.source, note.span);
    // An excerpt body ends without a line feed, so the first of these two ends it and the second
    // leaves a blank line.
    out += "\n\nnote: " + note.label + " " + position(note.filename, e) + "\n";
    append_excerpt_body(out, e);
  }
  return out;
}

} // namespace vexa
