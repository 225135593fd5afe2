// The diagnostic interface: what every error that can reach a user answers,
// and the records the reporter draws from. Areas implement `Diagnostic` on
// their error types; only the entry point renders one (see report.h).
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zarvo::diagnostics {

// A byte range in a DiagnosticSource's text.
struct Span {
  std::size_t offset = 0;
  std::size_t length = 0;

  friend bool operator==(const Span &, const Span &) = default;
};

// The named text of a file that a diagnostic points into.
struct DiagnosticSource {
  std::string text;
  std::string name; // shown to the user; paths are converted lossily to UTF-8
  std::optional<std::string> language;
};

// Several diagnostics (a failure and its related origins) often point into one
// file; they share its text instead of copying it.
using SharedSource = std::shared_ptr<const DiagnosticSource>;

struct Label {
  std::optional<std::string> text;
  Span span;
  bool primary = false;
};

enum class Severity { Advice, Warning, Error };

class Diagnostic;
// The related diagnostics of one diagnostic, in the order they are shown.
using RelatedList = std::vector<std::unique_ptr<const Diagnostic>>;

// The questions a diagnostic answers, in the order the reporter asks them.
// Every answer is optional; the defaults answer "absent". Implementations
// build fresh values on each call and keep ownership of what they point to.
class Diagnostic {
public:
  virtual ~Diagnostic();

  // The one-line (occasionally multi-line) message.
  virtual std::string message() const = 0;
  // The error this one wraps, shown as the cause chain.
  virtual const Diagnostic *cause() const { return nullptr; }

  virtual std::optional<std::string> code() const { return std::nullopt; }
  virtual std::optional<Severity> severity() const { return std::nullopt; }
  virtual std::optional<std::string> help() const { return std::nullopt; }
  virtual std::optional<std::string> url() const { return std::nullopt; }
  // The text the labels point into; owned by the diagnostic.
  virtual const DiagnosticSource *source_code() const { return nullptr; }
  virtual std::optional<std::vector<Label>> labels() const { return std::nullopt; }
  // Related diagnostics (usually origin records), built afresh on each call:
  // records are plain data, so each element is a small view that presents
  // one record through this interface and borrows from this diagnostic.
  virtual std::optional<RelatedList> related() const { return std::nullopt; }
  // A nested diagnostic whose answers the reporter shows in place of this one's.
  virtual const Diagnostic *diagnostic_source() const { return nullptr; }
};

// A diagnostic that is only a message, with an optional cause: the plain
// failures of the command line, and system errors.
class MessageDiagnostic : public Diagnostic {
public:
  explicit MessageDiagnostic(std::string message, std::unique_ptr<Diagnostic> cause = nullptr)
      : message_(std::move(message)), cause_(std::move(cause)) {}

  std::string message() const override;
  const Diagnostic *cause() const override;

private:
  std::string message_;
  std::unique_ptr<Diagnostic> cause_;
};

// The one failure a command hands to the entry point.
using ErrorReport = std::unique_ptr<Diagnostic>;

// A report that is only a message (plain failures, without code or help).
inline ErrorReport message_report(std::string message) {
  return std::make_unique<MessageDiagnostic>(std::move(message));
}

} // namespace zarvo::diagnostics
