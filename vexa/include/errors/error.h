// The engine's error: one of thirteen kinds, each with the exact text it shows.
#pragma once

#include "vexa/include/errors/io_category.h"
#include "vexa/include/errors/report.h"

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vexa {

/// An owned value in its own allocation that copies deeply: keeps the large
/// report out of every `Error` that does not carry one.
template <class T> class Boxed {
public:
  explicit Boxed(T value) : ptr_(std::make_unique<T>(std::move(value))) {}
  Boxed(const Boxed &other) : ptr_(std::make_unique<T>(*other.ptr_)) {}
  Boxed(Boxed &&) noexcept = default;
  Boxed &operator=(const Boxed &other) {
    ptr_ = std::make_unique<T>(*other.ptr_);
    return *this;
  }
  Boxed &operator=(Boxed &&) noexcept = default;
  T &operator*() { return *ptr_; }
  const T &operator*() const { return *ptr_; }
  T *operator->() { return ptr_.get(); }
  const T *operator->() const { return ptr_.get(); }

private:
  std::unique_ptr<T> ptr_;
};

namespace errors {
struct Msg {
  std::string text;
  /// The reports the text was joined from, in its order; empty when the
  /// text is a message of its own. Callers that show one excerpt take the
  /// first.
  std::vector<ReportError> reports{};
};
struct SyntaxError {
  Boxed<ReportError> report;
};
struct RenderingError {
  Boxed<ReportError> report;
};
struct CircularExtend {
  std::string tpl;
  std::vector<std::string> inheritance_chain;
};
struct CircularInclude {
  std::string tpl;
  std::vector<std::string> include_chain;
};
struct MissingParent {
  std::string current;
  std::string parent;
};
struct TemplateNotFound {
  std::string name;
};
struct ComponentNotFound {
  std::string name;
};
struct InvalidArgument {
  std::string expected_type;
  std::string actual_type;
};
struct MissingArgument {
  std::string arg_name;
};
struct OutOfRangeArgument {
  std::string value;
  std::string target_type;
};
struct Io {
  IoCategory category;
};
struct Utf8Conversion {};
} // namespace errors

/// The kinds in their fixed order (the variant index is the kind's number).
using ErrorKind =
    std::variant<errors::Msg, errors::SyntaxError, errors::RenderingError, errors::CircularExtend,
                 errors::CircularInclude, errors::MissingParent, errors::TemplateNotFound,
                 errors::ComponentNotFound, errors::InvalidArgument, errors::MissingArgument,
                 errors::OutOfRangeArgument, errors::Io, errors::Utf8Conversion>;

/// The underlying failure an error was made from, kept for callers that walk
/// the chain of causes.
class ErrorCause {
public:
  virtual ~ErrorCause() = default;
  virtual std::string display() const = 0;
};

struct Error {
  ErrorKind kind;
  std::shared_ptr<const ErrorCause> source;

  /// The display text of the kind (`format_error_kind`).
  std::string display() const;

  /// The report of a SyntaxError or RenderingError, else null.
  ReportError *report();
  const ReportError *report() const;

  template <class K> bool is() const { return std::holds_alternative<K>(kind); }
};

/// The display text of a kind, as users see it.
std::string format_error_kind(const ErrorKind &kind);

/// A SyntaxError with an empty file name and source, filled in later by the
/// template compiler.
Error make_syntax_error(std::string message, Span span);

/// A Msg error with the given text.
Error make_msg_error(std::string text);

/// A Msg error whose text is the rendered reports, in order, separated by a
/// blank line; the reports stay with it.
Error make_joined_reports_error(std::vector<ReportError> reports);

/// A Utf8Conversion error for `bytes`, which are not valid UTF-8; the failure
/// ("invalid utf-8 sequence of ...") is kept as its source.
Error utf8_error_to_error(std::string_view bytes);

} // namespace vexa
