// SPDX licence expressions ("MIT OR Apache-2.0",
// "GPL-3.0-or-later WITH Classpath-exception-2.0"): a strict reader that
// gives the licence requirements an expression names, in written order.
//
// Accepted: identifiers of the SPDX License List in their exact letter case
// (deprecated ones refused); a "+" written directly after a non-GNU listed
// licence; "LicenseRef-<idstring>" and "DocumentRef-<idstring>:LicenseRef-
// <idstring>"; "WITH" followed by an identifier of the SPDX License
// Exceptions List or by "[DocumentRef-<idstring>:]AdditionRef-<idstring>";
// the operators AND, OR and WITH in upper case or all in lower case;
// parentheses; ASCII whitespace between terms. An idstring is one or more
// ASCII letters, digits, "." and "-". WITH binds tighter than AND, and AND
// tighter than OR; "/" is no operator.
#pragma once

#include "lib/spdx/error.h"
#include "lib/spdx/lists.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace spdx {

/// A licence of the SPDX License List as an expression names it.
struct ListedLicense {
  const License *license = nullptr;
  /// Written with a "+" right after it: this version or any later one.
  bool or_later = false;

  friend bool operator==(const ListedLicense &, const ListedLicense &) = default;
};

/// A licence that a document defines itself: "LicenseRef-<name>", or with a
/// document, "DocumentRef-<document>:LicenseRef-<name>".
struct LicenseRef {
  std::string document; // empty without "DocumentRef-"
  std::string name;

  friend bool operator==(const LicenseRef &, const LicenseRef &) = default;
};

/// The licence part of a requirement.
using LicenseTerm = std::variant<ListedLicense, LicenseRef>;

/// An exception of the SPDX License Exceptions List after "WITH".
struct ListedException {
  const Exception *exception = nullptr;

  friend bool operator==(const ListedException &, const ListedException &) = default;
};

/// A document-defined addition: "AdditionRef-<name>", or with a document,
/// "DocumentRef-<document>:AdditionRef-<name>".
struct AdditionRef {
  std::string document; // empty without "DocumentRef-"
  std::string name;

  friend bool operator==(const AdditionRef &, const AdditionRef &) = default;
};

/// What follows "WITH".
using Addition = std::variant<ListedException, AdditionRef>;

/// One licence term with its optional "WITH" addition.
struct Requirement {
  LicenseTerm license;
  std::optional<Addition> addition;
  /// From the first byte of the licence to the end of its "+" or of its
  /// addition, whichever comes last.
  Span span;

  friend bool operator==(const Requirement &, const Requirement &) = default;
};

/// A well-formed expression. Readers here need to know which licences and
/// exceptions it names, not how AND and OR combine them, so it keeps the
/// requirements only.
struct Expression {
  /// In written order, repeats kept.
  std::vector<Requirement> requirements;

  friend bool operator==(const Expression &, const Expression &) = default;
};

/// Reads a whole expression text. Fails with the first fault in reading
/// order; an unclosed parenthesis is only known, and reported, at the end.
std::expected<Expression, ParseError> parse_expression(std::string_view text);

/// The written form of a licence term: "MIT", "Apache-2.0+",
/// "LicenseRef-Photos", "DocumentRef-spdx-tool-1.2:LicenseRef-MIT-Style-2".
std::string to_string(const LicenseTerm &term);

/// The written form of an addition: "Classpath-exception-2.0",
/// "AdditionRef-x", "DocumentRef-d:AdditionRef-x".
std::string to_string(const Addition &addition);

} // namespace spdx
