/*
 * Checks the lookup of media types by extension, in either ASCII case, and by file name, including
 * names that yield no extension.
 */
#include "lib/mime/mime_types.h"

#include <gtest/gtest.h>

namespace mime {
namespace {

TEST(Mime, TypesByExtensionIgnoreAsciiCase) {
  const std::pair<const char *, const char *> known[] = {
      {"png", "image/png"},     {"PNG", "image/png"},        {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},   {"gif", "image/gif"},        {"webp", "image/webp"},
      {"svg", "image/svg+xml"}, {"css", "text/css"},         {"txt", "text/plain"},
      {"html", "text/html"},    {"json", "application/json"}};
  for (const auto &[extension, type] : known) {
    EXPECT_EQ(type_for_extension(extension), type) << extension;
  }
  // An empty extension, an unlisted one and one with a non-ASCII letter must all give no result
  // rather than a nearby entry.
  for (const char *unknown : {"", "no-such-extension", "p\u00f1g"}) {
    EXPECT_EQ(type_for_extension(unknown), std::nullopt) << unknown;
  }
}

TEST(Mime, TypesByFileName) {
  EXPECT_EQ(type_for_file_name("photo.JPG"), "image/jpeg");
  // Only the last dot counts. Comparing with the lookup of "gz" shows this whatever type the table
  // gives it.
  EXPECT_EQ(type_for_file_name("archive.tar.gz"), type_for_extension("gz"));
  EXPECT_EQ(type_for_file_name(".png"), std::nullopt);
  EXPECT_EQ(type_for_file_name("README"), std::nullopt);
  EXPECT_EQ(type_for_file_name("notes."), std::nullopt);
}

} // namespace
} // namespace mime
