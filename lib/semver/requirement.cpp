/*
 * Turns requirement text into a list of comparators, writes such a list back as normalised text,
 * and decides whether a version satisfies it. Parsing is one left-to-right pass: the helpers share
 * a single Scanner, so each continues where the one before it stopped, and the first error ends
 * the pass. Matching puts a pre-release gate in front of the whole requirement, then tests the
 * comparators, using a full comparison when a patch number is present and a series comparison
 * otherwise.
 */
#include "lib/semver/requirement.h"

#include "lib/semver/detail/scanner.h"

#include <algorithm>
#include <string>
#include <tuple>

namespace semver {

namespace {

using detail::found;
using detail::Scanner;

// The table built from this serves both directions: read_op() goes from text to operator,
// op_text() from operator to text. Op::wildcard has no entry because it is written as '*' in place
// of a number.
struct OpSpelling {
  std::string_view text;
  Op op;
};

// Two-character operators come first so that ">=" is not read as ">".
constexpr OpSpelling kOps[] = {
    {">=", Op::greater_eq}, {"<=", Op::less_eq}, {"=", Op::exact}, {">", Op::greater},
    {"<", Op::less},        {"~", Op::tilde},    {"^", Op::caret},
};

std::optional<OpSpelling> read_op(Scanner &scanner) {
  for (const OpSpelling &spelling : kOps) {
    if (scanner.accept(spelling.text)) {
      return spelling;
    }
  }
  return std::nullopt;
}

std::string_view op_text(Op op) {
  for (const OpSpelling &spelling : kOps) {
    if (spelling.op == op) {
      return spelling.text;
    }
  }
  return "";
}

bool at_wildcard(const Scanner &scanner) {
  return scanner.peek() == '*' || scanner.peek() == 'x' || scanner.peek() == 'X';
}

// Reads up to three dot-separated numbers or wildcards into `comparator`;
// returns what was read last, for messages.
std::expected<std::string_view, ParseError> read_numbers(Scanner &scanner, Comparator &comparator) {
  const struct {
    std::optional<std::uint64_t> *field;
    std::string_view name;
  } parts[] = {{&comparator.major, "major version number"},
               {&comparator.minor, "minor version number"},
               {&comparator.patch, "patch version number"}};
  std::string_view last;
  bool wildcard = false;
  for (std::size_t i = 0; i < 3; ++i) {
    // A missing dot ends the comparator without an error, which is how "1.4" leaves the patch
    // number empty. Once a dot is read, a number or wildcard must follow, so "1." is refused.
    if (i > 0 && !scanner.accept('.')) {
      break;
    }
    if (at_wildcard(scanner)) {
      scanner.advance();
      // The field stays empty and the loop goes on, so "1.*.*" gives the same numbers as "1.*".
      wildcard = true;
      last = "wildcard";
      continue;
    }
    // Keeps the rule that a number never follows an empty field, which lets later code infer from
    // a present patch number that major and minor are present too.
    if (wildcard) {
      return std::unexpected(found(scanner, "expected another wildcard after a wildcard"));
    }
    auto number = detail::read_number(scanner, parts[i].name);
    if (!number) {
      return std::unexpected(number.error());
    }
    *parts[i].field = *number;
    last = parts[i].name;
  }
  return last;
}

std::expected<Comparator, ParseError> read_comparator(Scanner &scanner) {
  Comparator comparator;
  const std::optional<OpSpelling> op = read_op(scanner);
  scanner.skip_spaces();
  auto last = read_numbers(scanner, comparator);
  if (!last) {
    return std::unexpected(last.error());
  }
  // Only wildcards can follow a wildcard, so the last part read tells whether the comparator holds
  // one. An '=' before it is accepted and dropped: "=1.*" becomes "1.*".
  if (*last == "wildcard") {
    if (op && op->op != Op::exact) {
      return std::unexpected(
          ParseError{"a wildcard cannot follow the operator '" + std::string(op->text) + "'"});
    }
    comparator.op = Op::wildcard;
  } else {
    comparator.op = op ? op->op : Op::caret;
  }
  if (scanner.peek() == '-') {
    if (!comparator.patch) {
      return std::unexpected(ParseError{"a pre-release needs all three version numbers before it"});
    }
    scanner.advance();
    auto pre = detail::read_identifiers(scanner, detail::IdentifierKind::prerelease);
    if (!pre) {
      return std::unexpected(pre.error());
    }
    comparator.prerelease = std::move(*pre);
    *last = "pre-release";
  }
  // Tested ahead of the general check below so that "1.2.3+build" gets its own message instead of
  // an unexpected '+'.
  if (scanner.peek() == '+') {
    return std::unexpected(ParseError{"build metadata is not allowed in a version requirement"});
  }
  // A space passes here whatever comes after it. parse_requirement() then skips it and insists on
  // a comma, so ">1 <2" fails there.
  if (!scanner.at_end() && scanner.peek() != ',' && scanner.peek() != ' ' &&
      scanner.peek() != '\t') {
    return std::unexpected(
        ParseError{"unexpected " + scanner.describe_next() + " after the " + std::string(*last)});
  }
  return comparator;
}

} // namespace

std::expected<VersionRequirement, ParseError> parse_requirement(std::string_view text) {
  Scanner scanner(text);
  scanner.skip_spaces();
  if (scanner.at_end()) {
    return std::unexpected(ParseError{"empty version requirement"});
  }
  VersionRequirement requirement;
  while (true) {
    auto comparator = read_comparator(scanner);
    if (!comparator) {
      return std::unexpected(comparator.error());
    }
    requirement.comparators.push_back(std::move(*comparator));
    scanner.skip_spaces();
    if (scanner.at_end()) {
      return requirement;
    }
    if (!scanner.accept(',')) {
      return std::unexpected(found(scanner, "expected ',' between comparators"));
    }
    scanner.skip_spaces();
    // Without this check "1," would be reported as lacking a major version number, which hides the
    // stray comma.
    if (scanner.at_end()) {
      return std::unexpected(ParseError{"expected a comparator after ',', found end of input"});
    }
  }
}

std::string to_string(const Comparator &comparator) {
  std::string out;
  if (comparator.op != Op::wildcard) {
    out += op_text(comparator.op);
  }
  const char *separator = "";
  for (const auto &part : {comparator.major, comparator.minor, comparator.patch}) {
    if (!part) {
      break;
    }
    out += separator;
    out += std::to_string(*part);
    separator = ".";
  }
  // The separator is still empty when no number was written, giving "*"; after a major number 1 it
  // is a dot, giving "1.*".
  if (comparator.op == Op::wildcard) {
    out += separator;
    out += '*';
  }
  if (!comparator.prerelease.empty()) {
    out += '-';
    out += comparator.prerelease;
  }
  return out;
}

std::string to_string(const VersionRequirement &requirement) {
  std::string out;
  for (const Comparator &comparator : requirement.comparators) {
    if (!out.empty()) {
      out += ", ";
    }
    out += to_string(comparator);
  }
  return out;
}

namespace {

// Whether the order of a version against a comparator's bound satisfies a
// comparison operator; equality for the operators that fix a series.
bool holds(Op op, std::weak_ordering order) {
  switch (op) {
  case Op::greater:
    return order > 0;
  case Op::greater_eq:
    return order >= 0;
  case Op::less:
    return order < 0;
  case Op::less_eq:
    return order <= 0;
  default:
    return order == 0;
  }
}

// A comparator naming only major or major.minor compares those numbers of
// the version: the version's series against the named series.
bool matches_partial(const Comparator &c, const Version &v) {
  // matches_comparator() has already dealt with an absent major number, so this dereference has a
  // value.
  const std::uint64_t major = *c.major;
  if (!c.minor) {
    return holds(c.op, v.major <=> major);
  }
  if (c.op == Op::caret && major > 0) {
    // ^1.4 admits every later 1.y, while ^0.9 admits 0.9.z alone.
    return v.major == major && v.minor >= *c.minor;
  }
  // The pairs compare major first, then minor. For ">0.10", version 0.10.9 gives (0, 10) against
  // (0, 10), which is equal and so refused, while 0.11.0 is greater and passes.
  return holds(c.op, std::tie(v.major, v.minor) <=> std::tie(major, *c.minor));
}

bool matches_full(const Comparator &c, const Version &v) {
  const Version bound{*c.major, *c.minor, *c.patch, c.prerelease, {}};
  const auto order = compare_precedence(v, bound);
  // The order supplies the lower limit and the equal numbers the upper one: "~1.2.3" takes 1.2.9
  // but neither 1.2.2 nor 1.3.0.
  if (c.op == Op::tilde) {
    return order >= 0 && v.major == bound.major && v.minor == bound.minor;
  }
  if (c.op != Op::caret) {
    return holds(c.op, order);
  }
  // The left-most non-zero number may not change; with all three zero,
  // nothing may.
  if (order < 0) {
    return false;
  }
  if (bound.major > 0) {
    return v.major == bound.major;
  }
  if (bound.minor > 0) {
    return v.major == 0 && v.minor == bound.minor;
  }
  // Comparing the patch number, not the whole order, lets "^0.0.3-beta" accept the release 0.0.3.
  return v.major == 0 && v.minor == 0 && v.patch == bound.patch;
}

bool matches_comparator(const Comparator &c, const Version &v) {
  if (!c.major) {
    return true; // "*"
  }
  return c.patch ? matches_full(c, v) : matches_partial(c, v);
}

// A pre-release is offered only to requirements that opt into pre-releases
// of that very release.
bool admits_prerelease(const VersionRequirement &requirement, const Version &v) {
  // An empty optional never equals a number, so a comparator with numbers left out cannot open the
  // gate.
  return std::ranges::any_of(requirement.comparators, [&](const Comparator &c) {
    return !c.prerelease.empty() && c.major == v.major && c.minor == v.minor && c.patch == v.patch;
  });
}

} // namespace

// One comparator is enough to pass the gate, but all must then hold. ">1.2.3-alpha, <1.2.3"
// accepts 1.2.3-rc.1: the first comparator names that release, and rc.1 ranks between alpha and
// the release itself.
bool matches(const VersionRequirement &requirement, const Version &version) {
  if (!version.prerelease.empty() && !admits_prerelease(requirement, version)) {
    return false;
  }
  return std::ranges::all_of(requirement.comparators,
                             [&](const Comparator &c) { return matches_comparator(c, version); });
}

} // namespace semver
