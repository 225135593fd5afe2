// Answers of the content-loading variants.
#include "src/errors/detail/content_answers.h"

#include "src/diagnostics/path_display.h"
#include "src/errors/detail/answer_builders.h"

namespace zarvo::errors::detail {
namespace {

using diagnostics::display_path;

using builders::label_at;
using builders::message_only;

} // namespace

// One message covers both an absent path and a path that is something other than a directory.
Answers answer(const MissingContent &v) {
  return message_only("content directory " + diagnostics::display_path(v.path) +
                      " does not exist or is not a directory");
}

// Names both the locale and the folder expected for it, since the path alone would not say which
// configured locale asked for it.
Answers answer(const MissingLocaleContent &v) {
  return message_only("configured locale " + to_string(v.locale) + " has no content directory at " +
                      diagnostics::display_path(v.path));
}

Answers answer(const ContentNotDirectory &v) {
  return message_only("content path " + diagnostics::display_path(v.path) + " is not a directory");
}

Answers answer(const UnexpectedContentRoot &v) {
  return message_only("content root entry " + diagnostics::display_path(v.path) +
                      " is neither `assets` nor a configured locale directory");
}

// The message names only the path; the system's own explanation is reached through the cause.
Answers answer(const Io &v) {
  Answers a = message_only("could not inspect " + diagnostics::display_path(v.path));
  // This points into the variant, so the variant must outlive the returned answer and must not be
  // moved meanwhile.
  a.cause = &v.source;
  return a;
}

// The walker's message completes the sentence here, and the same error is also linked as the
// cause. The content folder's path appears only as far as that message gives it.
Answers answer(const Walk &v) {
  Answers a = message_only("could not walk content directory " + v.error.message());
  a.cause = &v.error;
  return a;
}

// Both path rules share this one message, so it does not tell which of them the path broke.
Answers answer(const NonUtf8Path &v) {
  return message_only("content path " + diagnostics::display_path(v.path) +
                      " must use UTF-8 components and must not contain backslashes");
}

Answers answer(const ContentSymlink &v) {
  return message_only("content path " + diagnostics::display_path(v.path) + " is a symbolic link");
}

// Shows the path and the root together so that the two can be compared.
Answers answer(const OutsideContent &v) {
  return message_only("content path " + diagnostics::display_path(v.path) +
                      " is outside content root " + diagnostics::display_path(v.root));
}

// The record holds two paths and no text, so there is a code and a help line but no source or
// label. The localization answers reuse this overload, so a change of wording here shows there
// too.
Answers answer(const NormalizationCollision &r) {
  Answers a =
      message_only("paths " + diagnostics::display_path(r.first) + " and " +
                   diagnostics::display_path(r.second) + " differ only by Unicode normalization");
  a.code = "zarvo::source_path::normalization_collision";
  a.help = "rename one path; use one NFC-normalized spelling consistently";
  return a;
}

// The TOML reader's message becomes the label, next to the failing span, while the headline names
// just the file. PageDiagnostic does the reverse: its message goes in the headline and its label
// is fixed text.
Answers answer(const PageTomlDiagnostic &r) {
  Answers a =
      message_only("invalid TOML in content definition " + diagnostics::display_path(r.path));
  a.code = "zarvo::page::invalid_toml";
  // Borrowed from the record, which must stay alive while the source text is shown; the span of
  // the label refers to this text.
  a.source = &r.source_code;
  a.label = label_at(r.message, r.span);
  return a;
}

Answers answer(const PageDiagnostic &r) {
  Answers a = message_only("invalid page " + diagnostics::display_path(r.path) + ": " + r.message);
  a.code = "zarvo::page::invalid";
  a.source = &r.source_code;
  a.label = label_at("this content setting is invalid", r.span);
  return a;
}

// The subject opens the sentence and the field name is used twice. With subject "page" and field
// "title", the headline reads "page", the path, then "is missing required metadata field `title`",
// and the label reads "add `title` here".
Answers answer(const MissingMetadata &r) {
  Answers a = message_only(r.subject + " " + diagnostics::display_path(r.path) +
                           " is missing required metadata field `" + r.field + "`");
  a.code = "zarvo::metadata::missing";
  a.source = &r.source_code;
  a.label = label_at("add `" + r.field + "` here", r.span);
  // Lists the origins of the requirement, so the reader can find the policy that asks for the
  // field as well as the place that lacks it.
  a.related = present_origins(r.related);
  return a;
}

// The path is wrapped directly, as MissingContent("..."), whereas the other variants with a single
// path print a named field, as in ContentNotDirectory { path: "..." }. Whatever compares these
// texts depends on the difference.
std::string debug_variant(const MissingContent &v) {
  return debug_tuple("MissingContent", debug_form(v.path));
}

std::string debug_variant(const MissingLocaleContent &v) {
  return DebugStruct("MissingLocaleContent")
      .field("locale", v.locale)
      .field("path", v.path)
      .finish();
}

std::string debug_variant(const ContentNotDirectory &v) {
  return path_form("ContentNotDirectory", v.path);
}

std::string debug_variant(const UnexpectedContentRoot &v) {
  return path_form("UnexpectedContentRoot", v.path);
}

// The source field prints in the Os form, with the error number and its message.
std::string debug_variant(const Io &v) {
  return DebugStruct("Io").field("path", v.path).field("source", v.source).finish();
}

// The inner form is either Loop or Io, as the walk error decides, so a result can read Walk(Io {
// ... }).
std::string debug_variant(const Walk &v) {
  return debug_tuple("Walk", debug_form(v.error));
}

std::string debug_variant(const NonUtf8Path &v) {
  return path_form("NonUtf8Path", v.path);
}

std::string debug_variant(const ContentSymlink &v) {
  return path_form("ContentSymlink", v.path);
}

std::string debug_variant(const OutsideContent &v) {
  return DebugStruct("OutsideContent").field("path", v.path).field("root", v.root).finish();
}

std::string debug_variant(const NormalizationCollision &r) {
  return debug_tuple("NormalizationCollision", debug_form(r));
}

// The outer name is PageToml, not the record's type name; the record's own form stands inside the
// parentheses.
std::string debug_variant(const PageTomlDiagnostic &r) {
  return debug_tuple("PageToml", debug_form(r));
}

// Here too the outer name, InvalidPage, differs from the type name PageDiagnostic.
std::string debug_variant(const PageDiagnostic &r) {
  return debug_tuple("InvalidPage", debug_form(r));
}

std::string debug_variant(const MissingMetadata &r) {
  return debug_tuple("MissingMetadata", debug_form(r));
}

} // namespace zarvo::errors::detail
