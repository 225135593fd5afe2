/*
 * Unpacks one zstd frame into a string through a fixed-size chunk that is appended to the result
 * after each call. A first loop runs until the input is used up, and a second one drains output
 * that did not fit in the last chunk. The frame counts as complete only when zstd returns 0.
 */
#include "lib/textmate/bundle.h"

#include <zstd.h>

#include <memory>

namespace textmate {
namespace {

struct DStreamFree {
  void operator()(ZSTD_DStream *s) const { ZSTD_freeDStream(s); }
};

Error zstd_error(std::size_t code) {
  return {Error::Kind::Decompress, ZSTD_getErrorName(code)};
}

} // namespace

std::expected<std::string, Error> decompress(std::string_view compressed) {
  std::unique_ptr<ZSTD_DStream, DStreamFree> stream(ZSTD_createDStream());
  if (!stream)
    return std::unexpected(Error{Error::Kind::Decompress, "cannot create a decompression context"});
  if (auto rc = ZSTD_initDStream(stream.get()); ZSTD_isError(rc))
    return std::unexpected(zstd_error(rc));

  std::string out;
  // The frame records its size; reserving it avoids regrowth.
  auto known = ZSTD_getFrameContentSize(compressed.data(), compressed.size());
  if (known != ZSTD_CONTENTSIZE_UNKNOWN && known != ZSTD_CONTENTSIZE_ERROR && known < (1u << 30))
    out.reserve(known);

  ZSTD_inBuffer in{compressed.data(), compressed.size(), 0};
  std::string chunk(ZSTD_DStreamOutSize(), '\0');
  // Starting above 0 sends empty input, which skips the first loop, into the second one, where it
  // is reported as truncated.
  std::size_t rc = 1;
  while (in.pos < in.size) {
    ZSTD_outBuffer o{chunk.data(), chunk.size(), 0};
    rc = ZSTD_decompressStream(stream.get(), &o, &in);
    if (ZSTD_isError(rc))
      return std::unexpected(zstd_error(rc));
    out.append(chunk.data(), o.pos);
    if (rc == 0 && in.pos < in.size) // a second frame: not ours
      return std::unexpected(Error{Error::Kind::Decompress, "data after the end of the frame"});
  }
  // Flush whatever the decoder still holds.
  while (rc != 0) {
    ZSTD_outBuffer o{chunk.data(), chunk.size(), 0};
    rc = ZSTD_decompressStream(stream.get(), &o, &in);
    if (ZSTD_isError(rc))
      return std::unexpected(zstd_error(rc));
    out.append(chunk.data(), o.pos);
    // All input is consumed by now, so a call that yields nothing and still wants more can never
    // finish.
    if (o.pos == 0 && rc != 0)
      return std::unexpected(Error{Error::Kind::Decompress, "truncated frame"});
  }
  return out;
}

} // namespace textmate
