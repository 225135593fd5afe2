// Rendered documents wait in memory until the whole build has succeeded, so
// a large site holds every page at once. Packing each one with zstd keeps
// that waiting set a fraction of its size for little of the build's time;
// publication unpacks each document just before it writes it.
#pragma once

#include "src/output/rendered_document.h"

#include <memory>
#include <string>
#include <string_view>

namespace zarvo::output {

class DocumentPacker {
public:
  DocumentPacker();
  ~DocumentPacker();
  DocumentPacker(const DocumentPacker &) = delete;
  DocumentPacker &operator=(const DocumentPacker &) = delete;

  // Replaces an unpacked document's bytes by one zstd frame of them when the
  // frame is smaller; otherwise, or without a compression context, leaves
  // the document as it is. The first document packed lends its start as
  // the dictionary of every frame this packer makes.
  void pack(RenderedDocument &document);

private:
  struct Context;
  std::unique_ptr<Context> context_;
};

class DocumentUnpacker {
public:
  DocumentUnpacker();
  ~DocumentUnpacker();
  DocumentUnpacker(const DocumentUnpacker &) = delete;
  DocumentUnpacker &operator=(const DocumentUnpacker &) = delete;

  // The bytes to write for the document: its own when it is not packed,
  // else its unpacked text, valid until the next call.
  std::string_view bytes(const RenderedDocument &document);

private:
  struct Context;
  std::unique_ptr<Context> context_;
  std::string scratch_;
};

// The document's text whether or not it is packed.
std::string document_text(const RenderedDocument &document);

} // namespace zarvo::output
