/*
 * Gives a DeployError its message, its cause and its debug text. message() and debug_form() visit
 * the variant and let overload resolution pick the text() or form() for the alternative held, so a
 * new alternative does not compile until it has both. cause() tests for the alternatives by hand,
 * so a new one that carries a source needs a branch there, which the compiler will not ask for.
 */
#include "src/deploy/deploy_error.h"

#include "src/diagnostics/path_display.h"
#include "src/errors/debug_form.h"

namespace zarvo::deploy {
namespace {

using diagnostics::display_path;
using errors::DebugStruct;
using E = DeployError;

// The source is left out of the message because a report prints it on a "caused by" line of its
// own, through cause(). The same holds for Walk.
std::string text(const E::Inspect &v) {
  return "could not inspect deployment directory " + diagnostics::display_path(v.path);
}
std::string text(const E::NotDirectory &v) {
  return "deployment path " + diagnostics::display_path(v.path) + " is not a directory";
}
std::string text(const E::Symlink &v) {
  return "deployment path " + diagnostics::display_path(v.path) + " is a symbolic link";
}
std::string text(const E::Walk &v) {
  return "could not walk deployment directory " + diagnostics::display_path(v.path);
}
std::string text(const E::UnsupportedEntry &v) {
  return "deployment path " + diagnostics::display_path(v.path) +
         " is not a regular file or directory";
}
std::string text(const E::OutsideRoot &v) {
  return "deployment path " + diagnostics::display_path(v.path) +
         " is outside deployment directory " + diagnostics::display_path(v.root);
}
std::string text(const E::NonUtf8Path &v) {
  return "deployment path " + diagnostics::display_path(v.path) +
         " must use UTF-8 components and must not contain backslashes";
}
// The reason stands in the message itself: it is kept as a plain string, not as a diagnostic, so
// cause() has nothing to point to.
std::string text(const E::InvalidOutputPath &v) {
  return "deployment file " + diagnostics::display_path(v.source_path) +
         " would be published to invalid output path " + diagnostics::display_path(v.output) +
         ": " + v.message;
}

// Serves the alternatives whose only field is a path.
std::string path_form(std::string_view name, const std::filesystem::path &path) {
  return DebugStruct(name).field("path", path).finish();
}
std::string form(const E::Inspect &v) {
  return DebugStruct("Inspect").field("path", v.path).field("source", v.source).finish();
}
std::string form(const E::NotDirectory &v) {
  return path_form("NotDirectory", v.path);
}
std::string form(const E::Symlink &v) {
  return path_form("Symlink", v.path);
}
// The walk error has a debug form of its own, which is made first and then handed over as finished
// text.
std::string form(const E::Walk &v) {
  return DebugStruct("Walk")
      .field("path", v.path)
      .raw_field("source", errors::debug_form(v.source))
      .finish();
}
std::string form(const E::UnsupportedEntry &v) {
  return path_form("UnsupportedEntry", v.path);
}
std::string form(const E::OutsideRoot &v) {
  return DebugStruct("OutsideRoot").field("path", v.path).field("root", v.root).finish();
}
std::string form(const E::NonUtf8Path &v) {
  return path_form("NonUtf8Path", v.path);
}
std::string form(const E::InvalidOutputPath &v) {
  return DebugStruct("InvalidOutputPath")
      .field("source_path", v.source_path)
      .field("output", v.output)
      .field("message", v.message)
      .finish();
}

} // namespace

std::string DeployError::message() const {
  return std::visit([](const auto &v) { return text(v); }, variant_);
}

// The pointer leads into this error's own variant, so it must not be used after the error is
// destroyed, moved from or assigned to.
const diagnostics::Diagnostic *DeployError::cause() const {
  if (const auto *inspect = std::get_if<Inspect>(&variant_)) {
    return &inspect->source;
  }
  if (const auto *walk = std::get_if<Walk>(&variant_)) {
    return &walk->source;
  }
  return nullptr;
}

std::string debug_form(const DeployError &error) {
  return std::visit([](const auto &v) { return form(v); }, error.variant());
}

} // namespace zarvo::deploy
