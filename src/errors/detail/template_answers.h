// Answers of the Template variant: the wrapped error's own message, code,
// help, source, label, related component call and cause.
#pragma once

#include "src/errors/detail/answers.h"

namespace zarvo::errors::detail {

Answers answer(const TemplateError &v);

std::string debug_variant(const TemplateError &v);

} // namespace zarvo::errors::detail
