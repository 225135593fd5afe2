// The failure of one renderer run.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <utility>

namespace zarvo::renderer {

struct RendererFailure {
  std::string message; // one line
  // The program's standard error, set only when it exited unsuccessfully
  // and said something besides white space.
  std::optional<std::string> diagnostics;

  friend bool operator==(const RendererFailure &, const RendererFailure &) = default;
};

namespace runner::detail {

inline std::unexpected<RendererFailure> failed(std::string message) {
  return std::unexpected(RendererFailure{std::move(message), std::nullopt});
}

} // namespace runner::detail

} // namespace zarvo::renderer
