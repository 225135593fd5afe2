// Test support: a temporary site whose pages are loaded one at a time with
// a configuration written as zarvo.toml text, and failures shown as their
// message and the text their label covers.
#pragma once

#include "src/config/testing/validate_text.h"
#include "src/files/read_text.h"
#include "src/files/testing/test_tree.h"
#include "src/site/discovery/content_walk.h"
#include "src/site/loader/locale_content.h"
#include "src/site/page/load_page.h"
#include "src/site/policy/descriptors.h"

#include <gtest/gtest.h>

namespace zarvo::site::testing {

class PageFixture : public ::testing::Test {
protected:
  PageFixture() { configure(""); }

  // The configuration: the i18n table (en by default, and de) and `tables`.
  void configure(const std::string &tables) {
    config_ = config::testing::valid_config(config::testing::i18n + tables);
  }

  // Writes `text` as content/<locale>/<relative> and loads it.
  std::expected<PageDefinition, errors::SiteError> load(const std::string &relative,
                                                        const std::string &text,
                                                        const std::string &locale = "en",
                                                        bool draft = false) {
    const auto path = tree_.file("content/" + locale + "/" + relative, text);
    return load_existing(path, relative, locale, draft);
  }

  std::expected<PageDefinition, errors::SiteError>
  load_existing(const std::filesystem::path &path, const std::filesystem::path &relative,
                const std::string &locale_tag = "en", bool draft = false) {
    const std::filesystem::path folder = layout_.content / locale_tag;
    auto entries = walk_content_directory(folder);
    if (!entries) {
      return std::unexpected(std::move(entries.error()));
    }
    const DescriptorContext descriptor_context{layout_.root, folder, config_.collections,
                                               config_.sitemap.has_value()};
    auto descriptors = load_locale_descriptors(*entries, descriptor_context);
    if (!descriptors) {
      return std::unexpected(std::move(descriptors.error()));
    }
    const SubfolderLists children = list_subfolders(*entries);
    const bcp47::Locale locale = *bcp47::parse(locale_tag);
    const bool is_default = locale == config_.i18n.default_locale;
    files::SourceFolderCache folders; // one per load, as the loader holds one per pass
    const PageLoadContext context{
        .content_root = layout_.content,
        .locale_folder = folder,
        .site_layout = layout_,
        .locale = locale,
        .locale_prefix = is_default ? std::string_view() : std::string_view(locale_tag),
        .child_directory_names = children,
        .descriptors = *descriptors,
        .collections = config_.collections,
        .taxonomies = config_.taxonomies,
        .markdown = config_.markdown,
        .series = config_.series ? &*config_.series : nullptr,
        .time_zone = config_.site.time_zone ? &*config_.site.time_zone : nullptr,
        .sitemap_configured = config_.sitemap.has_value(),
        .source_folders = folders};
    auto text = files::read_utf8_file(path);
    return load_page_definition(context, path, relative, std::move(*text), draft);
  }

  // "ok", or the message, " @ " and the text under the label (in the file
  // the label points into).
  std::string outcome(const std::string &relative, const std::string &text,
                      const std::string &locale = "en") {
    return describe(load(relative, text, locale));
  }

  std::string describe(const std::expected<PageDefinition, errors::SiteError> &page) const {
    if (page) {
      return "ok";
    }
    std::string out = page.error().message();
    const auto *source = page.error().source_code();
    const auto labels = page.error().labels();
    if (source != nullptr && labels) {
      const diagnostics::Span span = labels->front().span;
      out += " @ " + source->text.substr(span.offset, span.length);
    }
    return out;
  }

  files::testing::TempTree tree_;
  files::SiteLayout layout_ = files::resolve_site_layout(tree_.root());
  config::SiteConfig config_ = config::testing::valid_config(config::testing::i18n);
};

} // namespace zarvo::site::testing
