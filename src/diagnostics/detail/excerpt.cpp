/*
 * Lays out the part of a source text that a byte span covers: the lines to show, their printable
 * text, and the column and width of the mark below each. layout_excerpt splits the text into lines
 * and turns the span's bytes into character indexes of the decoded lines; make_row turns those
 * indexes into terminal columns and cuts lines that are too wide. Bytes, character indexes and
 * columns differ as soon as a character is not one byte and one column, so each step must keep to
 * its unit.
 */
#include "src/diagnostics/detail/excerpt.h"

#include "lib/utf8/utf8.h"
#include "src/diagnostics/detail/char_width.h"

#include <algorithm>
#include <span>

namespace zarvo::diagnostics::detail {
namespace {

// A line's bytes, without its line break ("\n" or "\r\n").
struct Line {
  // Byte offsets into the whole text, with end exclusive. The bytes between this end and the next
  // line's start are the line break.
  std::size_t start;
  std::size_t end;
};

// start and length describe the source bytes, width and shown what is printed, which may be a
// replacement character.
struct Char {
  std::size_t start;
  std::size_t length;
  int width;
  char32_t shown;
};

// A final line break ends the last line; it does not start an empty one.
std::vector<Line> split_lines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t start = 0;
  // Yields at least one line, {0, 0} for an empty text, which line_containing relies on.
  while (true) {
    const std::size_t newline = text.find('\n', start);
    if (newline == std::string_view::npos) {
      lines.push_back({start, text.size()});
      return lines;
    }
    // The first condition keeps the look back within the current line. For "a\r\nb" the first line
    // is {0, 1} and the next starts at 3.
    const bool crlf = newline > start && text[newline - 1] == '\r';
    lines.push_back({start, crlf ? newline - 1 : newline});
    start = newline + 1;
    if (start == text.size()) {
      return lines;
    }
  }
}

std::size_t line_containing(const std::vector<Line> &lines, std::size_t byte) {
  const auto after = std::upper_bound(lines.begin(), lines.end(), byte,
                                      [](std::size_t b, const Line &l) { return b < l.start; });
  return static_cast<std::size_t>(after - lines.begin()) - 1;
}

std::vector<Char> decode_line(std::string_view text, Line line) {
  std::vector<Char> chars;
  // Cutting only the tail keeps positions absolute and stops an incomplete sequence at the line's
  // end from reading into the line break.
  const std::string_view bytes = text.substr(0, line.end);
  for (std::size_t pos = line.start; pos < line.end;) {
    const utf8::Decoded step = utf8::decode(bytes, pos);
    const char32_t shown = is_hidden_control(step.scalar) ? U'\uFFFD' : step.scalar;
    chars.push_back({pos, step.length, char_width(shown), shown});
    pos += step.length;
  }
  return chars;
}

// The index of the character holding `byte`; the end of the line for bytes
// at or past it (the line break included).
std::size_t char_at(const std::vector<Char> &chars, std::size_t byte) {
  const auto it = std::find_if(chars.begin(), chars.end(),
                               [&](const Char &c) { return byte < c.start + c.length; });
  return static_cast<std::size_t>(it - chars.begin());
}

std::size_t width_of(const std::vector<Char> &chars, std::size_t from, std::size_t to) {
  std::size_t width = 0;
  for (std::size_t i = from; i < to; ++i) {
    width += static_cast<std::size_t>(chars[i].width);
  }
  return width;
}

std::string shown_text(std::span<const Char> chars) {
  std::string out;
  for (const Char &c : chars) {
    if (c.shown == U'\t') {
      // Four spaces match the width char_width gives a tab. A raw tab would jump to the terminal's
      // next tab stop and put the mark in the wrong place.
      out += "    ";
    } else {
      utf8::append(out, c.shown);
    }
  }
  return out;
}

// A wider line is cut, so that one long line (a minified file, a request
// body without line breaks) cannot flood the terminal.
constexpr std::size_t widest_whole_line = 120;
// Must not exceed widest_whole_line: a line that is cut has at least 121 columns, so total -
// cut_window cannot wrap below zero.
constexpr std::size_t cut_window = 100;
constexpr std::size_t context_before = 30;
constexpr std::string_view cut_mark = "...";

// The characters of a cut line that fit wholly between two columns.
struct Window {
  std::size_t first; // index of the first character shown
  std::size_t stop;  // index after the last one
};

Window window_around(const std::vector<Char> &chars, std::size_t mark, std::size_t total) {
  // Starts 30 columns before the mark, but no later than 100 columns before the line's end. In a
  // line of 500 columns a mark at 200 gives 170 to 270, a mark at 10 gives 0 to 100, and a mark at
  // 490 gives 400 to 500.
  const std::size_t begin =
      std::min(mark > context_before ? mark - context_before : 0, total - cut_window);
  const std::size_t end = begin + cut_window;
  Window window{chars.size(), chars.size()};
  std::size_t column = 0;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const std::size_t next = column + static_cast<std::size_t>(chars[i].width);
    // The size doubles as "not found yet". A wide character that straddles the window's left edge
    // starts before it and is left out.
    if (column >= begin && window.first == chars.size()) {
      window.first = i;
    }
    if (next > end) {
      window.stop = i;
      break;
    }
    column = next;
  }
  // Keeps first at or below stop, as the subtraction and the clamps in make_row require.
  window.first = std::min(window.first, window.stop);
  return window;
}

