// Steps 20 and 21 of loading a page: where it renders to, and its folder as
// templates see it.
#include "src/site/page/detail/page_output.h"

#include "src/files/logical_path.h"
#include "src/files/path_components.h"

namespace zarvo::site::page::detail {

// The path is built as locale prefix, then folder, then stem with the suffix. With prefix `fr`,
// page `blog/post.page` and suffix `tar.gz` it is `fr/blog/post.tar.gz`; without a prefix it
// starts at `blog`.
std::expected<output::OutputPath, errors::SiteError>
derive_page_output_path(const PageLoad &load, const std::filesystem::path &relative,
                        const std::string &suffix) {
  std::filesystem::path derived;
  if (!load.context.locale_prefix.empty()) {
    derived = std::string(load.context.locale_prefix);
  }
  derived /= relative.parent_path();
  // The stem loses just the last extension, so `a.b.page` with suffix `html` gives `a.b.html`. The
  // dot is added here because the checked suffix has lost its leading dots.
  derived /= relative.stem().native() + "." + suffix;
  auto output = output::validate_output_path(derived.native());
  if (!output) {
    return std::unexpected(
        errors::PageOutputPathDiagnostic{load.document.shown, derived, std::move(output.error())});
  }
  return std::move(*output);
}

void fill_directory(const PageLoad &load, const std::filesystem::path &relative,
                    PageDefinition &definition) {
  definition.directory = files::portable_path_string(files::parent_text(relative.native()));
  // This map is looked up by the folder of the page's own file path, while the descriptors below
  // are looked up by the portable relative folder text.
  const auto children = load.context.child_directory_names.find(load.document.path.parent_path());
  if (children != load.context.child_directory_names.end()) {
    definition.child_directories = children->second;
  }
  PageDirectory &directory = definition.page_directory;
  directory.directory = definition.directory;
  const auto own = load.context.descriptors.find(definition.directory);
  // A folder without its own descriptor keeps the default title, description, summary and extra.
  // Outer descriptors in `load.chain` are not consulted, so nothing is inherited here.
  if (own == load.context.descriptors.end()) {
    return;
  }
  const MetadataValues &metadata = own->second.metadata;
  if (metadata.title) {
    directory.title = metadata.title->text;
  }
  directory.description = metadata.description;
  if (metadata.summary) {
    directory.summary = metadata.summary->text;
  }
  directory.extra = metadata.extra;
}

} // namespace zarvo::site::page::detail
