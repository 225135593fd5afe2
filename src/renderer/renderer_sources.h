// Renderer sources of a page: the files that external renderers read, named
// by a page's `render` table. Each entry is one file, or a bundle (a folder
// with an entry file); both stay inside the content folder, are never
// symbolic links, and no file belongs to two sources of one page.
#pragma once

#include "src/config/parse/values.h"
#include "src/errors/site_error.h"

#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::renderer {

// One `render.<name>` entry as the page reader delivers it.
struct RawRendererSource {
  std::optional<config::Spanned<std::string>> file;
  std::optional<config::Spanned<std::string>> root;
  std::optional<config::Spanned<std::string>> entry;
};

// The `render` table: entries by name in byte order, names with key spans.
using RawRendererSourceMap = config::NamedMap<RawRendererSource>;

enum class RendererSourceKind { File, Bundle };

struct RendererSource {
  std::filesystem::path root;  // the file's folder, or the bundle root
  std::filesystem::path entry; // the file, or the bundle's entry file
  // The one file, or every regular file below the bundle root in walk order.
  std::vector<std::filesystem::path> files;
  diagnostics::Span span; // the `file` value, or the `root` value
  RendererSourceKind kind;
};

using RendererSourceMap = std::map<std::string, RendererSource>;

// The page whose `render` table is read: its path as read (to resolve
// against) and as shown, with its text, for diagnostics.
struct RendererSourcePage {
  const std::filesystem::path &path;
  const std::filesystem::path &shown;
  std::string_view text;
};

// Checks every entry in name order, then that no file is listed twice. The
// failures are InvalidPage of the page (messages in the .cpp, in check
// order): the name, the shape, the page folder, each path, the status of
// the file, entry or bundle root, the bundle's walk, and last an overlap,
// reported at the source that comes later in name order.
std::expected<RendererSourceMap, errors::SiteError>
load_renderer_sources(RawRendererSourceMap raw, const std::filesystem::path &content_root,
                      const RendererSourcePage &page);

// `declared` resolved textually from `start`, never above `base` (both
// folders, `start` inside `base`). The messages name `declared`:
//   renderer source <declared> must be relative to its page file
//   renderer source <declared> must use UTF-8 path components without backslashes
//   renderer source <declared> escapes the content directory
std::expected<std::filesystem::path, std::string>
check_renderer_source_path(const std::filesystem::path &base, const std::filesystem::path &start,
                           std::string_view declared);

} // namespace zarvo::renderer
