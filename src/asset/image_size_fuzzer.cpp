// Feeds arbitrary bytes to every image header reader: none may read out of
// bounds, loop or crash.
#include "src/asset/image_size.h"

#include <cstring>

namespace {

// Reads straight from the fuzzer's buffer without a copy, so it must not outlive the call that
// received the buffer.
class Bytes final : public zarvo::asset::ByteSource {
public:
  Bytes(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}
  bool read(std::uint64_t offset, unsigned char *into, std::size_t size) const override {
    // The offset is tested first because the unsigned subtraction would wrap: size 10 less offset
    // 11 is a huge number.
    if (offset > size_ || size_ - offset < size) {
      return false;
    }
    std::memcpy(into, data_ + offset, size);
    return true;
  }

private:
  const std::uint8_t *data_;
  std::size_t size_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using zarvo::asset::ImageFormat;
  const Bytes bytes(data, size);
  for (ImageFormat format :
       {ImageFormat::png, ImageFormat::jpeg, ImageFormat::gif, ImageFormat::webp}) {
    if (const auto found = zarvo::asset::read_image_dimensions(format, bytes)) {
      // An empty size breaks the readers' contract, so it must stop the run as a crash does.
      if (found->width == 0 || found->height == 0) {
        __builtin_trap();
      }
    }
  }
  return 0;
}
