// The switches of the CommonMark parser.
#pragma once

namespace commonmark {

/// Which extensions to CommonMark 0.31.2 the parser recognises, and whether
/// events carry source ranges. A default-constructed Options is plain
/// CommonMark with source ranges.
struct Options {
  /// GitHub-style pipe tables with column alignments.
  bool tables = false;
  /// ~text~ and ~~text~~ as strikethrough.
  bool strikethrough = false;
  /// "[ ]" and "[x]" at the start of a list item.
  bool task_lists = false;
  /// [^label] references and [^label]: definitions that hold blocks; a
  /// reference whose label has no definition stays literal text. Labels
  /// match byte for byte.
  bool footnotes = false;
  /// $...$ inline and $$...$$ display math, both inline-level events.
  bool math = false;
  /// When false every event's range is empty (0, 0).
  bool source_ranges = true;

  /// Every extension on, with source ranges.
  static Options all() { return {true, true, true, true, true, true}; }
};

} // namespace commonmark
