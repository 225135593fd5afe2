// The failure builders of content definitions (.page files and directory
// descriptors): each returns a self-contained SiteError that owns the path,
// the message and a copy of the whole file text, named and labelled "TOML",
// so that it can outlive the reader.
#pragma once

#include "src/errors/site_error.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zarvo::errors {

// A TOML reader's failure as the builders use it: the bare message (no line,
// column or key path) and the byte range (start, end) it points at, if any.
struct TomlReadError {
  struct Range {
    std::size_t start;
    std::size_t end;
  };
  std::string message;
  std::optional<Range> range;
};

// InvalidPage for the file shown as `shown`, pointing at `span` of `text`.
SiteError build_page_diagnostic(const std::filesystem::path &shown, std::string_view text,
                                diagnostics::Span span, std::string_view message);

// The same with a message already owned.
SiteError build_page_diagnostic_from_string(const std::filesystem::path &shown,
                                            std::string_view text, diagnostics::Span span,
                                            std::string message);

// InvalidPage with the file shown relative to `root` (the whole path when it
// does not lie below it), both in the message and as the source's name.
SiteError build_page_diagnostic_under_root(const std::filesystem::path &root,
                                           const std::filesystem::path &path, std::string_view text,
                                           diagnostics::Span span, std::string_view message);

// PageToml for a file that failed to parse, shown relative to `root`. The
// span is (start, end - start), or length 0 when the range ends before it
// starts, or (0, 0) without a range.
SiteError make_toml_diagnostic_source(const std::filesystem::path &path, std::string_view text,
                                      TomlReadError error, const std::filesystem::path &root);

} // namespace zarvo::errors
