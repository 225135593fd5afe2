/*
 * Checks the choice of media type by file name, from the fixed HTML answer through the MIME table
 * to the fallback, and then the test for HTML types.
 */
#include "src/server/files/media_type.h"

#include <gtest/gtest.h>

namespace zarvo::server {
namespace {

TEST(MediaTypeFor, HtmlIsUtf8InAnyCaseOthersComeFromTheTable) {
  // "page.htm" gets the table's type without a charset, as only "html" has the fixed answer;
  // "bad.\xff" is not valid UTF-8, so it falls back.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"index.html", "text/html; charset=utf-8"},
      {"page.HTML", "text/html; charset=utf-8"},
      {"page.Html", "text/html; charset=utf-8"},
      {"page.htm", "text/html"},
      {"site.css", "text/css"},
      {"logo.png", "image/png"},
      {"LOGO.PNG", "image/png"},
      {"archive.tar.gz", "application/gzip"},
      {".htaccess", "application/octet-stream"},
      {".html", "application/octet-stream"},
      {"notes.", "application/octet-stream"},
      {"README", "application/octet-stream"},
      {"data.unknownext", "application/octet-stream"},
      {"bad.\xff", "application/octet-stream"},
  };
  for (const auto &[name, type] : cases) {
    EXPECT_EQ(media_type_for(name), type) << name;
  }
  EXPECT_TRUE(is_html_media_type("text/html"));
  EXPECT_TRUE(is_html_media_type("text/html; charset=utf-8"));
  EXPECT_FALSE(is_html_media_type("application/xhtml+xml"));
}

} // namespace
} // namespace zarvo::server
