/*
 * Finds the width and height that an image declares in its header, with one reader per format. An
 * extension picks the ImageFormat, and the format picks the reader. Each reader pulls small blocks
 * through ByteSource::read at absolute offsets, so no read depends on a position left by an
 * earlier one. A failed read or a wrong signature ends the search with nothing. For a file on
 * disk, FileBytes supplies the bytes and holds the descriptor until the answer is ready.
 */
#include "src/asset/image_size.h"

#include "lib/ascii/ascii.h"
#include "src/files/input_file.h"

#include <array>
#include <cstring>
#include <unistd.h>

namespace zarvo::asset {
namespace {

using markdown::Dimensions;

// Folds the bytes with the first one highest: 01 02 gives 1 << 8 | 2 = 258. The result has 32
// bits, so size must not exceed 4.
std::uint32_t big_endian(const unsigned char *at, int size) {
  std::uint32_t value = 0;
  for (int i = 0; i < size; ++i) {
    value = value << 8 | at[i];
  }
  return value;
}

// The same folding from the last byte down: 2c 01 gives 1 << 8 | 0x2c = 300.
std::uint32_t little_endian(const unsigned char *at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) {
    value = value << 8 | at[i];
  }
  return value;
}

// Compares text.size() bytes without a bounds check, so the caller must hold that many. A literal
// passed here ends at its first NUL, so signatures containing one cannot be written this way.
bool starts_with(const unsigned char *bytes, std::string_view text) {
  return std::memcmp(bytes, text.data(), text.size()) == 0;
}

std::optional<Dimensions> non_empty(std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0) {
    return std::nullopt;
  }
  return Dimensions{width, height};
}

// The signature, then the IHDR chunk, which must come first.
std::optional<Dimensions> png(const ByteSource &source) {
  // Eight signature bytes, the chunk's length at 8 and its type at 12, then the width at 16 and
  // the height at 20.
  std::array<unsigned char, 24> h{};
  if (!source.read(0, h.data(), h.size()) || !starts_with(h.data(), "\x89PNG\r\n\x1a\n") ||
      !starts_with(h.data() + 12, "IHDR")) {
    return std::nullopt;
  }
  const std::uint32_t width = big_endian(h.data() + 16, 4);
  const std::uint32_t height = big_endian(h.data() + 20, 4);
  if (width > 0x7fffffff || height > 0x7fffffff) {
    return std::nullopt; // the format's own limit
  }
  return non_empty(width, height);
}

// The logical screen's size.
std::optional<Dimensions> gif(const ByteSource &source) {
  std::array<unsigned char, 10> h{};
  if (!source.read(0, h.data(), h.size()) ||
      !(starts_with(h.data(), "GIF87a") || starts_with(h.data(), "GIF89a"))) {
    return std::nullopt;
  }
  return non_empty(little_endian(h.data() + 6, 2), little_endian(h.data() + 8, 2));
}

// The first chunk decides: lossy, lossless or extended.
std::optional<Dimensions> webp(const ByteSource &source) {
  // "RIFF", a size, "WEBP", the chunk's name and the chunk's size take four bytes each, so the
  // chunk's data starts at offset 20.
  std::array<unsigned char, 20> h{};
  std::array<unsigned char, 10> data{};
  if (!source.read(0, h.data(), h.size()) || !starts_with(h.data(), "RIFF") ||
      !starts_with(h.data() + 8, "WEBP")) {
    return std::nullopt;
  }
  const unsigned char *chunk = h.data() + 12;
  // A three-byte frame tag, whose lowest bit is clear on a key frame, comes before the start code
  // and the two sides. If the read fails, the later name checks cannot match either and the result
  // is nothing.
  if (starts_with(chunk, "VP8 ") && source.read(20, data.data(), 10)) {
    if ((data[0] & 1) != 0 || !starts_with(data.data() + 3, "\x9d\x01\x2a")) {
      return std::nullopt; // not a key frame
    }
    // Only the low 14 bits are the size; the upper two hold a scaling hint: 0xc014 & 0x3fff = 20.
    return non_empty(little_endian(data.data() + 6, 2) & 0x3fff,
                     little_endian(data.data() + 8, 2) & 0x3fff);
  }
  if (starts_with(chunk, "VP8L") && source.read(20, data.data(), 5)) {
    const std::uint32_t bits = little_endian(data.data() + 1, 4);
    if (data[0] != 0x2f || bits >> 29 != 0) {
      return std::nullopt; // wrong signature or version
    }
    // Each side is stored less one, so neither can be zero and non_empty is not needed: stored
    // bits 0x3ffe give 16383 by 1.
    return Dimensions{(bits & 0x3fff) + 1, (bits >> 14 & 0x3fff) + 1};
  }
  if (starts_with(chunk, "VP8X") && source.read(20, data.data(), 10)) {
    // Four bytes of flags and reserved bits come first, then each side less one in 24 bits: 69999
    // stands for 70000.
    return Dimensions{little_endian(data.data() + 4, 3) + 1, little_endian(data.data() + 7, 3) + 1};
  }
  return std::nullopt;
}

