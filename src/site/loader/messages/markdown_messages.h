// The checks that the Fluent messages zarvo.toml names for Markdown format,
// in every locale that needs them, to a text that is not blank: the
// margin-footnote marker for each number the locale's pages use, then the
// table-scroll label in every configured locale.
#pragma once

#include "src/config/i18n_config.h"
#include "src/config/markdown_config.h"
#include "src/errors/site_error.h"
#include "src/localization/message_catalog.h"
#include "src/site/loader/page_catalog.h"

#include <expected>
#include <map>

namespace zarvo::site {

struct MarkdownMessageInputs {
  const config::MarkdownConfig &markdown;
  const config::I18nConfig &i18n;
  // Null while the build has no localization catalogue: then only the
  // check that needs no formatting runs.
  const localization::MessageCatalog *catalog;
  const std::map<bcp47::Locale, PageMap> &pages;
  bool draft_uses_margin_footnotes; // an excluded draft would render them
};

// MarkdownMessageConfiguration at the setting in zarvo.toml: margin
// footnotes configured but used by no page nor excluded draft ("remove
// [markdown.margin_footnotes], or select margin footnotes for a rendered
// page"); or a message that fails or formats to blank text ("define a
// non-empty message [that accepts $number] for locale <locale>: <reason>"),
// related to the message's definition when one is found. A failure without
// a text of its own counts too.
std::expected<void, errors::SiteError> check_markdown_messages(const MarkdownMessageInputs &inputs);

} // namespace zarvo::site
