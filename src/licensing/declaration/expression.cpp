#include "src/licensing/declaration/expression.h"

#include "src/licensing/license_texts.h"

#include "lib/spdx/expression.h"

#include <algorithm>
#include <map>

namespace zarvo::licensing {
namespace {

using Needed = std::map<std::string, diagnostics::Span, std::less<>>;

// A later occurrence takes the place of an earlier one.
void need(Needed &needed, std::string identifier, diagnostics::Span span) {
  needed.insert_or_assign(std::move(identifier), span);
}

std::optional<LicenseExpressionError> visit_requirement(const spdx::Requirement &requirement,
                                                        const DeclaredValue &value,
                                                        Needed &needed) {
  // Moves the term's place from the value to the file: in "MIT OR Apache-2.0" at offset 100 the
  // second term starts at 7, which gives {107, 10}.
  const diagnostics::Span span{value.offset + requirement.span.offset, requirement.span.length};
  // A local LicenseRef has an empty document part and goes on like any other licence; only one
  // that names another document is refused.
  if (const auto *ref = std::get_if<spdx::LicenseRef>(&requirement.license);
      ref && !ref->document.empty()) {
    return UnsupportedReference{
        "external DocumentRef license references are not supported by Zarvo's local LICENSES/ "
        "model",
        "use a local LicenseRef, or provide a recognized SPDX license identifier", span};
  }
  need(needed, spdx::to_string(requirement.license), span);
  if (!requirement.addition) {
    return std::nullopt;
  }
  if (std::holds_alternative<spdx::AdditionRef>(*requirement.addition)) {
    return UnsupportedReference{
        "AdditionRef exceptions are not supported by Zarvo's local LICENSES/ model",
        "use a recognized SPDX exception identifier", span};
  }
  // The exception needs a text of its own and gets the span of the whole term, so a missing
  // exception is marked together with its licence.
  need(needed, spdx::to_string(*requirement.addition), span);
  return std::nullopt;
}

std::optional<LicenseExpressionError> visit_value(const DeclaredValue &value, Needed &needed) {
  auto expression = spdx::parse_expression(value.text);
  if (!expression) {
    const spdx::Span at = expression.error().span;
    // The length is raised to at least 1, so that an error of zero length still marks something.
    return InvalidExpression{spdx::render_parse_error(value.text, expression.error()),
                             {value.offset + at.offset, std::max<std::size_t>(at.length, 1)}};
  }
  // Operators play no part: both sides of an OR are needed just as with AND, so "MIT OR
  // Apache-2.0" asks for two texts.
  for (const spdx::Requirement &requirement : expression->requirements) {
    if (auto failure = visit_requirement(requirement, value, needed)) {
      return failure;
    }
  }
  return std::nullopt;
}

std::vector<std::string> texts_of(const std::vector<DeclaredValue> &values) {
  std::vector<std::string> texts;
  texts.reserve(values.size());
  for (const DeclaredValue &value : values) {
    texts.push_back(value.text);
  }
  return texts;
}

} // namespace

std::expected<LicensingRecord, LicenseExpressionError>
parse_license_expression(const std::set<std::string, std::less<>> &available,
                         const std::vector<DeclaredValue> &copyrights,
                         const std::vector<DeclaredValue> &expressions,
                         const std::vector<DeclaredValue> &comments) {
  Needed needed;
  for (const DeclaredValue &value : expressions) {
    if (auto failure = visit_value(value, needed)) {
      return std::unexpected(std::move(*failure));
    }
  }
  // The last two fields start empty; the loop below fills `license_texts`.
  LicensingRecord record{texts_of(copyrights), texts_of(expressions), texts_of(comments), {}, {}};
  // The map iterates in identifier order and holds each identifier once, so the record's texts
  // come out sorted and without repeats.
  for (const auto &[identifier, span] : needed) {
    if (!available.contains(identifier)) {
      return std::unexpected(MissingText{identifier, span});
    }
    record.license_texts.emplace_back(identifier, license_text_output_path(identifier));
  }
  return record;
}

} // namespace zarvo::licensing
