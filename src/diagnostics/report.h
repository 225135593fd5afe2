// The diagnostics reporter: turns one diagnostic into the text the entry
// point prints after "Error: ". Tests compare this text whole, so its layout
// is fixed:
//
//   <message>
//     code: <code>
//     --> <source name>:<line>:<column>
//      |
//   12 | <line text>
//      |     ^^^^^ <label text>
//      |
//     help: <help>
//     caused by: <cause message>
//
//   note: <related diagnostic's message>
//     --> <its source name>:<line>:<column>
//      |
//    3 | <line text>
//      | ^^^^^ <its label text>
//      |
//
// - Each part the diagnostic does not answer is left out: no code line
//   without a code, no excerpt without both a source and labels. A label
//   without text gets its carets alone. The message is printed as is, even
//   when it has several lines.
// - One excerpt block per label, in label order; the "-->" line names the
//   source and where the label's span starts: the line is 1-based, the
//   column 1-based in Unicode scalar values.
// - Line numbers are right-aligned in a gutter as wide as the largest line
//   number shown anywhere in the report, followed by " | ". Only the lines
//   the span covers are shown; a span over more than 6 lines shows its first
//   3 and last 2 lines with a row holding only "..." between them.
// - Carets go under every covered character of each shown line (wide and
//   fullwidth characters take 2 columns, Grapheme_Extend characters 0, a tab
//   is shown as 4 spaces), at least one per row; the label text follows the
//   carets of the last row after one space. A zero-length span shows one
//   caret at its position; a span at or past the end of the text is shown
//   after the last character of the last line; an offset inside a line
//   break is shown at the end of that line. Control characters other than
//   the tab and ill-formed UTF-8 are shown as U+FFFD.
// - The cause chain follows: one "caused by:" line per cause, outermost
//   first.
// - When `diagnostic_source()` is present, that diagnostic is rendered in
//   place of this one.
// - Each related diagnostic follows after a blank line, beginning "note: ",
//   rendered the same way (its code, excerpts, help, causes and related
//   diagnostics, recursively).
// - Severity and URL are not shown: every report printed is an error.
//
// With colour (a terminal), the same layout with ANSI colours: the message
// bold, the code magenta, "-->", the gutter and "..." blue, carets and label
// text bold red, the help line cyan. The text never ends with a line break.
#pragma once

#include "src/diagnostics/diagnostic.h"

#include <string>

namespace zarvo::diagnostics {

std::string render_report(const Diagnostic &diagnostic, bool colour);

} // namespace zarvo::diagnostics
