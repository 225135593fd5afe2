// The failure of one renderer run.
#pragma once

#include <optional>
#include <string>

namespace zarvo::renderer {

struct RendererFailure {
  std::string message; // one line
  // The program's standard error, set only when it exited unsuccessfully
  // and said something besides white space.
  std::optional<std::string> diagnostics;

  friend bool operator==(const RendererFailure &, const RendererFailure &) = default;
};

} // namespace zarvo::renderer
