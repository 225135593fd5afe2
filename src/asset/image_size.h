// Image sizes read from the headers of PNG, JPEG, GIF and WebP files: no
// pixel data is decoded, and a file is read only as the format its name
// claims.
#pragma once

#include "src/markdown/scope.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace zarvo::asset {

enum class ImageFormat : std::uint8_t { png, jpeg, gif, webp };

// The format whose size is read for files with `extension`: png, jpg,
// jpeg, gif and webp in any ASCII case; nothing for every other extension.
std::optional<ImageFormat> image_format_for_extension(std::string_view extension);

// Reads bytes of the file being probed. Answers false when fewer than
// `size` bytes exist at `offset` or the read fails.
class ByteSource {
public:
  virtual ~ByteSource() = default;
  virtual bool read(std::uint64_t offset, unsigned char *into, std::size_t size) const = 0;
};

// The width and height that the header of a `format` file gives, or
// nothing when the header is malformed, cut short or declares an empty
// image. Reads only the header's bytes.
std::optional<markdown::Dimensions> read_image_dimensions(ImageFormat format,
                                                          const ByteSource &bytes);

// The same for the file at `path`; a file that cannot be opened has none.
std::optional<markdown::Dimensions> read_image_file_dimensions(ImageFormat format,
                                                               const std::filesystem::path &path);

} // namespace zarvo::asset
