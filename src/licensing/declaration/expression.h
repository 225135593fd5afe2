// The SPDX licence expressions of one licensing declaration, checked against
// the licence texts that the build has: every value must parse, name no
// reference that the local LICENSES/ folders cannot hold, and every licence
// and exception it needs must have its text.
#pragma once

#include "src/diagnostics/diagnostic.h"
#include "src/licensing/licensing_record.h"

#include <cstddef>
#include <expected>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace zarvo::licensing {

// One value of a declaration and where it stands in its file; a place
// inside `text` lies at `offset` plus its position.
struct DeclaredValue {
  std::string text;
  std::size_t offset = 0;
  std::size_t length = 0;
};

struct InvalidExpression {
  std::string message; // the expression, a line feed, a marker and the reason
  diagnostics::Span span;
};
struct UnsupportedReference {
  std::string message;
  std::string help;
  diagnostics::Span span;
};
struct MissingText {
  std::string identifier;
  diagnostics::Span span; // the last term that needs it
};
using LicenseExpressionError = std::variant<InvalidExpression, UnsupportedReference, MissingText>;

// The record of a declaration, without its ID: the three lists' texts, and
// the licence texts its expressions need. The first expression that fails
// ends the check; missing texts are looked for only once all have parsed,
// and the one whose identifier sorts first is reported.
std::expected<LicensingRecord, LicenseExpressionError>
parse_license_expression(const std::set<std::string, std::less<>> &available,
                         const std::vector<DeclaredValue> &copyrights,
                         const std::vector<DeclaredValue> &expressions,
                         const std::vector<DeclaredValue> &comments);

} // namespace zarvo::licensing
