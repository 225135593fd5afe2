// One finished output file as rendering hands it to publication.
#pragma once

#include "src/output/output_path.h"

#include <memory>
#include <string>

namespace zarvo::output {

struct RenderedDocument {
  OutputPath path;     // accepted by the build's output plan
  std::string bytes;   // the document, or one zstd frame of it when packed
  bool packed = false; // see document_packing.h
  // When packed: the text the frame was made against, shared by every
  // document of its packer; null for a frame made on its own.
  std::shared_ptr<const std::string> dictionary{};
};

} // namespace zarvo::output
