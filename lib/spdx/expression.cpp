// The reader of SPDX licence expressions: a state machine over the tokens,
// with a stack of the open parentheses instead of recursion, so that deep
// nesting costs memory, not stack.
#include "lib/spdx/expression.h"

#include "lib/spdx/detail/lexer.h"

namespace spdx {
namespace {

using detail::Token;
using detail::TokenKind;

enum class State : std::uint8_t {
  NeedLicense,   // at the start, after AND, OR or "("
  NeedAddition,  // after WITH
  AfterListed,   // after a listed licence without "+"
  AfterLicense,  // after a LicenseRef or a listed licence with "+"
  AfterAddition, // after the addition of WITH
  AfterClose,    // after ")"
};

ParseError fault(Reason reason, Span span, ExpectedTokens expected = {}) {
  return ParseError{.reason = reason, .span = span, .expected = expected};
}

class Machine {
public:
  std::expected<void, ParseError> step(const Token &token);
  std::expected<Expression, ParseError> finish(const Token &end);

private:
  std::expected<void, ParseError> need_license(const Token &token);
  std::expected<void, ParseError> need_addition(const Token &token);
  std::expected<void, ParseError> after_term(const Token &token);
  std::expected<void, ParseError> plus(const Token &token);
  ExpectedTokens after_term_alternatives(const Token &token) const;
  void extend_last(const Token &token) {
    Span &span = requirements_.back().span;
    span.length = token.span.offset + token.span.length - span.offset;
  }