ExcerptRow make_row(std::size_t line, const std::vector<Char> &chars, std::size_t from,
                    std::size_t to) {
  const std::size_t total = width_of(chars, 0, chars.size());
  if (total <= widest_whole_line) {
    // A mark is at least one column wide, so an empty span or one over a zero-width character can
    // still be seen.
    return {line + 1, shown_text(chars), width_of(chars, 0, from),
            std::max<std::size_t>(1, width_of(chars, from, to))};
  }
  const Window window = window_around(chars, width_of(chars, 0, from), total);
  // The leading "..." moves the text right by three columns, and the mark with it. With one-column
  // characters and a mark at 200 of 500, the window starts at 170 and the mark stands at 3 + 30 =
  // 33.
  const std::size_t lead = window.first > 0 ? cut_mark.size() : 0;
  std::string text(cut_mark.substr(0, lead));
  text += shown_text(std::span(chars).subspan(window.first, window.stop - window.first));
  if (window.stop < chars.size()) {
    text += cut_mark;
  }
  // Clips the mark to what is shown. The start is clamped first because std::clamp needs its lower
  // bound to be no greater than the upper one.
  const std::size_t shown_from = std::clamp(from, window.first, window.stop);
  const std::size_t shown_to = std::clamp(to, shown_from, window.stop);
  return {line + 1, std::move(text), lead + width_of(chars, window.first, shown_from),
          std::max<std::size_t>(1, width_of(chars, shown_from, shown_to))};
}

} // namespace

Excerpt layout_excerpt(std::string_view text, Span span) {
  const std::vector<Line> lines = split_lines(text);
  const std::size_t start = std::min(span.offset, text.size());
  // Compares the length with what is left instead of adding first, since the sum could overflow.
  // For a text of 10 bytes, offset 8 and length 5 end at 10.
  const std::size_t end = span.length > text.size() - start ? text.size() : start + span.length;

  const std::size_t first = line_containing(lines, start);
  const std::vector<Char> first_chars = decode_line(text, lines[first]);
  const std::size_t from = char_at(first_chars, start);
  // Line and column count from 1, and the column counts characters: a tab adds one here, though it
  // takes four columns in the row.
  Excerpt excerpt{first + 1, from + 1, {}};
  if (end == start) {
    excerpt.rows.push_back(make_row(first, first_chars, from, from));
    return excerpt;
  }

  // end is exclusive, so the last marked byte is looked up. A span that ends just after a line
  // break does not draw in the following line.
  const std::size_t last = line_containing(lines, end - 1);
  const auto row_of = [&](std::size_t i) {
    const std::vector<Char> chars = i == first ? first_chars : decode_line(text, lines[i]);
    const std::size_t row_from = i == first ? from : 0;
    // The added 1 makes the end exclusive. If the last byte lies in the line break, char_at
    // already gives the size, and the minimum keeps it there.
    const std::size_t row_to =
        i == last ? std::min(char_at(chars, end - 1) + 1, chars.size()) : chars.size();
    return make_row(i, chars, row_from, row_to);
  };
  const bool elided = last - first + 1 > 6;
  for (std::size_t i = first; i <= last; ++i) {
    if (elided && i == first + 3) {
      // Line number 0 marks the gap, as real rows are numbered from 1.
      excerpt.rows.push_back({0, {}, 0, 0});
      // The loop's own increment still follows, so the next row is last - 1.
      i = last - 2;
      continue;
    }
    excerpt.rows.push_back(row_of(i));
  }
  return excerpt;
}

} // namespace zarvo::diagnostics::detail
