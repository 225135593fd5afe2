// ClaimError: the output plan's refusal of the build's output claims: a
// path that Zarvo keeps for itself, or two producers of one file. It points
// at the declarations of the producers concerned.
#pragma once

#include "src/diagnostics/diagnostic.h"

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace zarvo::errors {

// One other declaration behind a collision, shown as a related diagnostic.
struct CollisionOrigin {
  // A copied file: "copied file {source_path} claims output {path}".
  struct File {
    std::filesystem::path source_path;
    std::string path;
  };
  // An authored producer: "{description} also claims output {path}", with
  // the label "other output declaration" at its span.
  struct Authored {
    std::string description;
    std::string path;
    diagnostics::SharedSource source_code;
    diagnostics::Span span;
  };
  std::variant<File, Authored> origin;
};

struct ClaimError {
  // An authored producer claims a reserved path; labelled "output declared
  // here" at its declaration.
  struct Reserved {
    std::string path;
    diagnostics::SharedSource source_code;
    diagnostics::Span span;
  };
  // A copied file would claim a reserved path.
  struct ReservedFile {
    std::string path;
    std::filesystem::path source_path;
  };
  // Two producers of one file, one of them authored: the primary origin's
  // description and declaration ("this output is also declared here"), the
  // others as related origins.
  struct Collision {
    std::string path;
    std::string description;
    diagnostics::SharedSource source_code;
    diagnostics::Span span;
    std::vector<CollisionOrigin> related;
  };
  // Two copied files of one output path.
  struct CollisionFiles {
    std::string path;
    std::filesystem::path first;
    std::filesystem::path second;
  };

  std::variant<Reserved, ReservedFile, Collision, CollisionFiles> failure;
};

// The diagnostic answers of a refusal: "zarvo::output::reserved_path" or
// "zarvo::output::collision", the message, the source text, the one label
// and the related origins; no help.
std::string message(const ClaimError &error);
std::string code(const ClaimError &error);
const diagnostics::DiagnosticSource *source_code(const ClaimError &error);
std::optional<std::vector<diagnostics::Label>> labels(const ClaimError &error);
std::optional<diagnostics::RelatedList> related(const ClaimError &error);

// "Collision { path: ..., description: ..., ... }" and likewise.
std::string debug_form(const ClaimError &error);
std::string debug_form(const CollisionOrigin &origin);

} // namespace zarvo::errors
