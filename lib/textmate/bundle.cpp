/*
 * Unpacks one zstd frame held in memory into a string. The decoder context is set up first, then
 * reads the input and writes its output straight into the result, which doubles when full and is
 * cut to the bytes written at the end. The owning pointer frees the context on every return.
 */
#include "lib/textmate/bundle.h"

#include <zstd.h>

#include <memory>
#include <string>

namespace textmate {
namespace {

struct DStreamFree {
  void operator()(ZSTD_DStream *s) const { ZSTD_freeDStream(s); }
};

Error zstd_error(std::size_t code) {
  return {Error::Kind::Decompress, ZSTD_getErrorName(code)};
}

using Stream = std::unique_ptr<ZSTD_DStream, DStreamFree>;

std::expected<Stream, Error> open_stream() {
  Stream stream(ZSTD_createDStream());
  if (!stream)
    return std::unexpected(Error{Error::Kind::Decompress, "cannot create a decompression context"});
  if (auto rc = ZSTD_initDStream(stream.get()); ZSTD_isError(rc))
    return std::unexpected(zstd_error(rc));
  return stream;
}

} // namespace

std::expected<std::string, Error> decompress(std::string_view compressed) {
  auto opened = open_stream();
  if (!opened)
    return std::unexpected(opened.error());
  Stream stream = std::move(*opened);

  // The frame records its size; writing straight into a buffer of that size
  // saves copying. Without it the buffer grows as needed.
  auto known = ZSTD_getFrameContentSize(compressed.data(), compressed.size());
  // The extra byte leaves room after the recorded size is written, so a further pass needs no
  // doubling. It also turns a recorded size of 0 into a capacity of 1, since doubling 0 would
  // never make room.
  std::size_t capacity = known != ZSTD_CONTENTSIZE_UNKNOWN && known != ZSTD_CONTENTSIZE_ERROR &&
                                 known < (std::size_t{1} << 31)
                             ? static_cast<std::size_t>(known) + 1
                             : ZSTD_DStreamOutSize();
  std::string out(capacity, '\0');
  std::size_t written = 0;

  ZSTD_inBuffer in{compressed.data(), compressed.size(), 0};
  std::size_t rc = 1;
  while (rc != 0) {
    // Room is made before each call, so the truncation check below can take a pass without output
    // as lack of input, not a full buffer.
    if (written == out.size())
      out.resize(out.size() * 2);
    ZSTD_outBuffer o{out.data() + written, out.size() - written, 0};
    std::size_t before = in.pos;
    rc = ZSTD_decompressStream(stream.get(), &o, &in);
    if (ZSTD_isError(rc))
      return std::unexpected(zstd_error(rc));
    written += o.pos;
    if (rc != 0 && o.pos == 0 && in.pos == before && in.pos == in.size)
      return std::unexpected(Error{Error::Kind::Decompress, "truncated frame"});
  }
  if (in.pos < in.size) // a second frame: not ours
    return std::unexpected(Error{Error::Kind::Decompress, "data after the end of the frame"});
  out.resize(written);
  return out;
}

} // namespace textmate