  State state_ = State::NeedLicense;
  bool seen_token_ = false;
  std::vector<std::size_t> open_parens_;
  std::vector<Requirement> requirements_;
};

std::expected<void, ParseError> Machine::step(const Token &token) {
  seen_token_ = true;
  switch (state_) {
  case State::NeedLicense:
    return need_license(token);
  case State::NeedAddition:
    return need_addition(token);
  default:
    return after_term(token);
  }
}

std::expected<void, ParseError> Machine::need_license(const Token &token) {
  switch (token.kind) {
  case TokenKind::License:
    if (token.license->deprecated) {
      return std::unexpected(fault(Reason::DeprecatedLicense, token.span));
    }
    requirements_.push_back({ListedLicense{token.license, false}, std::nullopt, token.span});
    state_ = State::AfterListed;
    return {};
  case TokenKind::LicenseRef:
    requirements_.push_back({LicenseRef{std::string(token.document), std::string(token.name)},
                             std::nullopt, token.span});
    state_ = State::AfterLicense;
    return {};
  case TokenKind::Exception:
  case TokenKind::AdditionRef:
    return std::unexpected(fault(Reason::UnknownLicense, token.span));
  case TokenKind::Open:
    open_parens_.push_back(token.span.offset);
    return {};
  default:
    return std::unexpected(
        fault(Reason::Unexpected, token.span, {ExpectedToken::License, ExpectedToken::OpenParen}));
  }
}

std::expected<void, ParseError> Machine::need_addition(const Token &token) {
  switch (token.kind) {
  case TokenKind::Exception:
    requirements_.back().addition = ListedException{token.exception};
    break;
  case TokenKind::AdditionRef:
    requirements_.back().addition =
        AdditionRef{std::string(token.document), std::string(token.name)};
    break;
  case TokenKind::License:
  case TokenKind::LicenseRef:
    return std::unexpected(fault(Reason::UnknownException, token.span));
  default:
    return std::unexpected(fault(Reason::Unexpected, token.span, {ExpectedToken::Addition}));
  }
  extend_last(token);
  state_ = State::AfterAddition;
  return {};
}

std::expected<void, ParseError> Machine::after_term(const Token &token) {
  const bool takes_with = state_ == State::AfterListed || state_ == State::AfterLicense;
  switch (token.kind) {
  case TokenKind::And:
  case TokenKind::Or:
    state_ = State::NeedLicense;
    return {};
  case TokenKind::With:
    if (!takes_with) {
      break;
    }
    state_ = State::NeedAddition;
    return {};
  case TokenKind::Close:
    if (open_parens_.empty()) {
      return std::unexpected(fault(Reason::UnopenedParens, token.span));
    }
    open_parens_.pop_back();
    state_ = State::AfterClose;
    return {};
  case TokenKind::Plus:
    return plus(token);
  default:
    break;
  }
  return std::unexpected(fault(Reason::Unexpected, token.span, after_term_alternatives(token)));
}

// Only a listed licence takes "+"; anywhere else after a term it has no
// alternative worth naming.
std::expected<void, ParseError> Machine::plus(const Token &token) {
  if (state_ != State::AfterListed) {
    return std::unexpected(fault(Reason::Unexpected, token.span));
  }
  if (token.after_space) {
    return std::unexpected(fault(Reason::PlusAfterWhitespace, token.span));
  }
  auto &listed = std::get<ListedLicense>(requirements_.back().license);
  if (listed.license->gnu) {
    return std::unexpected(fault(Reason::GnuPlus, token.span));
  }
  listed.or_later = true;
  extend_last(token);
  state_ = State::AfterLicense;
  return {};
}

ExpectedTokens Machine::after_term_alternatives(const Token &token) const {
  ExpectedTokens expected{ExpectedToken::And, ExpectedToken::Or};
  if (state_ == State::AfterListed || state_ == State::AfterLicense) {
    expected.add(ExpectedToken::With);
  }
  if (!open_parens_.empty()) {
    expected.add(ExpectedToken::CloseParen);
  }
  // A "+" could only have stood here touching the licence.
  if (state_ == State::AfterListed && !token.after_space &&
      !std::get<ListedLicense>(requirements_.back().license).license->gnu) {
    expected.add(ExpectedToken::Plus);
  }
  return expected;
}

std::expected<Expression, ParseError> Machine::finish(const Token &end) {
  if (state_ == State::NeedLicense) {
    if (!seen_token_) {
      return std::unexpected(fault(Reason::Empty, {0, end.span.offset}));
    }
    return std::unexpected(
        fault(Reason::Unexpected, end.span, {ExpectedToken::License, ExpectedToken::OpenParen}));
  }
  if (state_ == State::NeedAddition) {
    return std::unexpected(fault(Reason::Unexpected, end.span, {ExpectedToken::Addition}));
  }
  if (!open_parens_.empty()) {
    return std::unexpected(fault(Reason::UnclosedParens, {open_parens_.back(), 1}));
  }
  return Expression{std::move(requirements_)};
}

} // namespace

std::expected<Expression, ParseError> parse_expression(std::string_view text) {
  detail::Lexer lexer(text);
  Machine machine;
  for (;;) {
    auto token = lexer.next();
    if (!token) {
      return std::unexpected(token.error());
    }
    if (token->kind == TokenKind::End) {
      return machine.finish(*token);
    }
    if (auto stepped = machine.step(*token); !stepped) {
      return std::unexpected(stepped.error());
    }
  }
}

namespace {

std::string reference(std::string_view document, std::string_view prefix, std::string_view name) {
  std::string out;
  if (!document.empty()) {
    out.append("DocumentRef-").append(document).append(":");
  }
  return out.append(prefix).append(name);
}

} // namespace

std::string to_string(const LicenseTerm &term) {
  if (const auto *listed = std::get_if<ListedLicense>(&term)) {
    std::string out(listed->license->id);
    return listed->or_later ? out + '+' : out;
  }
  const auto &ref = std::get<LicenseRef>(term);
  return reference(ref.document, "LicenseRef-", ref.name);
}

std::string to_string(const Addition &addition) {
  if (const auto *listed = std::get_if<ListedException>(&addition)) {
    return std::string(listed->exception->id);
  }
  const auto &ref = std::get<AdditionRef>(addition);
  return reference(ref.document, "AdditionRef-", ref.name);
}

} // namespace spdx
