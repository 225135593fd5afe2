// A path's place below a folder, compared component by component.
#pragma once

#include <filesystem>
#include <optional>

namespace zarvo::renderer::detail {

// `path` relative to `root` when it lies below it (not `root` itself);
// absent otherwise. Both are compared lexically, as the loader checked them.
std::optional<std::filesystem::path> relative_below(const std::filesystem::path &path,
                                                    const std::filesystem::path &root);

} // namespace zarvo::renderer::detail
