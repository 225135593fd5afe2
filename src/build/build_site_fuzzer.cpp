// Builds a whole small site from the configuration through the model and
// rendering to publication, with one of its files replaced by fuzzed text,
// and renders any failure as the entry point would. The first input byte
// picks the file and the rest is its text; the other files keep texts that
// build as they stand, so mutations of one file reach every later step.
#include "src/build/build_site.h"
#include "src/diagnostics/report.h"
#include "src/files/testing/test_tree.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

struct SiteFile {
  const char *path;
  const char *text;
};

constexpr SiteFile site_files[] = {
    {"zarvo.toml", "[site]\norigin = \"https://example.org\"\ntime_zone = \"UTC\"\n\n"
                   "[i18n]\ndefault_locale = \"en\"\nlocales.en.direction = \"ltr\"\n\n"
                   "[collections.posts]\norder = \"published-desc\"\n\n"
                   "[markdown]\nextensions = [\"tables\"]\n"},
    {"content/en/index.page", "template = \"page.html\"\ntitle = \"Home\"\n"
                              "content.body = \"index.md\"\n"},
    {"content/en/index.md", "# Welcome\n\nSee [the post](page:posts/first-post).\n"},
    {"content/en/posts/first-post.page",
     "template = \"page.html\"\ntitle = \"First\"\npublished = 2024-01-02T10:00:00\n"
     "collections = [\"posts\"]\ncontent.body = \"first-post.md\"\n"},
    {"content/en/posts/first-post.md",
     "Some *text* with `code`.\n\n| a | b |\n|---|---|\n| 1 | 2 |\n"},
    {"templates/page.html",
     "<title>{{ page.title }}</title>{% if page.content.body %}{{ markdown(content=\"body\") }}"
     "{% endif %}{% set posts = collection(name=\"posts\") %}{% for id in posts.page_ids %}"
     "{% set post = page(id=id) %}{{ post.title }}{% endfor %}{{ t(id=\"hi\") }}"},
    {"locales/en/main.ftl", "hi = Hello\n"},
    {"data/site.toml", "name = \"x\"\n"},
};

// One site for the whole run, rewritten for each input.
const fs::path &site_root() {
  static const zarvo::files::testing::TempTree tree;
  return tree.root();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char *>(data), size);
  const std::size_t count = std::size(site_files);
  const std::size_t replaced = input.empty() ? count : data[0] % count;
  const fs::path &root = site_root();
  for (std::size_t i = 0; i < count; ++i) {
    const SiteFile &file = site_files[i];
    zarvo::files::testing::write_file(
        root / file.path, i == replaced ? input.substr(1) : std::string_view(file.text));
  }
  auto outcome = zarvo::build::build_site(root, {}, nullptr);
  // The untouched site must build, or mutations start from a failure and
  // never reach rendering and publication.
  if (size == 0 && !outcome) {
    std::abort();
  }
  if (!outcome) {
    const std::string shown = zarvo::diagnostics::render_report(*outcome.error(), false);
    if (shown.empty()) {
      std::abort();
    }
  }
  return 0;
}
