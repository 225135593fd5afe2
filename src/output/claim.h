// What the site model claims of the output folder: one OutputClaim per file
// that some producer will write, with the declarations behind it.
#pragma once

#include "src/diagnostics/diagnostic.h"
#include "src/output/output_path.h"

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace zarvo::output {

// One declaration behind a claim.
struct ClaimOrigin {
  // A file copied verbatim to the claimed path (assets, deployment files,
  // licence texts).
  struct File {
    std::filesystem::path source_path;
  };
  // Anything else: "page guide/intro", "taxonomy tags", ... with the place
  // of its declaration in the declaring file.
  struct Authored {
    std::string description;
    diagnostics::SharedSource source_code;
    diagnostics::Span span;
  };
  std::variant<File, Authored> origin;
};

struct OutputClaim {
  // Never null; shared with the producer's record where that holds its path
  // shared, and with the output plan.
  SharedOutputPath path;
  std::vector<ClaimOrigin> origins; // never empty; the first decides a reserved error
  bool is_renderer_resource = false;
};

} // namespace zarvo::output
