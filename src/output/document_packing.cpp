#include "src/output/document_packing.h"

#include "src/diagnostics/invariant.h"

#include <zstd.h>

#include <algorithm>

namespace zarvo::output {
namespace {

// Documents of one site share most of their markup (the head, the
// navigation, the footer), so each frame is made against the start of the
// first document packed: smaller than a frame on its own, and quicker to
// make. A fast negative level keeps packing cheap; Huffman coding of
// literals would cost as much again.
constexpr int kLevel = -1;
constexpr std::size_t kDictionaryBytes = 32 * 1024;
// Below this a frame's header outweighs what it saves.
constexpr std::size_t kSmallest = 64;

} // namespace

struct DocumentPacker::Context {
  ZSTD_CCtx *zstd = ZSTD_createCCtx();
  ZSTD_CDict *dictionary = nullptr;
  std::shared_ptr<const std::string> dictionary_text;
  std::string frame;
  ~Context() {
    ZSTD_freeCDict(dictionary);
    ZSTD_freeCCtx(zstd);
  }

  // The context keeps a reference to the digested dictionary rather than
  // being handed it with each frame: handed over per frame, its tables are
  // copied into the context for every document, a large part of the packing
  // time of a site's small pages.
  void choose_dictionary(const std::string &first) {
    auto text = std::make_shared<const std::string>(
        first.substr(0, std::min(first.size(), kDictionaryBytes)));
    dictionary = ZSTD_createCDict(text->data(), text->size(), kLevel);
    if (dictionary && ZSTD_isError(ZSTD_CCtx_refCDict(zstd, dictionary))) {
      ZSTD_freeCDict(dictionary);
      dictionary = nullptr;
    }
    if (dictionary) {
      dictionary_text = std::move(text);
    }
  }
};

DocumentPacker::DocumentPacker() : context_(std::make_unique<Context>()) {}
DocumentPacker::~DocumentPacker() = default;

void DocumentPacker::pack(RenderedDocument &document) {
  Context &context = *context_;
  if (document.packed || !context.zstd || document.bytes.size() < kSmallest) {
    return;
  }
  if (!context.dictionary_text) {
    context.choose_dictionary(document.bytes);
  }
  std::string &frame = context.frame;
  frame.resize(ZSTD_compressBound(document.bytes.size()));
  const std::size_t size =
      context.dictionary ? ZSTD_compress2(context.zstd, frame.data(), frame.size(),
                                          document.bytes.data(), document.bytes.size())
                         : ZSTD_compressCCtx(context.zstd, frame.data(), frame.size(),
                                             document.bytes.data(), document.bytes.size(), kLevel);
  if (ZSTD_isError(size) || size >= document.bytes.size()) {
    return;
  }
  // A new string, not an assignment: the old one's room must go with it.
  document.bytes = std::string(frame.data(), size);
  document.packed = true;
  document.dictionary = context.dictionary_text;
}

struct DocumentUnpacker::Context {
  ZSTD_DCtx *zstd = ZSTD_createDCtx();
  ZSTD_DDict *dictionary = nullptr;
  const std::string *dictionary_text = nullptr; // what `dictionary` was made of
  ~Context() {
    ZSTD_freeDDict(dictionary);
    ZSTD_freeDCtx(zstd);
  }

  // The digested form of `text`, made once for the documents that share it.
  ZSTD_DDict *dictionary_of(const std::string &text) {
    if (dictionary_text != &text) {
      ZSTD_freeDDict(dictionary);
      dictionary = ZSTD_createDDict(text.data(), text.size());
      dictionary_text = dictionary ? &text : nullptr;
    }
    return dictionary;
  }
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
    diagnostics::invariant_broken("a packed document is one frame of known size");
  }
  scratch_.resize(size);
  std::size_t written = 0;
  if (document.dictionary) {
    ZSTD_DDict *dictionary = context_->dictionary_of(*document.dictionary);
    if (!dictionary) {
      diagnostics::invariant_broken("a packing dictionary can be digested again");
    }
    written = ZSTD_decompress_usingDDict(context_->zstd, scratch_.data(), scratch_.size(),
                                         frame.data(), frame.size(), dictionary);
  } else {
    written = ZSTD_decompressDCtx(context_->zstd, scratch_.data(), scratch_.size(), frame.data(),
                                  frame.size());
  }
  if (ZSTD_isError(written) || written != size) {
    diagnostics::invariant_broken("a packed document unpacks to its recorded size");
  }
  return scratch_;
}

std::string document_text(const RenderedDocument &document) {
  DocumentUnpacker unpacker;
  return std::string(unpacker.bytes(document));
}

} // namespace zarvo::output
