// The builder of a Markdown failure's diagnostic: a MarkdownError and the
// text it was found in become the SourceError that the site error carries
// (src/errors/source_error.h).
#pragma once

#include "src/errors/source_error.h"
#include "src/markdown/error.h"

#include <filesystem>
#include <string_view>

namespace zarvo::markdown {

// The SourceError of `error`, found in `text`, the content of the Markdown
// file at `path`. Cannot fail.
errors::SourceError build_markdown_diagnostic(const std::filesystem::path &path,
                                              std::string_view text, MarkdownError error);

// A source named by `name` with ill-formed UTF-8 replaced by U+FFFD, owning
// copies of `text` and `language`.
diagnostics::DiagnosticSource make_lossy_diagnostic_source(const std::filesystem::path &name,
                                                           std::string_view text,
                                                           std::string_view language);

// The diagnostic span of a range: its start, and its length, or 0 when the
// range ends before it starts.
diagnostics::Span to_diagnostic_span(SourceRange range);

} // namespace zarvo::markdown
