// The failures of the generated documents (Atom feeds, sitemaps, search
// indexes) and of the template check before rendering. Each is carried by
// the SiteError variant of the same area: Feed, Sitemap, Search and
// MissingTemplate.
#pragma once

#include "lib/bcp47/bcp47.h"
#include "src/diagnostics/diagnostic.h"

#include <memory>
#include <string>
#include <variant>

namespace zarvo::errors {

struct FeedError {
  // Feeds are configured but site.origin is not.
  struct MissingOrigin {};
  // `field` is "title_key" or "subtitle_key"; `help` the formatting
  // failure's text; `span` the message ID in zarvo.toml.
  struct Localization {
    std::string feed;
    std::string field;
    diagnostics::SharedSource source_code;
    diagnostics::Span span;
    std::string help;
  };
  // `span` is the page's membership of the feed's collection.
  struct MissingEntryMetadata {
    std::string feed;
    std::string page;
    std::string field;
    diagnostics::SharedSource source_code;
    diagnostics::Span span;
    std::string help;
  };
  // `span` is the feed's name key in zarvo.toml.
  struct MissingEmptyMetadata {
    std::string feed;
    bcp47::Locale locale;
    std::string field;
    diagnostics::SharedSource source_code;
    diagnostics::Span span;
    std::string help;
  };
  // `character` is "U+" and at least four upper-case hexadecimal digits.
  struct InvalidXmlText {
    std::string feed;
    std::string field;
    std::string character;
    diagnostics::SharedSource source_code;
    diagnostics::Span span;
    std::string help;
  };

  std::variant<MissingOrigin, Localization, MissingEntryMetadata, MissingEmptyMetadata,
               InvalidXmlText>
      failure;
};

// Shown as its message alone: no code, help, source or label.
struct SitemapError {
  struct UrlTooLong {
    std::string url;
  };
  struct EntryTooLarge {
    std::string url;
  };
  struct IndexTooLarge {};

  std::variant<UrlTooLong, EntryTooLarge, IndexTooLarge> failure;
};

struct SearchError {
  // `span` is the index's `path` value in zarvo.toml.
  struct OutputPath {
    std::string name;
    std::string message;
    diagnostics::SharedSource source_code;
    diagnostics::Span span;
  };
  // The JSON writer's failure is the cause.
  struct Serialize {
    std::string name;
    std::shared_ptr<const diagnostics::MessageDiagnostic> source;
  };

  std::variant<OutputPath, Serialize> failure;
};

// A render task, taxonomy or Series names a template that no template
// answers to; `span` is the name in the file that names it.
struct MissingTemplate {
  std::string template_name;
  diagnostics::DiagnosticSource source_code;
  diagnostics::Span span;
  std::string help;
};

std::string debug_form(const FeedError &error);
std::string debug_form(const SitemapError &error);
std::string debug_form(const SearchError &error);
std::string debug_form(const MissingTemplate &record);

} // namespace zarvo::errors
