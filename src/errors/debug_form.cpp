/*
 * Turns error values into one-line text by composing small pieces: the overloads for paths, texts
 * and numbers give the leaves, DebugStruct joins named fields around them, and debug_tuple wraps a
 * finished form in parentheses. Records nest because DebugStruct::field calls debug_form on its
 * value, while raw_field takes text that is already a form. A builder gathers its fields in call
 * order, and finish then returns the closed text.
 */
#include "src/errors/debug_form.h"

#include "lib/quoted_form/quoted_form.h"
#include "src/diagnostics/system_error.h"
#include "src/files/walk_error.h"

namespace zarvo::errors {
namespace {

// The result is already a finished form, so callers pass it to raw_field; going through field
// would quote it a second time. A region of US gives Some("US"), and an empty optional gives None.
std::string optional_form(const std::optional<std::string> &part) {
  return part ? debug_tuple("Some", debug_form(*part)) : "None";
}

} // namespace

std::string debug_form(const std::filesystem::path &path) {
  return quoted_form::path(path.native());
}

std::string debug_form(const std::string &text) {
  return quoted_form::text(text);
}

std::string debug_form(std::uint64_t number) {
  return std::to_string(number);
}

std::string debug_form(const diagnostics::Span &span) {
  // The braced conversions select the std::uint64_t overload of debug_form exactly and reject a
  // narrowing conversion at compile time.
  return DebugStruct("Span")
      .field("offset", std::uint64_t{span.offset})
      .field("length", std::uint64_t{span.length})
      .finish();
}

std::string debug_form(const diagnostics::DiagnosticSource &source) {
  return DebugStruct("DiagnosticSource")
      .field("text", source.text)
      .field("name", source.name)
      .raw_field("language",
                 source.language ? debug_tuple("Some", debug_form(*source.language)) : "None")
      .finish();
}

// A set pointer prints the source itself, without a Some(...) around it; only a null one prints
// None.
std::string debug_form(const diagnostics::SharedSource &source) {
  return source ? debug_form(*source) : "None";
}

std::string debug_form(const diagnostics::SystemError &error) {
  return DebugStruct("Os")
      .raw_field("code", std::to_string(error.error().value()))
      .field("message", error.error().message())
      .finish();
}

// The first field opens the brace and later ones add a comma. Starting from Span, offset 4 gives
// "Span { offset: 4", and length 2 then extends it to "Span { offset: 4, length: 2"; the closing
// brace comes only from finish.
DebugStruct &DebugStruct::raw_field(std::string_view name, const std::string &form) {
  text_ += has_fields_ ? ", " : " { ";
  text_ += name;
  text_ += ": ";
  text_ += form;
  has_fields_ = true;
  return *this;
}

// A builder without fields never opened a brace, so its bare name is returned. The stored text is
// not changed, so calling this twice gives the same result.
std::string DebugStruct::finish() const {
  return has_fields_ ? text_ + " }" : text_;
}

std::string path_form(std::string_view name, const std::filesystem::path &path) {
  return DebugStruct(name).field("path", path).finish();
}

std::string debug_tuple(std::string_view name, const std::string &inner) {
  return std::string(name) + "(" + inner + ")";
}

// A loop is told apart by its ancestor, which must be tested before it is dereferenced; every
// other walk error takes the Io form below.
std::string debug_form(const files::WalkError &error) {
  if (error.loop_ancestor()) {
    return DebugStruct("Loop")
        .field("path", error.path())
        .field("ancestor", *error.loop_ancestor())
        .finish();
  }
  // The temporary SystemError brings the error code into the Os form, with its number and message,
  // that other system errors use.
  return DebugStruct("Io")
      .field("path", error.path())
      .field("source", diagnostics::SystemError(error.error()))
      .finish();
}

std::string debug_form(const bcp47::Locale &locale) {
  return debug_tuple("Locale", DebugStruct("LanguageIdentifier")
                                   .field("language", locale.language)
                                   .raw_field("script", optional_form(locale.script))
                                   .raw_field("region", optional_form(locale.region))
                                   .field("variants", locale.variants)
                                   .finish());
}

} // namespace zarvo::errors
