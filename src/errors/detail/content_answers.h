// Answers of the content-loading variants.
#pragma once

#include "src/errors/detail/answers.h"

namespace zarvo::errors::detail {

// From here to OutsideContent the answers carry a message, and for Io and Walk also a cause; the
// remaining parts stay empty.
Answers answer(const MissingContent &v);
Answers answer(const MissingLocaleContent &v);
Answers answer(const ContentNotDirectory &v);
Answers answer(const UnexpectedContentRoot &v);
// The cause of this answer and of Walk's points into the argument, so never keep the answer longer
// than the variant.
Answers answer(const Io &v);
Answers answer(const Walk &v);
Answers answer(const NonUtf8Path &v);
Answers answer(const ContentSymlink &v);
Answers answer(const OutsideContent &v);
// The four record overloads from here on add a stable code. All but this one also point at the
// record's source text and label a span in it.
Answers answer(const NormalizationCollision &r);
Answers answer(const PageTomlDiagnostic &r);
Answers answer(const PageDiagnostic &r);
Answers answer(const MissingMetadata &r);

// The printed name is chosen by hand for each overload and is not always the type's name:
// PageTomlDiagnostic prints as PageToml and PageDiagnostic as InvalidPage.
std::string debug_variant(const MissingContent &v);
std::string debug_variant(const MissingLocaleContent &v);
std::string debug_variant(const ContentNotDirectory &v);
std::string debug_variant(const UnexpectedContentRoot &v);
std::string debug_variant(const Io &v);
std::string debug_variant(const Walk &v);
std::string debug_variant(const NonUtf8Path &v);
std::string debug_variant(const ContentSymlink &v);
std::string debug_variant(const OutsideContent &v);
std::string debug_variant(const NormalizationCollision &r);
std::string debug_variant(const PageTomlDiagnostic &r);
std::string debug_variant(const PageDiagnostic &r);
std::string debug_variant(const MissingMetadata &r);

} // namespace zarvo::errors::detail
