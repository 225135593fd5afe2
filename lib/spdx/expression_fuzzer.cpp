// Feeds arbitrary text to the expression reader and checks what it gives
// back: every span lies inside the text, a requirement's span starts with
// its licence as written and ends with its addition, and a rendered error
// repeats the text.
#include "lib/spdx/expression.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check(bool ok) {
  if (!ok) {
    std::abort();
  }
}

void check_requirement(std::string_view text, const spdx::Requirement &requirement) {
  const spdx::Span span = requirement.span;
  check(span.offset + span.length <= text.size());
  const std::string_view covered = text.substr(span.offset, span.length);
  check(covered.starts_with(spdx::to_string(requirement.license)));
  if (requirement.addition) {
    check(covered.ends_with(spdx::to_string(*requirement.addition)));
  } else {
    check(covered == spdx::to_string(requirement.license));
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  const auto expression = spdx::parse_expression(text);
  if (expression) {
    for (const spdx::Requirement &requirement : expression->requirements) {
      check_requirement(text, requirement);
    }
    return 0;
  }
  const spdx::ParseError &error = expression.error();
  check(error.span.offset + error.span.length <= text.size());
  check(spdx::render_parse_error(text, error).starts_with(text));
  return 0;
}
