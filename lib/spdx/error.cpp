#include "lib/spdx/error.h"

#include <array>

namespace spdx {
namespace {

constexpr std::array<std::string_view, 8> token_names = {
    "<license>", "(", "<addition>", "AND", "OR", "WITH", ")", "+",
};

std::string unexpected_message(ExpectedTokens expected) {
  std::string names;
  int count = 0;
  for (std::size_t i = 0; i < token_names.size(); ++i) {
    if (!expected.contains(static_cast<ExpectedToken>(i))) {
      continue;
    }
    names += count == 0 ? "`" : ", `";
    names += token_names[i];
    names += '`';
    ++count;
  }
  if (count == 0) {
    return "the term was not expected here";
  }
  return (count == 1 ? "expected a " : "expected one of ") + names + " here";
}

} // namespace

std::string message(const ParseError &error) {
  switch (error.reason) {
  case Reason::UnknownLicense:
    return "unknown license id";
  case Reason::UnknownException:
    return "unknown exception id";
  case Reason::InvalidCharacters:
    return "invalid character(s)";
  case Reason::UnclosedParens:
    return "unclosed parens";
  case Reason::UnopenedParens:
    return "unopened parens";
  case Reason::Empty:
    return "empty expression";
  case Reason::Unexpected:
    return unexpected_message(error.expected);
  case Reason::PlusAfterWhitespace:
    return "`+` must not follow whitespace";
  case Reason::UnknownTerm:
    return "unknown term";
  case Reason::GnuPlus:
    return "a GNU license was followed by a `+`";
  case Reason::DeprecatedLicense:
    return "a deprecated license identifier was used";
  }
  return "unknown term";
}

std::string render_parse_error(std::string_view text, const ParseError &error) {
  std::string out(text);
  out += '\n';
  out.append(error.span.offset, ' ');
  switch (error.reason) {
  case Reason::UnclosedParens:
    out += "- ";
    break;
  case Reason::UnopenedParens:
    out += "^ ";
    break;
  default:
    out.append(error.span.length, '^');
    out += ' ';
    break;
  }
  out += message(error);
  return out;
}

} // namespace spdx
