// TemplateError: the failures of loading, checking and rendering the site's
// templates. A SiteError carries it unchanged and shows its message, and for
// the variants that have them its code, help, source, label, related
// Markdown component calls and cause.
#pragma once

#include "src/diagnostics/diagnostic.h"
#include "src/diagnostics/system_error.h"
#include "src/errors/content_records.h"
#include "src/errors/hold.h"
#include "src/errors/origins.h"
#include "src/errors/source_error.h"
#include "vexa/include/errors/error.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace zarvo::errors {

// The failure of one step of a template-folder walk, reduced to the walker's
// message: the cause of TemplateError::Walk.
class WalkFailure final : public diagnostics::Diagnostic {
public:
  explicit WalkFailure(std::string message) : message_(std::move(message)) {}
  std::string message() const override { return message_; }

private:
  std::string message_;
};

// An error of the template engine presented as a diagnostic: its message is
// the engine's display text, its cause the failure the engine kept as the
// error's own source, when there is one.
class EngineError final : public diagnostics::Diagnostic {
public:
  explicit EngineError(vexa::Error error);

  std::string message() const override { return error_.display(); }
  const diagnostics::Diagnostic *cause() const override { return cause_.get(); }
  const vexa::Error &error() const { return error_; }

private:
  vexa::Error error_;
  std::shared_ptr<const diagnostics::Diagnostic> cause_;
};

// A template problem shown with its own excerpt of the template source.
struct TemplateDiagnostic {
  std::string stage;     // "parse", "render", "template inheritance", "component", ...
  std::string rendering; // "" or " (while rendering <task>)"
  std::string template_name;
  std::string message;
  diagnostics::DiagnosticSource source_code;
  std::string label;
  diagnostics::Span span;
  std::optional<std::string> help;
  std::vector<MarkdownComponentCall> related; // the Markdown call it arose in, if any
};

struct TemplateError {
  struct Read {
    std::filesystem::path path;
    diagnostics::SystemError source;
  };
  struct Walk {
    std::filesystem::path path; // the template folder
    WalkFailure source;
  };
  struct NonUtf8Path {
    std::filesystem::path path;
  };
  struct TemplateSymlink {
    std::filesystem::path path;
  };
  struct ReservedKitNamespace {
    std::filesystem::path path;
  };
  // The selected kit came without its manifest's source (an internal fault).
  struct MissingKitManifestSource {};
  // The engine refused the templates loaded from `path`.
  struct Load {
    std::filesystem::path path;
    EngineError source;
  };
  struct Render {
    std::string template_name;
    std::string rendering; // written right after the name: it brings its own space
    EngineError source;
  };

  // Records travel boxed, so that the error stays small.
  using Variant =
      std::variant<Read, Walk, NonUtf8Path, TemplateSymlink, ReservedKitNamespace,
                   MissingKitManifestSource, std::unique_ptr<NormalizationCollision>, Load, Render,
                   std::unique_ptr<TemplateDiagnostic>, std::unique_ptr<errors::SourceError>>;

  // Holds `value`, boxing it when it is one of the three records.
  template <class T>
  requires(!std::is_same_v<std::remove_cvref_t<T>, TemplateError>) TemplateError(T &&value)
      : failure(hold_alternative<Variant>(std::forward<T>(value))) {}

  Variant failure;

  // The diagnostic when the error is Detailed, else null.
  const TemplateDiagnostic *detailed() const;
};

std::string debug_form(const EngineError &error);
std::string debug_form(const TemplateDiagnostic &record);
std::string debug_form(const errors::SourceError &record);
// "Read { path: ..., source: ... }", "Detailed(TemplateDiagnostic { ... })", ...
std::string debug_form(const TemplateError &error);

} // namespace zarvo::errors
