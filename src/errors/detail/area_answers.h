// Answers of the Output, Asset and Licensing variants: whatever the wrapped error
// answers as a diagnostic, unchanged.
#pragma once

#include "src/errors/detail/answers.h"

namespace zarvo::errors::detail {

Answers answer(const AssetError &v);
Answers answer(const LicensingError &v);
Answers answer(const OutputError &v);

std::string debug_variant(const AssetError &v);
std::string debug_variant(const LicensingError &v);
std::string debug_variant(const OutputError &v);

} // namespace zarvo::errors::detail
