// Answers of the Localization variant: the wrapped error's own message,
// code, help, source, label, first declaration and cause.
#pragma once

#include "src/errors/detail/answers.h"

namespace zarvo::errors::detail {

Answers answer(const LocalizationError &v);

std::string debug_variant(const LocalizationError &v);

} // namespace zarvo::errors::detail
