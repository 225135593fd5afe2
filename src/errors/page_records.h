// The records of page loading that a SiteError carries besides the page
// diagnostics of page_diagnostics.h: an output path that a page cannot
// have, and a page that tries to rejoin the sitemap below a folder that
// leaves it.
#pragma once

#include "src/diagnostics/diagnostic.h"
#include "src/errors/origins.h"

#include <filesystem>
#include <string>
#include <vector>

namespace zarvo::errors {

// The output path derived from a page's file and suffix is not portable. It
// carries no source text: the fault is in the file's name as much as in any
// setting.
struct PageOutputPathDiagnostic {
  std::filesystem::path path;   // the page file, as diagnostics name it
  std::filesystem::path output; // the derived output path
  std::string message;          // why the output path is refused
};

// `sitemap = true` on a page below a folder whose descriptor sets
// `pages.sitemap = false`; `span` is the page's setting.
struct SitemapDirectoryOverride {
  diagnostics::SharedSource source_code;
  diagnostics::Span span;
  std::vector<SitemapDirectoryBoundary> boundary;
};

std::string debug_form(const PageOutputPathDiagnostic &record);
std::string debug_form(const SitemapDirectoryOverride &record);

} // namespace zarvo::errors
