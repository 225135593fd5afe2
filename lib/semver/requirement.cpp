#include "lib/semver/requirement.h"

#include "lib/semver/detail/scanner.h"

#include <string>

namespace semver {

namespace {

using detail::found;
using detail::Scanner;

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
    if (i > 0 && !scanner.accept('.')) {
      break;
    }
    if (at_wildcard(scanner)) {
      scanner.advance();
      wildcard = true;
      last = "wildcard";
      continue;
    }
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
  if (scanner.peek() == '+') {
    return std::unexpected(ParseError{"build metadata is not allowed in a version requirement"});
  }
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

} // namespace semver
