/*
 * Builds the engine's errors and turns them into text. Each kind has one message, chosen by
 * `format_error_kind`; syntax and rendering errors carry a report that is rendered anew at each
 * display, so changes made through `Error::report` show up in the text. The `make_` functions
 * create errors without a source, whereas `utf8_error_to_error` attaches the detail as one.
 */
#include "vexa/include/errors/error.h"

#include "lib/quoted_form/quoted_form.h"
#include "vexa/src/text/utf8.h"

namespace vexa {
namespace {

// Merges several lambdas into one callable whose overloads `std::visit` picks by the alternative's
// type. A kind without a matching lambda fails to compile.
template <class... F> struct Overloaded : F... { using F::operator()...; };
template <class... F> Overloaded(F...) -> Overloaded<F...>;

// Entries are quoted and escaped, so a quote or comma inside a name cannot be mistaken for a
// separator: a, b becomes ["a", "b"], and an empty chain gives [].
std::string chain_text(const std::vector<std::string> &chain) {
  std::string out = "[";
  for (std::size_t i = 0; i < chain.size(); ++i) {
    if (i > 0)
      out += ", ";
    quoted_form::append(out, chain[i]);
  }
  out += "]";
  return out;
}

// A cause that consists of its finished text alone, for failures with no error object to keep.
class TextCause final : public ErrorCause {
public:
  explicit TextCause(std::string text) : text_(std::move(text)) {}
  std::string display() const override { return text_; }

private:
  std::string text_;
};

} // namespace

std::string format_error_kind(const ErrorKind &kind) {
  using namespace errors;
  return std::visit(
      Overloaded{
          [](const Msg &k) { return k.text; },
          [](const SyntaxError &k) { return render_report(*k.report); },
          [](const RenderingError &k) { return render_report(*k.report); },
          [](const CircularExtend &k) {
            return "Circular extend detected for template '" + k.tpl + "'. Inheritance chain: `" +
                   chain_text(k.inheritance_chain) + "`";
          },
          [](const CircularInclude &k) {
            return "Circular include detected for template '" + k.tpl + "'. Include chain: `" +
                   chain_text(k.include_chain) + "`";
          },
          [](const MissingParent &k) {
            return "Template '" + k.current + "' is inheriting from '" + k.parent +
                   "', which doesn't exist or isn't loaded.";
          },
          [](const TemplateNotFound &k) { return "Template '" + k.name + "' not found"; },
          [](const ComponentNotFound &k) { return "Component '" + k.name + "' not found"; },
          [](const InvalidArgument &k) {
            return "Invalid type for the value, expected `" + k.expected_type + "` but got `" +
                   k.actual_type + "`";
          },
          [](const MissingArgument &k) { return "Missing keyword argument `" + k.arg_name + "`"; },
          [](const OutOfRangeArgument &k) {
            return "Value `" + k.value + "` is out of range for `" + k.target_type + "`";
          },
          [](const Io &k) {
            return "Io error while writing rendered value to output: " +
                   std::string(io_category_name(k.category));
          },
          [](const Utf8Conversion &) {
            // Spelled as `std::string` because `std::visit` needs the same return type from every
            // lambda.
            return std::string("Invalid UTF-8 characters found while rendering.");
          },
      },
      kind);
}

std::string Error::display() const {
  return format_error_kind(kind);
}

// The pointer refers to the report inside this error, so it is valid only while the error lives
// and keeps its kind. Other kinds give null.
ReportError *Error::report() {
  if (auto *k = std::get_if<errors::SyntaxError>(&kind))
    return &*k->report;
  if (auto *k = std::get_if<errors::RenderingError>(&kind))
    return &*k->report;
  return nullptr;
}

const ReportError *Error::report() const {
  // Casting const away is sound because the other overload only looks the report up, and the
  // result is const again.
  return const_cast<Error *>(this)->report();
}

// The file name and source start out empty; a caller that knows them fills them in through
// `report()` before displaying the error.
Error make_syntax_error(std::string message, Span span) {
  return Error{
      errors::SyntaxError{Boxed<ReportError>(make_report(std::move(message), "", "", span))},
      nullptr};
}

Error make_msg_error(std::string text) {
  return Error{errors::Msg{std::move(text)}, nullptr};
}

// The reports are rendered before they are moved into the error, which keeps them beside the
// joined text. A blank line separates them, and an empty list gives an empty message.
Error make_joined_reports_error(std::vector<ReportError> reports) {
  std::string text;
  for (const ReportError &report : reports) {
    if (!text.empty())
      text += "\n\n";
    text += render_report(report);
  }
  return Error{errors::Msg{std::move(text), std::move(reports)}, nullptr};
}

Error utf8_error_to_error(std::string_view bytes) {
  const auto failure = text::find_utf8_failure(bytes);
  // Bytes in which no failure is found still yield an error, with a general reason.
  std::string reason = failure ? text::describe_utf8_failure(*failure) : "invalid utf-8";
  return Error{errors::Utf8Conversion{}, std::make_shared<TextCause>(std::move(reason))};
}

} // namespace vexa
