/*
 * Checks the header readers against images built byte by byte, then the extension lookup and the
 * reading of real files. Small builders write each format's fields in its own byte order, and
 * MemoryBytes hands the result to read_image_dimensions. The files are built only as far as the
 * readers look, so they need not be images that a decoder would accept.
 */
#include "src/asset/image_size.h"

#include "src/asset/testing/image_bytes.h"
#include "src/files/testing/test_tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

namespace zarvo::asset {
namespace {

using asset::testing::be32;
using asset::testing::png;

using markdown::Dimensions;

// Owns its bytes, so a temporary built from a table row stays valid for the whole read.
class MemoryBytes final : public ByteSource {
public:
  explicit MemoryBytes(std::string bytes) : bytes_(std::move(bytes)) {}
  bool read(std::uint64_t offset, unsigned char *into, std::size_t size) const override {
    // Testing the offset first keeps the unsigned subtraction from wrapping.
    if (offset > bytes_.size() || bytes_.size() - offset < size) {
      return false;
    }
    std::memcpy(into, bytes_.data() + offset, size);
    return true;
  }

private:
  std::string bytes_;
};

// Keeps the low 16 bits, lowest byte first: 300 becomes 2c 01.
std::string le16(std::uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8)};
}
// 69999 is 0x01116f and becomes 6f 11 01.
std::string le24(std::uint32_t v) {
  return le16(v) + static_cast<char>(v >> 16);
}
std::string le32(std::uint32_t v) {
  return le16(v) + le16(v >> 16);
}

// The explicit length keeps the three NUL bytes, which a plain literal would lose at the first
// one.
std::string gif(std::uint32_t w, std::uint32_t h) {
  return "GIF89a" + le16(w) + le16(h) + std::string("\0\0\0", 3);
}
// The outer size counts "WEBP" (4), the chunk's name and size (8) and the data: ten bytes of data
// give 22.
std::string riff(std::string_view chunk, std::string data) {
  return "RIFF" + le32(4 + 8 + static_cast<std::uint32_t>(data.size())) + "WEBP" +
         std::string(chunk) + le32(static_cast<std::uint32_t>(data.size())) + data;
}
// The first byte, 0x10, has its lowest bit clear and so marks a key frame. The start code then
// lands at offset 3, the width at 6 and the height at 8.
std::string vp8(std::uint32_t w, std::uint32_t h) {
  return riff("VP8 ", std::string("\x10\x02\x00\x9d\x01\x2a", 6) + le16(w) + le16(h) +
                          std::string(4, '\0'));
}
// The shift binds tighter than the bitwise or, so the height less one sits above the 14 bits of
// the width less one. Heights up to 16384 leave the version bits zero.
std::string vp8l(std::uint32_t w, std::uint32_t h) {
  return riff("VP8L", "\x2f" + le32((w - 1) | (h - 1) << 14) + std::string(4, '\0'));
}
std::string vp8x(std::uint32_t w, std::uint32_t h) {
  return riff("VP8X", std::string(4, '\0') + le24(w - 1) + le24(h - 1));
}
// The length includes its own two bytes, and substr(2) keeps the low half of the four-byte number.
// A body of 3004 bytes gives 3006, written 0b be.
std::string segment(unsigned char marker, std::string body) {
  return std::string{'\xff', static_cast<char>(marker)} +
         be32(static_cast<std::uint32_t>(body.size() + 2)).substr(2) + body;
}
// Whatever is passed as before goes between the start marker and the frame, so a test can make the
// reader step over it. The closing scan segment comes after the frame and should not be reached.
std::string jpeg(unsigned char frame, std::uint32_t w, std::uint32_t h, std::string before = {}) {
  return "\xff\xd8" + before +
         segment(frame, "\x08" + be32(h).substr(2) + be32(w).substr(2) + std::string(3, '\0')) +
         segment(0xda, std::string(6, '\0'));
}

