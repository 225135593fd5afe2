/*
 * Pins down, text by text, what the name checks accept and refuse, along with two helpers for
 * output paths: the reserved namespace and the last extension.
 */
#include "src/config/names.h"
#include "src/config/output_path.h"

#include <gtest/gtest.h>

namespace zarvo::config {
namespace {

TEST(Names, SimpleIdentifiers) {
  for (const char *text : {"a", "_", "_1", "Feed_2"}) {
    EXPECT_TRUE(is_simple_identifier(text)) << text;
  }
  for (const char *text : {"", "1a", "a-b", "a.b", "\u00e4", "a b"}) {
    EXPECT_FALSE(is_simple_identifier(text)) << text;
  }
}

TEST(Names, UrlPathText) {
  for (const char *text : {"", "a%20b", "%C3%A9", "%41", "!$&'()*+,-.:;=@_~", "Az09"}) {
    EXPECT_TRUE(is_url_path_text(text)) << text;
  }
  // Both hex digits must be there and uppercase, and the four barred escapes fail even when well
  // formed. A slash is refused as well, so accepted text stays within one path component.
  for (const char *text : {"a%2fb", "%2F", "%2E", "%5C", "%00", "%4", "%", "a%", "%G0", "%e9",
                           "a/b", "a b", "\u00e9", "a#b", "a?b", "a\"b", "a\\b", "[x]"}) {
    EXPECT_FALSE(is_url_path_text(text)) << text;
  }
}

TEST(Names, SeriesIds) {
  for (const char *text : {"intro", "part-1", "a.b", "(x)"}) {
    EXPECT_EQ(parse_series_id(text), text);
  }
  // Each ID stands beside its quoted form, in which quotes, backslashes and tabs are escaped.
  // `a:b` and `a*b` are valid URL-path text and fail on portability alone.
  const std::pair<std::string, std::string> refused[] = {
      {"", "\"\""},           {".", "\".\""},
      {"..", "\"..\""},       {"a%20b", "\"a%20b\""},
      {"a:b", "\"a:b\""},     {"a*b", "\"a*b\""},
      {"a.", "\"a.\""},       {"a/b", "\"a/b\""},
      {"con", "\"con\""},     {"con.txt", "\"con.txt\""},
      {"a\"b", "\"a\\\"b\""}, {"a\\b", "\"a\\\\b\""},
      {"a\tb", "\"a\\tb\""},
  };
  for (const auto &[id, quoted] : refused) {
    EXPECT_EQ(parse_series_id(id).error(),
              "series ID " + quoted +
                  " must be a literal portable URL-path component without percent escapes")
        << id;
  }
}

TEST(Names, BlankTextIsOnlyWhiteSpace) {
  for (const char *text : {"", " ", "\t\n", "\u00a0\u3000"}) {
    EXPECT_TRUE(is_blank(text)) << text;
  }
  // U+200B, the zero width space, does not have the White_Space property, so it counts as text.
  for (const char *text : {"a", " a ", "\u200b"}) {
    EXPECT_FALSE(is_blank(text)) << text;
  }
}

TEST(OutputPaths, ReservedNamespace) {
  // Only the first component is reserved; the same name deeper down is not.
  EXPECT_TRUE(starts_with_reserved_namespace(*output::validate_output_path("__zarvo/feed.xml")));
  EXPECT_FALSE(
      starts_with_reserved_namespace(*output::validate_output_path("blog/__zarvo/feed.xml")));
}

TEST(OutputPaths, LastExtension) {
  EXPECT_EQ(last_extension("a/b.min.css"), "css");
  // A leading dot starts the name, not an extension, and a dot in a folder name is ignored.
  EXPECT_EQ(last_extension("styles/.css"), "");
  EXPECT_EQ(last_extension("noext"), "");
  EXPECT_EQ(last_extension("a.b/c"), "");
}

} // namespace
} // namespace zarvo::config
