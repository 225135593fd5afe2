// One finished output file as rendering hands it to publication.
#pragma once

#include "src/output/output_path.h"

#include <string>

namespace zarvo::output {

struct RenderedDocument {
  OutputPath path;   // accepted by the build's output plan
  std::string bytes; // the whole file
};

} // namespace zarvo::output