TEST(ImageSize, ReadsEachFormatsHeader) {
  struct Case {
    const char *name;
    ImageFormat format;
    std::string bytes;
    std::optional<Dimensions> size;
  };
  // Long enough that the frame is found only by skipping the segment's full length.
  const std::string exif = segment(0xe1, "Exif" + std::string(3000, 'x'));
  // Several rows sit on an edge: 0x80000000 is one above the largest PNG side, 0xc000 | 20 sets
  // the two bits that the lossy reader must mask off, and the fill bytes stand before the frame
  // marker's own ff.
  const Case cases[] = {
      {"png", ImageFormat::png, png(640, 480), Dimensions{640, 480}},
      {"png with zero width", ImageFormat::png, png(0, 480), std::nullopt},
      {"png above the format's limit", ImageFormat::png, png(0x80000000u, 1), std::nullopt},
      {"png cut short", ImageFormat::png, png(640, 480).substr(0, 20), std::nullopt},
      {"png without IHDR first", ImageFormat::png,
       std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IDAT" + be32(1) + be32(1), std::nullopt},
      {"gif", ImageFormat::gif, gif(300, 2), Dimensions{300, 2}},
      {"gif87a", ImageFormat::gif, "GIF87a" + le16(5) + le16(7), Dimensions{5, 7}},
      {"gif with another signature", ImageFormat::gif, "GIF90a" + le16(5) + le16(7), std::nullopt},
      {"lossy webp", ImageFormat::webp, vp8(1024, 768), Dimensions{1024, 768}},
      {"lossy webp keeps 14 bits", ImageFormat::webp, vp8(0xc000 | 20, 30), Dimensions{20, 30}},
      {"lossless webp", ImageFormat::webp, vp8l(16383, 1), Dimensions{16383, 1}},
      {"extended webp", ImageFormat::webp, vp8x(70000, 3), Dimensions{70000, 3}},
      {"webp with an unknown chunk", ImageFormat::webp, riff("ALPH", std::string(12, '\0')),
       std::nullopt},
      {"baseline jpeg", ImageFormat::jpeg, jpeg(0xc0, 800, 600), Dimensions{800, 600}},
      {"progressive jpeg after exif", ImageFormat::jpeg, jpeg(0xc2, 12, 34, exif),
       Dimensions{12, 34}},
      {"jpeg with fill bytes", ImageFormat::jpeg, jpeg(0xc1, 3, 4, "\xff\xff"), Dimensions{3, 4}},
      {"jpeg whose huffman table is no frame", ImageFormat::jpeg,
       jpeg(0xc0, 9, 9, segment(0xc4, std::string(7, '\x01'))), Dimensions{9, 9}},
      {"jpeg with height left to DNL", ImageFormat::jpeg, jpeg(0xc0, 9, 0), std::nullopt},
      {"jpeg whose scan comes first", ImageFormat::jpeg,
       "\xff\xd8" + segment(0xda, "abc") + jpeg(0xc0, 1, 1).substr(2), std::nullopt},
      {"jpeg with a bad length", ImageFormat::jpeg, std::string("\xff\xd8\xff\xe0\x00\x01", 6),
       std::nullopt},
      {"text named as an image", ImageFormat::jpeg, "not an image at all", std::nullopt},
      {"empty", ImageFormat::gif, "", std::nullopt},
      {"png read as gif", ImageFormat::gif, png(1, 1), std::nullopt},
  };
  for (const Case &c : cases) {
    // Names the row in a failure, since all rows share one expectation.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read_image_dimensions(c.format, MemoryBytes(c.bytes)), c.size);
  }
}

TEST(ImageSize, FormatsByExtension) {
  EXPECT_EQ(image_format_for_extension("PNG"), ImageFormat::png);
  EXPECT_EQ(image_format_for_extension("Jpeg"), ImageFormat::jpeg);
  EXPECT_EQ(image_format_for_extension("jpg"), ImageFormat::jpeg);
  EXPECT_EQ(image_format_for_extension("gif"), ImageFormat::gif);
  EXPECT_EQ(image_format_for_extension("webp"), ImageFormat::webp);
  // "pngx" shows that the whole extension must match, not just its start.
  for (std::string_view other : {"svg", "tiff", "", "pngx"}) {
    EXPECT_FALSE(image_format_for_extension(other)) << other;
  }
}

TEST(ImageSize, ReadsFilesAndForgivesMissingOnes) {
  files::testing::TempTree tree;
  const auto path = tree.file("a.png", png(2, 3));
  // The parentheses keep the comma in the braces from splitting the macro's arguments.
  EXPECT_EQ(read_image_file_dimensions(ImageFormat::png, path), (Dimensions{2, 3}));
  EXPECT_FALSE(read_image_file_dimensions(ImageFormat::png, tree / "missing.png"));
  EXPECT_FALSE(read_image_file_dimensions(ImageFormat::png, tree.root()));
  // Opening a FIFO that has no writer can block for ever, so this also checks that the call
  // returns.
  ASSERT_EQ(::mkfifo((tree / "pipe.png").c_str(), 0600), 0);
  EXPECT_FALSE(read_image_file_dimensions(ImageFormat::png, tree / "pipe.png"));
}

} // namespace
} // namespace zarvo::asset
