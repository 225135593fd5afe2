// Page references: a page ID, with an optional locale, resolved to the
// rendered page it names within the scope of the page being rendered.
// "page:" links in Markdown and the template functions that fetch pages
// resolve through it.
#pragma once

#include "src/config/locale_id.h"
#include "src/site/index/page_link.h"
#include "src/site/index/sibling_list.h"

#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zarvo::site {

// Every locale's pages (a locale without pages too): what page references
// resolve against. Built once, from the loaded pages, for the whole build.
using PageOutputIndex = std::map<bcp47::Locale, PageOutputs>;

// Each locale's drafts left out of the build, with the page file that
// declares `draft = true` as diagnostics name it.
using ExcludedDrafts =
    std::map<bcp47::Locale, std::map<files::PageId, std::filesystem::path, PageIdOrder>>;

// What a reference is resolved against.
struct PageReferenceScope {
  std::string_view base_path;  // put in front of every URL
  const bcp47::Locale &locale; // the current page's
  const PageOutputIndex &rendered;
  const ExcludedDrafts &excluded_drafts;
};

struct ResolvedPageReference {
  files::PageId id;
  std::string output_path;
  std::string url; // site_url of the output path
  bcp47::Locale locale;
};

// Why a reference does not resolve; `text` gives what users see.
struct PageLookupError {
  struct InvalidPageId {};
  struct LocaleNotConfigured {
    std::string locale;
  };
  struct PageNotFound {
    std::string locale;
    std::string page_id;
  };
  struct ExcludedDraft {
    std::string locale;
    std::string page_id;
    std::filesystem::path declared_by;
  };
  std::variant<InvalidPageId, LocaleNotConfigured, PageNotFound, ExcludedDraft> kind;

  std::string text() const;
};

// In this order: the ID must be a logical path; the locale (the written one,
// parsed, or the current page's) must have rendered pages; the ID's spelling
// is looked up there, then among that locale's excluded drafts. Exact
// lookups; no fallback to another locale.
std::expected<ResolvedPageReference, PageLookupError>
resolve_page_reference(const PageReferenceScope &scope, std::string_view page_id,
                       std::optional<std::string_view> locale);

// The locale a reference is looked up in.
std::expected<bcp47::Locale, PageLookupError>
resolve_reference_locale(const PageOutputIndex &rendered, const bcp47::Locale &current,
                         std::optional<std::string_view> locale);

} // namespace zarvo::site
