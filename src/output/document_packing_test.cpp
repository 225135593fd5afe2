/*
 * Checks that packed documents come back byte for byte, through a fresh unpacker, a shared one and
 * a real publication. The documents are generated pages, repetitive enough to shrink, and short
 * texts that stay unpacked.
 */
#include "src/output/document_packing.h"

#include "src/output/publish.h"
#include "src/site/source_files/test_tree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace zarvo::output {
namespace {

RenderedDocument document(std::string text) {
  return {*validate_output_path("index.html"), std::move(text)};
}

std::string page_of(std::size_t paragraphs) {
  std::string text = "<!doctype html><html><body>";
  for (std::size_t i = 0; i < paragraphs; ++i) {
    text += "<p>paragraph " + std::to_string(i) + " of a page that repeats itself</p>\n";
  }
  return text + "</body></html>";
}

TEST(DocumentPacking, PacksWhatShrinksAndGivesBackTheSameText) {
  struct Case {
    const char *name;
    std::string text;
    bool packed;
  };
  const Case cases[] = {
      {"a page", page_of(200), true},
      {"empty", "", false},
      {"too short to gain", "<p>x</p>", false},
      {"binary zeros", std::string(4096, '\0'), true},
  };
  // One packer serves every case, so the first page, about 10 KB and thus under the 32 KB limit,
  // is wholly the dictionary for the zeros too.
  DocumentPacker packer;
  for (const Case &c : cases) {
    RenderedDocument packed = document(c.text);
    packer.pack(packed);
    EXPECT_EQ(packed.packed, c.packed) << c.name;
    if (c.packed) {
      EXPECT_LT(packed.bytes.size(), c.text.size()) << c.name;
    }
    // Packing twice must not pack the frame again.
    const std::string once = packed.bytes;
    packer.pack(packed);
    EXPECT_EQ(packed.bytes, once) << c.name;
    EXPECT_EQ(document_text(packed), c.text) << c.name;
  }
}

TEST(DocumentPacking, OneUnpackerServesManyDocuments) {
  DocumentPacker packer;
  DocumentUnpacker unpacker;
  // The first size makes the dictionary the later frames share. Size 0 leaves only the 41 bytes of
  // surrounding markup, below the 64-byte minimum, so the unpacker also meets a plain document
  // between two packed ones.
  for (std::size_t size : {300u, 5u, 40u, 0u, 1000u}) {
    RenderedDocument packed = document(page_of(size));
    packer.pack(packed);
    EXPECT_EQ(unpacker.bytes(packed), page_of(size)) << size;
  }
}

TEST(DocumentPacking, PublicationWritesThePagesText) {
  site::testing::TempTree site;
  DocumentPacker packer;
  std::vector<RenderedDocument> documents;
  documents.push_back(document(page_of(100)));
  // Eight bytes stay unpacked, so publication gets both forms in one run.
  documents.push_back({*validate_output_path("short.html"), "<p>x</p>"});
  for (RenderedDocument &each : documents) {
    packer.pack(each);
  }
  // Without a packed page here, the comparison below would not show that publication unpacks.
  ASSERT_TRUE(documents[0].packed);
  const NoCopiedFiles none;
  ASSERT_TRUE(publish_output_directory(site.root(), *validate_output_path("public"), {},
                                       std::move(documents), {none, none, none}));
  const auto read = [&](const char *name) {
    std::ifstream in(site / "public" / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  EXPECT_EQ(read("index.html"), page_of(100));
  EXPECT_EQ(read("short.html"), "<p>x</p>");
}

} // namespace
} // namespace zarvo::output
