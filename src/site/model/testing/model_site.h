// Test support: a temporary site written as zarvo.toml and page files,
// loaded by the real configuration and content loaders, for the steps of
// the site model to work on. Failures show as their message and the text
// their label covers.
#pragma once

#include "src/config/load.h"
#include "src/files/layout.h"
#include "src/files/testing/test_tree.h"
#include "src/site/loader/load/load_site_content.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace zarvo::site::testing {

// Locales en (the default) and de.
inline const std::string two_locales = "[i18n]\ndefault_locale = \"en\"\n"
                                       "locales.en.direction = \"ltr\"\n"
                                       "locales.de.direction = \"ltr\"\n";

// "message @ labelled text" of a diagnostic (just the message without a
// label).
inline std::string describe(const diagnostics::Diagnostic &error) {
  std::string text = error.message();
  const auto labels = error.labels();
  const diagnostics::DiagnosticSource *source = error.source_code();
  if (labels && !labels->empty() && source) {
    const diagnostics::Span span = labels->front().span;
    text += " @ " + source->text.substr(span.offset, span.length);
  }
  return text;
}

class ModelSite : public ::testing::Test {
protected:
  // Starts again with an empty site.
  void reset() {
    tree_ = std::make_unique<files::testing::TempTree>();
    layout_ = files::resolve_site_layout(tree_->root());
    config_.reset();
    catalog_ = {};
  }

  // zarvo.toml: `tables` after the locales.
  void configure(const std::string &tables, const std::string &locales = two_locales) {
    tree_->file("zarvo.toml", locales + tables);
    tree_->folder("content/en");
    tree_->folder("content/de");
  }

  // content/<relative>
  void page(const std::string &relative, const std::string &text) {
    tree_->file("content/" + relative, text);
  }

  // Loads the configuration and the content; a failure of either fails the
  // test.
  void load() {
    auto config = config::load_site_config(layout_.config_file, layout_.root);
    ASSERT_TRUE(config) << config.error().message();
    config_ = std::move(*config);
    auto catalog = load_site_content(
        {.content_root = layout_.content,
         .series = config_->series ? &*config_->series : nullptr,
         .time_zone = config_->site.time_zone ? &*config_->site.time_zone : nullptr,
         .layout = layout_,
         .i18n = config_->i18n,
         .collections = config_->collections,
         .taxonomies = config_->taxonomies,
         .markdown = config_->markdown,
         .sitemap_configured = config_->sitemap.has_value(),
         .drafts = false});
    ASSERT_TRUE(catalog) << describe(catalog.error());
    catalog_ = std::move(*catalog);
  }

  static bcp47::Locale locale(const char *tag) { return *bcp47::parse(tag); }

  std::unique_ptr<files::testing::TempTree> tree_ = std::make_unique<files::testing::TempTree>();
  files::SiteLayout layout_ = files::resolve_site_layout(tree_->root());
  std::optional<config::SiteConfig> config_;
  PageCatalog catalog_;
};

} // namespace zarvo::site::testing
