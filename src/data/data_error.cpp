/*
 * Presents a data loading failure as a diagnostic. The message is chosen by the kind of failure
 * held, and the other answers are read from the same variant. Inspect, read and walk failures
 * answer with a cause; an invalid file answers with code, excerpt and label instead. The returned
 * pointers lead into data the error owns, so they last no longer than it does.
 */
#include "src/data/data_error.h"

#include "src/diagnostics/path_display.h"

namespace zarvo::data {
namespace {

using diagnostics::display_path;

// Joins several lambdas into one callable with an overload for each alternative. An alternative
// without a matching lambda does not compile, so a new kind of failure cannot be left without a
// message.
template <class... F> struct Overloaded : F... { using F::operator()...; };
template <class... F> Overloaded(F...) -> Overloaded<F...>;

// The texts for Inspect, Walk and Read leave out the underlying reason, which the reader gets from
// cause().
std::string message_of(const DataError::Variant &variant) {
  using E = DataError;
  return std::visit(
      Overloaded{
          [](const E::NotDirectory &v) {
            return "data path " + diagnostics::display_path(v.path) + " is not a directory";
          },
          [](const E::Inspect &v) {
            return "could not inspect data path " + diagnostics::display_path(v.path);
          },
          [](const E::Walk &v) {
            return "could not walk data directory " + diagnostics::display_path(v.path);
          },
          [](const E::UnsupportedEntry &v) {
            return "data entry " + diagnostics::display_path(v.path) +
                   " must be a regular file or directory";
          },
          [](const E::DataSymlink &v) {
            return "data path " + diagnostics::display_path(v.path) + " is a symbolic link";
          },
          [](const E::UnsupportedFormat &v) {
            return "data file " + diagnostics::display_path(v.path) +
                   " must use a .json or .toml extension";
          },
          [](const E::InvalidKey &v) {
            return "data path " + diagnostics::display_path(v.path) +
                   " contains a key that cannot be used with data.* in templates";
          },
          [](const E::NonUtf8Path &v) {
            return "data path " + diagnostics::display_path(v.path) +
                   " must use UTF-8 path components";
          },
          [](const E::OutsideRoot &v) {
            return "data path " + diagnostics::display_path(v.path) + " is outside data root " +
                   diagnostics::display_path(v.root);
          },
          [](const E::KeyCollision &v) {
            return "data paths " + diagnostics::display_path(v.first) + " and " +
                   diagnostics::display_path(v.second) + " produce the same template key";
          },
          [](const E::Read &v) {
            return "could not read data file " + diagnostics::display_path(v.path);
          },
          [](const E::Invalid &v) {
            // The unique_ptr is followed without a test, so an Invalid must be built with a
            // record. A bad nav.toml gives "invalid TOML data in" and its path.
            return "invalid " + v->format + " data in " + diagnostics::display_path(v->path);
          },
      },
      variant);
}

// Null for the other alternatives; the record stays owned by the variant.
const DataDiagnostic *invalid_record(const DataError::Variant &variant) {
  const auto *invalid = std::get_if<DataError::Invalid>(&variant);
  return invalid ? invalid->get() : nullptr;
}

} // namespace

std::string DataError::message() const {
  return message_of(variant_);
}

// An alternative with a `source` member needs a branch here; without one it falls through to null
// and its reason is not shown.
const diagnostics::Diagnostic *DataError::cause() const {
  if (const auto *v = std::get_if<Inspect>(&variant_)) {
    return &v->source;
  }
  if (const auto *v = std::get_if<Read>(&variant_)) {
    return &v->source;
  }
  if (const auto *v = std::get_if<Walk>(&variant_)) {
    return &v->source;
  }
  return nullptr;
}

std::optional<std::string> DataError::code() const {
  if (invalid_record(variant_) == nullptr) {
    return std::nullopt;
  }
  return "zarvo::data::invalid";
}

const diagnostics::DiagnosticSource *DataError::source_code() const {
  const DataDiagnostic *record = invalid_record(variant_);
  return record ? &record->source_code : nullptr;
}

// The parser's message appears here and not in message(), which names just the format and the
// path.
std::optional<std::vector<diagnostics::Label>> DataError::labels() const {
  const DataDiagnostic *record = invalid_record(variant_);
  if (record == nullptr) {
    return std::nullopt;
  }
  return std::vector<diagnostics::Label>{{record->message, record->span, false}};
}

} // namespace zarvo::data
