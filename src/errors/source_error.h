// The diagnostic of one Markdown failure, as the site error and the template
// error carry it. A MarkdownError carries spans but no file; the step that
// reports it supplies the path and the text, and build_markdown_diagnostic
// (src/markdown/markdown_diagnostic.h) turns both into a SourceError:
//
//   invalid Markdown <kind> in <path>
//     code: zarvo::markdown::invalid
//     --> <path>:<line>:<column>
//     ... the span, with the label
//     help: <help>
//     caused by: <message>
//
// SourceError is a plain record, as the records of the site error are;
// SourceErrorView presents one through the diagnostic interface.
#pragma once

#include "src/diagnostics/diagnostic.h"
#include "src/diagnostics/path_display.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace zarvo::errors {

// The MarkdownError's text. The headline, label and help name the construct
// and the remedy; this says why it failed, so the diagnostic shows it as its
// cause line.
class SourceErrorReason final : public diagnostics::Diagnostic {
public:
  SourceErrorReason(std::string text) : text_(std::move(text)) {}
  SourceErrorReason(const char *text) : text_(text) {}

  const std::string &text() const { return text_; }
  std::string message() const override { return text_; }
  friend bool operator==(const SourceErrorReason &a, std::string_view b) { return a.text_ == b; }

private:
  std::string text_;
};

struct SourceError {
  std::filesystem::path path; // the Markdown file, its bytes as given
  std::string kind;           // names the failing construct: "math", "code fence", ...
  SourceErrorReason message;
  diagnostics::DiagnosticSource source_code;
  diagnostics::Span span;
  std::string label;
  std::string help;
};

// "invalid Markdown " + kind + " in " + the path shown as UTF-8. Inline, so
// that the site error's answers share it without linking the renderer.
inline std::string headline(const SourceError &error) {
  return "invalid Markdown " + error.kind + " in " + diagnostics::display_path(error.path);
}

// The record as a diagnostic: the headline, the message as its cause, code
// "zarvo::markdown::invalid", the help, the source and one label (not
// primary). Borrows the record.
class SourceErrorView final : public diagnostics::Diagnostic {
public:
  explicit SourceErrorView(const SourceError &error) : error_(error) {}

  std::string message() const override { return headline(error_); }
  const diagnostics::Diagnostic *cause() const override { return &error_.message; }
  std::optional<std::string> code() const override { return "zarvo::markdown::invalid"; }
  std::optional<std::string> help() const override { return error_.help; }
  const diagnostics::DiagnosticSource *source_code() const override { return &error_.source_code; }
  std::optional<std::vector<diagnostics::Label>> labels() const override {
    return std::vector<diagnostics::Label>{{error_.label, error_.span, false}};
  }

private:
  const SourceError &error_;
};

} // namespace zarvo::errors
