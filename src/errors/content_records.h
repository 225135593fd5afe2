// The records that content and page loading put in a SiteError, each with
// its fields in declaration order.
#pragma once

#include "src/diagnostics/diagnostic.h"
#include "src/errors/origins.h"

#include <filesystem>
#include <string>
#include <vector>

namespace zarvo::errors {

// Two source paths that differ only by Unicode normalisation; shared by the
// content, template and localization walks.
struct NormalizationCollision {
  std::filesystem::path first;
  std::filesystem::path second;
};

// An invalid setting in a content definition (a .page file or a directory
// descriptor).
struct PageDiagnostic {
  std::filesystem::path path;
  std::string message;
  diagnostics::DiagnosticSource source_code;
  diagnostics::Span span;
};

// A content definition that is not valid TOML; `message` is the reader's.
struct PageTomlDiagnostic {
  std::filesystem::path path;
  std::string message;
  diagnostics::DiagnosticSource source_code;
  diagnostics::Span span;
};

// A file that lacks a metadata field its directory policy requires.
struct MissingMetadata {
  std::string subject; // what lacks the field; the message writes it first
  std::string field;
  std::filesystem::path path;
  diagnostics::DiagnosticSource source_code;
  diagnostics::Span span;
  std::vector<RequirementOrigin> related;
};

std::string debug_form(const NormalizationCollision &record);
std::string debug_form(const PageDiagnostic &record);
std::string debug_form(const PageTomlDiagnostic &record);
std::string debug_form(const MissingMetadata &record);

} // namespace zarvo::errors
