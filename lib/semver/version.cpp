/*
 * Reads, writes and orders semantic versions. Parsing walks the text once, taking three numbers,
 * an optional pre-release, optional build metadata and then the end, and returns the first error
 * it meets. Ordering works directly on the stored pre-release text, one identifier at a time, and
 * relies on the parser having refused empty identifiers and leading zeros in numeric ones.
 */
#include "lib/semver/version.h"

#include "lib/semver/detail/scanner.h"

#include <string>
#include <tuple>

namespace semver {

namespace {

using detail::found;
using detail::IdentifierKind;
using detail::read_identifiers;
using detail::read_number;

// Numeric identifiers have no leading zeros, so a shorter one is smaller and
// equal lengths compare digit by digit, whatever their size.
std::strong_ordering compare_identifier(std::string_view a, std::string_view b) {
  const auto numeric = [](std::string_view s) {
    return s.find_first_not_of("0123456789") == std::string_view::npos;
  };
  const bool a_numeric = numeric(a);
  const bool b_numeric = numeric(b);
  // A numeric identifier ranks below one holding any other character, so "alpha.1" comes before
  // "alpha.beta".
  if (a_numeric != b_numeric) {
    return a_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
  }
  // "11" outranks "2" by length alone. Nothing is converted to an integer, so a run of twenty
  // nines cannot overflow.
  if (a_numeric && a.size() != b.size()) {
    return a.size() <=> b.size();
  }
  return a.compare(b) <=> 0;
}

// Splits off the identifier before the next '.'.
std::string_view next_identifier(std::string_view &rest) {
  // Without a dot the whole text is the identifier and `rest` becomes empty, which ends the
  // caller's loop.
  const std::size_t dot = rest.find('.');
  const std::string_view head = rest.substr(0, dot);
  rest = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
  return head;
}

} // namespace

std::expected<Version, ParseError> parse_version(std::string_view text) {
  detail::Scanner scanner(text);
  Version version;
  const struct {
    std::uint64_t *field;
    std::string_view name;
  } numbers[] = {{&version.major, "major version number"},
                 {&version.minor, "minor version number"},
                 {&version.patch, "patch version number"}};
  for (std::size_t i = 0; i < 3; ++i) {
    if (i > 0 && !scanner.accept('.')) {
      return std::unexpected(
          found(scanner, "expected '.' after the " + std::string(numbers[i - 1].name)));
    }
    auto number = read_number(scanner, numbers[i].name);
    if (!number) {
      return std::unexpected(number.error());
    }
    *numbers[i].field = *number;
  }
  // Remembers the part read last for the message about trailing text: "1.2.3+a+b" is refused with
  // "after the build metadata".
  std::string_view last = "patch version number";
  if (scanner.accept('-')) {
    auto pre = read_identifiers(scanner, IdentifierKind::prerelease);
    if (!pre) {
      return std::unexpected(pre.error());
    }
    version.prerelease = std::move(*pre);
    last = "pre-release";
  }
  // Tried after the pre-release, so once '+' is accepted a later '-' can no longer start one.
  if (scanner.accept('+')) {
    auto build = read_identifiers(scanner, IdentifierKind::build);
    if (!build) {
      return std::unexpected(build.error());
    }
    version.build = std::move(*build);
    last = "build metadata";
  }
  if (!scanner.at_end()) {
    return std::unexpected(
        ParseError{"unexpected " + scanner.describe_next() + " after the " + std::string(last)});
  }
  return version;
}

std::string to_string(const Version &version) {
  std::string out = std::to_string(version.major) + '.' + std::to_string(version.minor) + '.' +
                    std::to_string(version.patch);
  if (!version.prerelease.empty()) {
    out += '-';
    out += version.prerelease;
  }
  if (!version.build.empty()) {
    out += '+';
    out += version.build;
  }
  return out;
}

std::strong_ordering compare_prerelease(std::string_view a, std::string_view b) {
  // false orders before true, so an empty text against "rc.1" gives greater, and two empty texts
  // give equal.
  if (a.empty() || b.empty()) {
    // A release ranks after any of its pre-releases.
    return a.empty() <=> b.empty();
  }
  while (!a.empty() && !b.empty()) {
    // Each call shortens its own view, so both sides advance by one identifier per round and the
    // evaluation order of the arguments does not matter.
    const auto order = compare_identifier(next_identifier(a), next_identifier(b));
    if (order != 0) {
      return order;
    }
  }
  // With equal leading identifiers, the longer set ranks higher.
  return !a.empty() <=> !b.empty();
}

std::weak_ordering compare_precedence(const Version &a, const Version &b) {
  // Differing numbers settle the order without a look at the pre-release: 1.0.1-alpha ranks above
  // 1.0.0.
  if (const auto order =
          std::tie(a.major, a.minor, a.patch) <=> std::tie(b.major, b.minor, b.patch);
      order != 0) {
    return order;
  }
  return compare_prerelease(a.prerelease, b.prerelease);
}

} // namespace semver