// Start-of-frame markers: every SOFn but DHT (C4), JPG (C8) and DAC (CC).
bool is_start_of_frame(unsigned char marker) {
  return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// Markers that stand alone, without a length.
bool has_no_length(unsigned char marker) {
  return marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8);
}

// Walks the segments up to the first frame header; the scan data that
// follows is never read.
std::optional<Dimensions> jpeg(const ByteSource &source) {
  std::array<unsigned char, 2> start{};
  if (!source.read(0, start.data(), 2) || start[0] != 0xff || start[1] != 0xd8) {
    return std::nullopt;
  }
  std::uint64_t at = 2;
  unsigned char byte = 0;
  // Every pass consumes at least two bytes and a read past the end fails, so the loop ends on any
  // finite source.
  for (;;) {
    if (!source.read(at++, &byte, 1) || byte != 0xff) {
      return std::nullopt;
    }
    do {
      if (!source.read(at++, &byte, 1)) {
        return std::nullopt;
      }
    } while (byte == 0xff); // fill bytes
    if (has_no_length(byte)) {
      continue;
    }
    if (byte == 0xd9 || byte == 0xda) {
      return std::nullopt; // the image ended or its data began without a frame
    }
    std::array<unsigned char, 7> segment{};
    const bool frame = is_start_of_frame(byte);
    // A frame needs its length (2), precision (1), height (2) and width (2). Other segments need
    // only the length, so a short one near the end is not refused for want of seven bytes.
    if (!source.read(at, segment.data(), frame ? 7 : 2)) {
      return std::nullopt;
    }
    const std::uint32_t length = big_endian(segment.data(), 2);
    // The length counts its own two bytes, so a smaller value is malformed.
    if (length < 2) {
      return std::nullopt;
    }
    if (frame) {
      // The height is stored before the width.
      return non_empty(big_endian(segment.data() + 5, 2), big_endian(segment.data() + 3, 2));
    }
    // Here at still points to the length field, so a field at 4 with length 16 puts the next
    // marker at 20.
    at += length;
  }
}

class FileBytes final : public ByteSource {
public:
  explicit FileBytes(int descriptor) : descriptor_(descriptor) {}
  ~FileBytes() override { ::close(descriptor_); }
  FileBytes(const FileBytes &) = delete;
  FileBytes &operator=(const FileBytes &) = delete;

  // Loops because pread may deliver fewer bytes than asked. End of file before size bytes is a
  // failure, and the buffer may then be partly filled.
  bool read(std::uint64_t offset, unsigned char *into, std::size_t size) const override {
    while (size > 0) {
      const ssize_t got = ::pread(descriptor_, into, size, static_cast<off_t>(offset));
      if (got <= 0) {
        return false;
      }
      into += got;
      offset += static_cast<std::uint64_t>(got);
      size -= static_cast<std::size_t>(got);
    }
    return true;
  }

private:
  int descriptor_;
};

} // namespace

std::optional<ImageFormat> image_format_for_extension(std::string_view extension) {
  const std::string lower = ascii::to_lower(extension);
  if (lower == "png") {
    return ImageFormat::png;
  }
  if (lower == "jpg" || lower == "jpeg") {
    return ImageFormat::jpeg;
  }
  if (lower == "gif") {
    return ImageFormat::gif;
  }
  if (lower == "webp") {
    return ImageFormat::webp;
  }
  return std::nullopt;
}

std::optional<Dimensions> read_image_dimensions(ImageFormat format, const ByteSource &bytes) {
  switch (format) {
  case ImageFormat::png:
    return png(bytes);
  case ImageFormat::jpeg:
    return jpeg(bytes);
  case ImageFormat::gif:
    return gif(bytes);
  case ImageFormat::webp:
    return webp(bytes);
  }
  return std::nullopt;
}

std::optional<Dimensions> read_image_file_dimensions(ImageFormat format,
                                                     const std::filesystem::path &path) {
  auto file = files::InputFile::open_regular(path);
  if (!file) {
    return std::nullopt;
  }
  // FileBytes closes the descriptor it is given, so it takes a released one rather than one that
  // file would still close.
  const FileBytes bytes(file->release());
  return read_image_dimensions(format, bytes);
}

} // namespace zarvo::asset
