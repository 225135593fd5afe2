// LocalizationError: the failures of loading and checking the Fluent
// message files of the site and the kit into the localization catalogue.
// A SiteError carries it unchanged and shows its message, code, help,
// source, label, related first declaration and cause.
#pragma once

#include "lib/bcp47/bcp47.h"
#include "src/diagnostics/diagnostic.h"
#include "src/diagnostics/system_error.h"
#include "src/errors/content_records.h"
#include "src/errors/origins.h"
#include "src/files/walk_error.h"

#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace zarvo::errors {

// A Fluent resource that the parser or the function checks refuse, or a
// configured locale that is not a Fluent locale.
struct FluentDiagnostic {
  std::filesystem::path path; // relative to the site root when below it
  std::string message;
  diagnostics::DiagnosticSource source_code;
  diagnostics::Span span;
};

// A message or term declared twice in one locale folder; `span` and
// `source_code` are the second declaration, `first` the earlier one.
struct DuplicateDiagnostic {
  std::string id; // as declared: a term with its "-"
  bcp47::Locale locale;
  diagnostics::DiagnosticSource source_code;
  diagnostics::Span span;
  std::vector<FirstMessage> first;
};

// A kit or site declaration that breaks the kit's message namespace; the
// message and help are the rule's own.
struct KitMessageDiagnostic {
  std::string message;
  diagnostics::DiagnosticSource source_code;
  diagnostics::Span span;
  std::string help;
};

struct LocalizationError {
  // The walk of a locale folder failed; `path` is the folder.
  struct Walk {
    std::filesystem::path path;
    files::WalkError source;
  };
  struct Symlink {
    std::filesystem::path path;
  };
  // A regular file without the .ftl extension.
  struct Format {
    std::filesystem::path path;
  };
  struct NotDirectory {
    std::filesystem::path path;
  };
  // The selected kit has no locales/ folder.
  struct MissingKitDirectory {
    std::filesystem::path path;
  };
  struct MissingResolvedLocale {
    bcp47::Locale locale;
  };
  // The Fluent formatter refused a function registration.
  struct FluentSetup {
    std::string message;
  };
  struct OutsideDirectory {
    std::filesystem::path root;
    std::filesystem::path path;
  };
  struct Read {
    std::filesystem::path path;
    diagnostics::SystemError source;
  };
  struct Inspect {
    std::filesystem::path path;
    diagnostics::SystemError source;
  };

  // The records travel boxed, so that the error stays small.
  using Variant =
      std::variant<Walk, Symlink, Format, NotDirectory, MissingKitDirectory, MissingResolvedLocale,
                   FluentSetup, OutsideDirectory, std::unique_ptr<NormalizationCollision>, Read,
                   Inspect, std::unique_ptr<FluentDiagnostic>, std::unique_ptr<DuplicateDiagnostic>,
                   std::unique_ptr<KitMessageDiagnostic>>;

  // Holds `value`, boxing it when it is one of the four records.
  template <class T>
  requires(!std::is_same_v<std::remove_cvref_t<T>, LocalizationError>) LocalizationError(T &&value)
      : failure(hold(std::forward<T>(value))) {}

  Variant failure;

private:
  template <class T> static Variant hold(T &&value) {
    using Plain = std::remove_cvref_t<T>;
    if constexpr (std::is_constructible_v<Variant, std::unique_ptr<Plain>>) {
      return std::make_unique<Plain>(std::forward<T>(value));
    } else {
      return Variant(std::in_place_type<Plain>, std::forward<T>(value));
    }
  }
};

std::string debug_form(const FluentDiagnostic &record);
std::string debug_form(const DuplicateDiagnostic &record);
std::string debug_form(const KitMessageDiagnostic &record);
// "Walk { path: ..., source: ... }", "Parse(FluentDiagnostic { ... })", ...
std::string debug_form(const LocalizationError &error);

} // namespace zarvo::errors
