// The kit's message namespace: every kit message and term begins with the
// kit's message prefix, and a site message with that prefix must override
// one that the kit declares.
#pragma once

#include "src/errors/localization_error.h"
#include "src/localization/resources/locale_resources.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace zarvo::localization::detail {

// The first kit declaration, in name order, that does not begin with
// `prefix`.
std::optional<errors::LocalizationError> check_kit_prefix(const DeclarationMap &kit,
                                                          std::string_view prefix);

// The first site declaration, in name order, that begins with `prefix` but
// is not among `kit_names` (the names the kit declares for any locale).
std::optional<errors::LocalizationError>
check_root_overrides(const DeclarationMap &site, std::string_view prefix,
                     const std::set<std::string, std::less<>> &kit_names);

} // namespace zarvo::localization::detail
