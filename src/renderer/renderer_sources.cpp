/*
 * Turns the raw `render` entries of one page into resolved paths, file lists and kinds, or stops
 * at the first failure with a diagnostic placed in the page text. Each entry goes through
 * load_source, which checks name and shape before it touches the disk, then hands over to the
 * single-file or the bundle loader. Both resolve their paths as text through
 * check_renderer_source_path and ask the file system about the result afterwards, so a path that
 * leaves its base is refused before anything is looked up there. The overlap check runs last,
 * because it compares the file lists of finished sources.
 */
#include "src/renderer/renderer_sources.h"

#include "lib/utf8/utf8.h"
#include "src/config/failure.h"
#include "src/config/names.h"
#include "src/diagnostics/path_display.h"
#include "src/errors/page_diagnostics.h"
#include "src/files/walk.h"

#include <algorithm>

namespace zarvo::renderer {
namespace {

using Failure = std::unexpected<errors::SiteError>;
using Components = std::vector<std::filesystem::path>;
using Named = config::Named<RawRendererSource>;
using diagnostics::display_path;

// Drops the empty component that a trailing slash leaves, so that `content/` and `content` give
// equal lists when one serves as a base.
Components components_of(const std::filesystem::path &path) {
  Components components;
  for (const std::filesystem::path &component : path) {
    if (!component.empty()) {
      components.push_back(component);
    }
  }
  return components;
}

// The root of an absolute path is a component of its own, and `/=` puts no second separator after
// it: `/`, `a`, `b` becomes `/a/b`.
std::filesystem::path joined(const Components &components) {
  std::filesystem::path path;
  for (const std::filesystem::path &component : components) {
    path /= component;
  }
  return path;
}

// The span counts into page.text, so both must come from the same reading of the page.
errors::SiteError invalid(const RendererSourcePage &page, toml::Span span, std::string message) {
  return errors::build_page_diagnostic_from_string(page.shown, page.text, config::to_span(span),
                                                   std::move(message));
}

// A path check's refusal, at the value that declared the path.
std::expected<std::filesystem::path, errors::SiteError>
resolve(const std::filesystem::path &base, const std::filesystem::path &start,
        const config::Spanned<std::string> &declared, const RendererSourcePage &page) {
  auto resolved = check_renderer_source_path(base, start, declared.value);
  if (!resolved) {
    return Failure(invalid(page, declared.span, std::move(resolved.error())));
  }
  return std::move(*resolved);
}

// A file or entry must be a regular file, read without following a link.
std::expected<void, errors::SiteError>
inspect_renderer_source(const std::filesystem::path &resolved,
                        const config::Spanned<std::string> &declared,
                        const RendererSourcePage &page) {
  auto type = files::file_type_no_follow(resolved);
  if (!type) {
    return Failure(invalid(page, declared.span,
                           "could not access renderer source " + declared.value + ": " +
                               diagnostics::SystemError(type.error()).message()));
  }
  if (*type != files::FileType::regular) {
    return Failure(
        invalid(page, declared.span,
                "renderer source " + declared.value + " must be a regular non-symbolic-link file"));
  }
  return {};
}

// The path starts at the page's folder but is bounded by the content folder, so
// `../../fr/shared.svg` on a page in `content/en/guide` reaches `content/fr/shared.svg`.
std::expected<RendererSource, errors::SiteError>
load_file_source(const config::Spanned<std::string> &file,
                 const std::filesystem::path &content_root,
                 const std::filesystem::path &page_folder, const RendererSourcePage &page) {
  auto resolved = resolve(content_root, page_folder, file, page);
  if (!resolved) {
    return Failure(std::move(resolved.error()));
  }
  if (auto inspected = inspect_renderer_source(*resolved, file, page); !inspected) {
    return Failure(std::move(inspected.error()));
  }
  // The path is copied, not moved: the braced list is evaluated left to right and reads it three
  // times, so a move into `entry` would leave `files` with an emptied path.
  return RendererSource{resolved->parent_path(),
                        *resolved,
                        {*resolved},
                        config::to_span(file.span),
                        RendererSourceKind::File};
}

// Every regular file below the bundle root; a link anywhere is refused.
std::expected<std::vector<std::filesystem::path>, errors::SiteError>
list_bundle(const std::filesystem::path &root, const config::Spanned<std::string> &declared,
            const RendererSourcePage &page) {
  auto walked = files::walk_directory(root);
  if (!walked) {
    return Failure(invalid(page, declared.span,
                           "could not walk renderer source bundle " + declared.value + ": " +
                               walked.error().message()));
  }
  std::vector<std::filesystem::path> files;
  for (files::WalkEntry &entry : *walked) {
    if (entry.type == files::FileType::symlink) {
      return Failure(invalid(page, declared.span,
                             "renderer source bundle " + declared.value +
                                 " contains symbolic link " +
                                 diagnostics::display_path(entry.path)));
    }
    // Folders and special files match neither test and are left out without an error.
    if (entry.type == files::FileType::regular) {
      files.push_back(std::move(entry.path));
    }
  }
  return files;
}

// The root may lie above the page's folder, up to the content folder itself: from
// `content/en/guide`, `..` gives `content/en` and `.` the page's folder.
std::expected<std::filesystem::path, errors::SiteError>
check_bundle_root(const config::Spanned<std::string> &declared,
                  const std::filesystem::path &content_root,
                  const std::filesystem::path &page_folder, const RendererSourcePage &page) {
  auto resolved = resolve(content_root, page_folder, declared, page);
  if (!resolved) {
    return resolved;
  }
  auto type = files::file_type_no_follow(*resolved);
  if (!type) {
    return Failure(invalid(page, declared.span,
                           "could not access renderer source bundle root " + declared.value + ": " +
                               diagnostics::SystemError(type.error()).message()));
  }
  // A link to a folder is reported as a link, not as a directory, so it is refused here before the
  // walk could enter it.
  if (*type != files::FileType::directory) {
    return Failure(invalid(page, declared.span,
                           "renderer source bundle root " + declared.value +
                               " must be a non-symbolic-link directory"));
  }
  return resolved;
}

// Relies on load_source having seen that root and entry are both set. The entry is checked before
// the walk, so a missing entry is reported ahead of a link elsewhere in the bundle.
std::expected<RendererSource, errors::SiteError>
load_bundle_source(const RawRendererSource &raw, const std::filesystem::path &content_root,
                   const std::filesystem::path &page_folder, const RendererSourcePage &page) {
  auto root = check_bundle_root(*raw.root, content_root, page_folder, page);
  if (!root) {
    return Failure(std::move(root.error()));
  }
  // The entry is written relative to the bundle root and stays inside it.
  auto entry = resolve(*root, *root, *raw.entry, page);
  // Base and start are both the bundle root, so an entry of `../x` is refused even where its
  // target would still lie in the content folder.
  if (!entry) {
    return Failure(std::move(entry.error()));
  }
  if (auto inspected = inspect_renderer_source(*entry, *raw.entry, page); !inspected) {
    return Failure(std::move(inspected.error()));
  }
  auto files = list_bundle(*root, *raw.root, page);
  if (!files) {
    return Failure(std::move(files.error()));
  }
  return RendererSource{std::move(*root), std::move(*entry), std::move(*files),
                        config::to_span(raw.root->span), RendererSourceKind::Bundle};
}

std::expected<RendererSource, errors::SiteError>
load_source(const Named &named, const std::filesystem::path &content_root,
            const RendererSourcePage &page) {
  const std::string &name = named.name.value;
  // Comes before the shape and the paths, so an entry that is wrong in several ways is reported
  // for its name.
  if (!config::is_simple_identifier(name)) {
    return Failure(invalid(page, named.name.span,
                           "renderer source name " + name + " must be a simple identifier"));
  }
  const RawRendererSource &raw = named.value;
  const bool is_file = raw.file && !raw.root && !raw.entry;
  // Two shapes pass: file alone, or root and entry without file. No single value is at fault
  // otherwise, so the failure carries an empty span, which stands at offset 0.
  if (!is_file && !(!raw.file && raw.root && raw.entry)) {
    return Failure(invalid(page, toml::Span{},
                           "renderer source " + name +
                               " must declare either file = \"...\" or both root = \"...\" and "
                               "entry = \"...\""));
  }
  // The shape check above guarantees that the chosen optional holds a value.
  const config::Spanned<std::string> &located = is_file ? *raw.file : *raw.root;
  // A bare `page.page` has no parent, which would leave nothing to resolve from.
  if (!page.path.has_parent_path()) {
    return Failure(invalid(page, located.span, "page has no parent directory"));
  }
  const std::filesystem::path page_folder = page.path.parent_path();
  return is_file ? load_file_source(*raw.file, content_root, page_folder, page)
                 : load_bundle_source(raw, content_root, page_folder, page);
}

// The first file that two sources share, named by the later source.
std::expected<void, errors::SiteError> refuse_overlaps(const RendererSourceMap &sources,
                                                       const RendererSourcePage &page) {
  // The map is walked in name order, and try_emplace keeps the first owner of a path, so `found`
  // is the earlier source and `name` the later. The pointers refer to keys of `sources`, which
  // must not change while they are in use.
  std::map<std::filesystem::path, const std::string *> first_listed;
  for (const auto &[name, source] : sources) {
    for (const std::filesystem::path &file : source.files) {
      const auto [found, added] = first_listed.try_emplace(file, &name);
      if (!added) {
        return Failure(errors::build_page_diagnostic_from_string(
            page.shown, page.text, source.span,
            "renderer source " + name + " overlaps renderer source " + *found->second + " at " +
                diagnostics::display_path(file)));
      }
    }
  }
  return {};
}

} // namespace

// Works on components without asking the disk, so the target need not exist. With base `/c`, start
// `/c/en/guide` and declared `../fr/x.svg`, the list `/ c en guide` loses `guide`, gains `fr` and
// `x.svg`, and gives `/c/en/fr/x.svg`.
std::expected<std::filesystem::path, std::string>
check_renderer_source_path(const std::filesystem::path &base, const std::filesystem::path &start,
                           std::string_view declared) {
  const std::string text(declared);
  const auto relative = [&] {
    return "renderer source " + text + " must be relative to its page file";
  };
  const auto escapes = [&] { return "renderer source " + text + " escapes the content directory"; };
  if (text.starts_with('/')) {
    return std::unexpected(relative());
  }
  const Components base_components = components_of(base);
  Components current = components_of(start);
  for (const std::filesystem::path &component : std::filesystem::path(text)) {
    if (component.empty() || component == ".") {
      continue;
    }
    if (component.has_root_directory()) {
      return std::unexpected(relative());
    }
    if (component == "..") {
      // Refused at the step that would leave the base, even if later components lead back: from
      // the base `content`, `../content/x` fails.
      if (current == base_components || current.empty()) {
        return std::unexpected(escapes());
      }
      current.pop_back();
      continue;
    }
    // On Linux a backslash is an ordinary byte of a name, so `x\y.svg` arrives here as one
    // component.
    if (!utf8::is_valid(component.native()) || component.native().find('\\') != std::string::npos) {
      return std::unexpected("renderer source " + text +
                             " must use UTF-8 path components without backslashes");
    }
    current.push_back(component);
  }
  // With a start inside the base this holds already, since the loop does not pop past the base; it
  // catches a start outside. The size test must come first, because std::equal gets no end for
  // `current` and would read beyond it.
  if (current.size() < base_components.size() ||
      !std::equal(base_components.begin(), base_components.end(), current.begin())) {
    return std::unexpected(escapes());
  }
  return joined(current);
}

std::expected<RendererSourceMap, errors::SiteError>
load_renderer_sources(RawRendererSourceMap raw, const std::filesystem::path &content_root,
                      const RendererSourcePage &page) {
  RendererSourceMap sources;
  // The order of `raw` decides which failure is reported when several entries are wrong.
  for (const Named &named : raw) {
    auto source = load_source(named, content_root, page);
    if (!source) {
      return Failure(std::move(source.error()));
    }
    sources.emplace(named.name.value, std::move(*source));
  }
  // A bad path in the last entry is therefore reported ahead of an overlap between the first two.
  if (auto checked = refuse_overlaps(sources, page); !checked) {
    return Failure(std::move(checked.error()));
  }
  return sources;
}

} // namespace zarvo::renderer
