/*
 * Checks how marker lines such as `<!-- segment: a -->` cut a text into an object of strings. The
 * first test gives single lines to segment_marker_id; the second gives whole texts to
 * read_segments through segments_of, which turns each of its three outcomes into a string, so that
 * one table can hold them all.
 */
#include "src/site/page_content/segments.h"

#include "lib/json/writer.h"

#include <gtest/gtest.h>

namespace zarvo::site::page_content {
namespace {

// An empty ID and an ID with a blank inside still count as markers here; it is read_segments that
// fails on the empty one.
TEST(SegmentMarker, IsACommentAloneOnItsLine) {
  const struct {
    const char *line;
    std::optional<std::string_view> id;
  } cases[] = {
      {"<!--segment:intro-->", "intro"},
      {" \t<!--  segment:  a.b \t -->  ", "a.b"},
      {"<!-- segment: -->", ""},
      {"<!-- segment:x y -->", "x y"},
      {"<!-- Segment: a -->", std::nullopt},
      {"<!-- segment : a -->", std::nullopt},
      {"<!---->", std::nullopt},
      {"<!-->", std::nullopt},
      {"<!-- segment: a --> tail", std::nullopt},
      {"\xEF\xBB\xBF<!-- segment: a -->", std::nullopt},    // a byte order mark is no white space
      {"\xE2\x80\x83<!-- segment: a -->\xE2\x80\x83", "a"}, // EM SPACE is
  };
  for (const auto &c : cases) {
    EXPECT_EQ(segment_marker_id(c.line), c.id) << c.line;
  }
}

std::string compact(const structured::StructuredValue &value) {
  std::string out;
  json::Writer(out).value(value);
  return out;
}

// The object of a segmented text as compact JSON, or the failure.
std::string segments_of(std::string_view text) {
  // The result is an optional around an expected: no value when the text does not begin with a
  // marker, an inner error when a marker's ID cannot be used.
  auto read = read_segments(text);
  if (!read) {
    return "not segmented";
  }
  if (!*read) {
    return "fails at " + read->error().identifier + " " +
           std::to_string(read->error().span.offset) + "+" +
           std::to_string(read->error().span.length);
  }
  return compact(**read);
}

// A repeated ID gathers its texts in an array. An error's span covers the marker without its line
// end: in the last row the second marker starts at byte 26, after a 23-byte marker, its newline
// and `b\n`, and is 28 bytes long although `\r\n` follows.
TEST(ReadSegments, BuildsTheObjectOfDottedIdentifiers) {
  const struct {
    const char *text;
    const char *expected;
  } cases[] = {
      {"", "not segmented"},
      {"plain\n<!-- segment: a -->\nx\n", "not segmented"},
      {"<!-- segment: a -->\n  one  \n", R"({"a":"one"})"},
      {"<!-- segment: a -->\r\nx\r\ny\r\n", R"({"a":"x\ny"})"},
      {"<!-- segment: a -->\n\n \n", R"({"a":""})"},
      {"<!-- segment: a -->\n1\n<!-- segment: b -->\n2\n<!-- segment: a -->\n3",
       R"({"a":["1","3"],"b":"2"})"},
      {"<!-- segment: b.c -->\nx\n<!-- segment: a -->\ny\n", R"({"a":"y","b":{"c":"x"}})"},
      {"<!-- segment: _x.y9 -->\nz", R"({"_x":{"y9":"z"}})"},
      {"<!-- segment: x-y -->\n", "fails at x-y 0+21"},
      {"<!-- segment: x..y -->\n", "fails at x..y 0+22"},
      {"<!-- segment: .x -->\n", "fails at .x 0+20"},
      {"<!-- segment: -->\n", "fails at  0+17"},
      // intro sorts first, so intro.more meets a string at intro.
      {"<!-- segment: intro.more -->\na\n<!-- segment: intro -->\nb\n"
       "<!-- segment: intro.more -->\nc\n",
       "fails at intro.more 0+28"},
      {"<!-- segment: intro -->\nb\n<!-- segment: intro.more -->\r\na\n",
       "fails at intro.more 26+28"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(segments_of(c.text), c.expected) << c.text;
  }
}

} // namespace
} // namespace zarvo::site::page_content
