// The checked result of one renderer run: markup for the page, or a
// resource file with its content-addressed output path.
#pragma once

#include "src/output/output_path.h"

#include <string>
#include <variant>

namespace zarvo::renderer {

struct EmbeddedOutput {
  std::string text; // HTML, SVG or MathML markup
};

struct ResourceOutput {
  output::OutputPath path; // zarvo-renderers/sha256-<hex>.<ext>
  std::string bytes;
};

using RendererOutput = std::variant<EmbeddedOutput, ResourceOutput>;

} // namespace zarvo::renderer
