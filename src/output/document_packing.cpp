#include "src/output/document_packing.h"

#include "src/output/detail/invariant.h"

#include <zstd.h>

namespace zarvo::output {

struct DocumentPacker::Context {
  ZSTD_CCtx *zstd = ZSTD_createCCtx();
  std::string frame;
  ~Context() { ZSTD_freeCCtx(zstd); }
};

DocumentPacker::DocumentPacker() : context_(std::make_unique<Context>()) {}
DocumentPacker::~DocumentPacker() = default;

void DocumentPacker::pack(RenderedDocument &document) {
  if (document.packed || !context_->zstd) {
    return;
  }
  std::string &frame = context_->frame;
  frame.resize(ZSTD_compressBound(document.bytes.size()));
  const std::size_t size = ZSTD_compressCCtx(context_->zstd, frame.data(), frame.size(),
                                             document.bytes.data(), document.bytes.size(), 1);
  if (ZSTD_isError(size) || size >= document.bytes.size()) {
    return;
  }
  // A new string, not an assignment: the old one's room must go with it.
  document.bytes = std::string(frame.data(), size);
  document.packed = true;
}

struct DocumentUnpacker::Context {
  ZSTD_DCtx *zstd = ZSTD_createDCtx();
  ~Context() { ZSTD_freeDCtx(zstd); }
};

DocumentUnpacker::DocumentUnpacker() : context_(std::make_unique<Context>()) {}
DocumentUnpacker::~DocumentUnpacker() = default;

std::string_view DocumentUnpacker::bytes(const RenderedDocument &document) {
  if (!document.packed) {
    return document.bytes;
  }
  // The frames are our own, made in this process with their sizes recorded:
  // one that does not unpack means the memory holding it was damaged.
  const std::string &frame = document.bytes;
  const unsigned long long size = ZSTD_getFrameContentSize(frame.data(), frame.size());
  if (!context_->zstd || size == ZSTD_CONTENTSIZE_UNKNOWN || size == ZSTD_CONTENTSIZE_ERROR) {
    detail::invariant_broken("a packed document is one frame of known size");
  }
  scratch_.resize(size);
  const std::size_t written = ZSTD_decompressDCtx(context_->zstd, scratch_.data(), scratch_.size(),
                                                  frame.data(), frame.size());
  if (ZSTD_isError(written) || written != size) {
    detail::invariant_broken("a packed document unpacks to its recorded size");
  }
  return scratch_;
}

std::string document_text(const RenderedDocument &document) {
  DocumentUnpacker unpacker;
  return std::string(unpacker.bytes(document));
}

} // namespace zarvo::output
