/*
 * Turns whichever alternative an OutputError holds into the parts of a diagnostic. The message,
 * the cause and the debug text come from std::visit, which picks the text, source_of or form
 * function for the held type. The code, source, labels and related entries exist only for a
 * refused claim: claim_of finds the boxed ClaimError and the free functions of the errors
 * namespace answer for it. Help is chosen separately, by testing for three particular
 * alternatives.
 */
#include "src/errors/output_error.h"

#include "src/diagnostics/path_display.h"
#include "src/errors/debug_form.h"

namespace zarvo::errors {
namespace {

using diagnostics::display_path;

// A claim's wording comes entirely from ClaimError. The box is dereferenced unchecked, so it must
// not be null.
std::string text(const std::unique_ptr<ClaimError> &v) {
  return errors::message(*v);
}
// The system error is left out of this text, as in the other variants that hold one; a report
// shows it separately through cause().
std::string text(const OutputError::Io &v) {
  return "could not write output " + diagnostics::display_path(v.path);
}
std::string text(const OutputError::OutputSymlink &v) {
  return "output path " + diagnostics::display_path(v.path) + " is a symbolic link";
}
std::string text(const OutputError::OutputAncestorSymlink &v) {
  return "output path ancestor " + diagnostics::display_path(v.path) + " is a symbolic link";
}
std::string text(const OutputError::OutputTargetSymlink &v) {
  return "output target " + diagnostics::display_path(v.path) + " is a symbolic link";
}
std::string text(const OutputError::OutputNotDirectory &v) {
  return "output path " + diagnostics::display_path(v.path) + " is not a directory";
}
std::string text(const OutputError::UnmanagedOutput &v) {
  return "refusing to replace unmanaged output directory " + diagnostics::display_path(v.path);
}
std::string text(const OutputError::ReservedPath &v) {
  return "output path " + diagnostics::display_path(v.path) + " is reserved for Zarvo internal use";
}
std::string text(const OutputError::InvalidMarker &v) {
  return "output directory " + diagnostics::display_path(v.path) +
         " has an unrecognized ownership marker " + diagnostics::display_path(v.marker);
}
std::string text(const OutputError::Copy &v) {
  return "could not copy source file " + diagnostics::display_path(v.source_path) + " to output " +
         diagnostics::display_path(v.output_path);
}
std::string text(const OutputError::CopyMetadata &v) {
  return "could not inspect copied source or output file " + diagnostics::display_path(v.path);
}
std::string text(const OutputError::Restore &v) {
  return "could not restore previous output " + diagnostics::display_path(v.path) +
         " after publication failed";
}
std::string text(const OutputError::PublishedWithBackup &v) {
  return "published output " + diagnostics::display_path(v.output) +
         ", but could not remove its previous version at " + diagnostics::display_path(v.backup);
}

// The variants that carry the platform's error as their cause.
template <class T> const diagnostics::Diagnostic *source_of(const T &v) {
  // Decided at compile time for each alternative. A new variant with a member named source gets a
  // cause without further work, while Copy's source_path does not count. The boxed claim has no
  // such member, so it reports no cause.
  if constexpr (requires { v.source; }) {
    // Points into the variant itself, so the result is valid only while the OutputError lives and
    // keeps holding this alternative.
    return &v.source;
  } else {
    return nullptr;
  }
}

// The name printed is Claim, not the type ClaimError, and the boxed value is written inside it, as
// in Claim(Collision { ... }).
std::string form(const std::unique_ptr<ClaimError> &v) {
  return debug_tuple("Claim", debug_form(*v));
}
std::string form(const OutputError::Io &v) {
  return DebugStruct("Io").field("path", v.path).field("source", v.source).finish();
}
// Variants whose only field is path share path_form, which gives text such as OutputNotDirectory {
// path: "..." }; those with more fields list them one by one with DebugStruct.
std::string form(const OutputError::OutputSymlink &v) {
  return path_form("OutputSymlink", v.path);
}
std::string form(const OutputError::OutputAncestorSymlink &v) {
  return path_form("OutputAncestorSymlink", v.path);
}
std::string form(const OutputError::OutputTargetSymlink &v) {
  return path_form("OutputTargetSymlink", v.path);
}
std::string form(const OutputError::OutputNotDirectory &v) {
  return path_form("OutputNotDirectory", v.path);
}
std::string form(const OutputError::UnmanagedOutput &v) {
  return path_form("UnmanagedOutput", v.path);
}
std::string form(const OutputError::ReservedPath &v) {
  return path_form("ReservedPath", v.path);
}
std::string form(const OutputError::InvalidMarker &v) {
  return DebugStruct("InvalidMarker").field("path", v.path).field("marker", v.marker).finish();
}
std::string form(const OutputError::Copy &v) {
  return DebugStruct("Copy")
      .field("source_path", v.source_path)
      .field("output_path", v.output_path)
      .field("source", v.source)
      .finish();
}
std::string form(const OutputError::CopyMetadata &v) {
  return DebugStruct("CopyMetadata").field("path", v.path).field("source", v.source).finish();
}
std::string form(const OutputError::Restore &v) {
  return DebugStruct("Restore").field("path", v.path).field("source", v.source).finish();
}
std::string form(const OutputError::PublishedWithBackup &v) {
  return DebugStruct("PublishedWithBackup")
      .field("output", v.output)
      .field("backup", v.backup)
      .field("source", v.source)
      .finish();
}

// Returns a borrowed pointer that the variant still owns, or null when another alternative is
// held. The callers below use that null to answer with nothing.
const ClaimError *claim_of(const OutputError::Variant &variant) {
  const auto *claim = std::get_if<std::unique_ptr<ClaimError>>(&variant);
  return claim ? claim->get() : nullptr;
}

} // namespace

std::string OutputError::message() const {
  // Overload resolution on the held type selects the text. An alternative added to Variant without
  // its own text overload stops this from compiling, and debug_form depends on form in the same
  // way.
  return std::visit([](const auto &v) { return text(v); }, variant_);
}

const diagnostics::Diagnostic *OutputError::cause() const {
  return std::visit([](const auto &v) { return source_of(v); }, variant_);
}

std::optional<std::string> OutputError::code() const {
  const ClaimError *claim = claim_of(variant_);
  // The errors:: qualifier is required: inside a member function, plain code would find the member
  // itself. Wrapping the result in std::optional gives both branches of the conditional a common
  // type.
  return claim ? std::optional(errors::code(*claim)) : std::nullopt;
}

// Unlike code() and labels(), this does not ask a held claim, so a refused claim gives no help
// here.
std::optional<std::string> OutputError::help() const {
  if (std::holds_alternative<UnmanagedOutput>(variant_)) {
    return "run a full build with --clean-output to adopt and replace this directory";
  }
  if (std::holds_alternative<InvalidMarker>(variant_)) {
    return "run a full build with --clean-output to explicitly replace this directory";
  }
  if (std::holds_alternative<PublishedWithBackup>(variant_)) {
    return "the new site is already published; remove the leftover backup directory when it is "
           "safe to do so";
  }
  return std::nullopt;
}

const diagnostics::DiagnosticSource *OutputError::source_code() const {
  const ClaimError *claim = claim_of(variant_);
  return claim ? errors::source_code(*claim) : nullptr;
}

std::optional<std::vector<diagnostics::Label>> OutputError::labels() const {
  const ClaimError *claim = claim_of(variant_);
  return claim ? errors::labels(*claim) : std::nullopt;
}

std::optional<diagnostics::RelatedList> OutputError::related() const {
  const ClaimError *claim = claim_of(variant_);
  return claim ? errors::related(*claim) : std::nullopt;
}

std::string debug_form(const OutputError &error) {
  // As a free function it has no access to variant_ and goes through the public accessor.
  return std::visit([](const auto &v) { return form(v); }, error.variant());
}

} // namespace zarvo::errors
