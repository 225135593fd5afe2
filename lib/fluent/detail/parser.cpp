// Entries: messages, terms, attributes, comments, and the recovery that
// turns a failed entry into junk.
#include "lib/fluent/detail/parser.h"

#include "lib/ascii/ascii.h"
#include "lib/fluent/detail/chars.h"
#include "lib/utf8/utf8.h"

#include <algorithm>
#include <utility>

namespace fluent {

ParseResult parse(std::string_view text) {
  return detail::Parser(text).run();
}

} // namespace fluent

namespace fluent::detail {

namespace {

bool is_entry_start(char c) {
  return ascii::is_letter(c) || c == '-' || c == '#';
}

/// A "\n" in an expected-token error is shown escaped, keeping the message
/// on one line.
std::string token_text(char token) {
  return token == '\n' ? "\\n" : std::string(1, token);
}

template <class T> std::optional<Comment> *comment_slot(Entry &entry) {
  if (auto *node = std::get_if<T>(&entry))
    return &node->comment;
  return nullptr;
}

} // namespace

std::size_t Parser::newline_length_at(std::size_t at) const {
  if (at >= text_.size())
    return 0;
  if (text_[at] == '\n')
    return 1;
  if (text_[at] == '\r' && at + 1 < text_.size() && text_[at + 1] == '\n')
    return 2;
  return 0;
}

void Parser::skip_blank_inline() {
  while (peek() == ' ')
    ++pos_;
}

void Parser::skip_blank() {
  for (;;) {
    if (peek() == ' ')
      ++pos_;
    else if (std::size_t length = newline_length_at(pos_))
      pos_ += length;
    else
      return;
  }
}

std::size_t Parser::skip_blank_block() {
  std::size_t lines = 0;
  for (;;) {
    const std::size_t line_start = pos_;
    skip_blank_inline();
    if (std::size_t length = newline_length_at(pos_)) {
      pos_ += length;
      ++lines;
    } else if (!at_end()) {
      pos_ = line_start;
      return lines;
    } else {
      return lines;
    }
  }
}

ParseError Parser::error_here(ParseErrorKind kind, std::string argument) const {
  // Point at the whole character, or at one byte of an ill-formed one.
  const std::size_t length = at_end() ? 0 : utf8::decode(text_, pos_).length;
  return ParseError{kind, std::move(argument), Span{pos_, length}};
}

Parsed<std::size_t> Parser::expect(char token) {
  if (peek() != token || at_end())
    return std::unexpected(error_here(ParseErrorKind::expected_token, token_text(token)));
  return pos_++;
}

ParseResult Parser::run() {
  ParseResult result;
  std::vector<Entry> &body = result.resource.body;
  std::optional<Comment> pending;
  auto flush = [&] {
    if (pending)
      body.emplace_back(std::move(*pending));
    pending.reset();
  };
  skip_blank_block();
  while (!at_end()) {
    const std::size_t entry_start = pos_;
    std::optional<ParseError> broken_attribute = std::exchange(broken_attribute_, std::nullopt);
    auto entry = parse_entry();
    if (!entry) {
      const std::size_t end = junk_end(entry_start, pos_);
      // The attribute's error explains the junk when it lies inside it (or
      // at the end of a junk that runs to the end of the text).
      const bool explains =
          broken_attribute && (broken_attribute->span.offset < end || end == text_.size());
      result.errors.push_back(explains ? std::move(*broken_attribute) : std::move(entry.error()));
      flush();
      body.emplace_back(Junk{std::string(text_.substr(entry_start, end - entry_start)),
                             Span{entry_start, end - entry_start}});
      pos_ = end;
      depth_ = 0;
      continue;
    }
    const std::size_t blank_lines = skip_blank_block();
    auto *comment = std::get_if<Comment>(&*entry);
    if (comment && comment->level == CommentLevel::comment && blank_lines == 0 && !at_end()) {
      // A comment right above a message or term belongs to it.
      flush();
      pending = std::move(*comment);
      continue;
    }
    std::optional<Comment> *slot = comment_slot<Message>(*entry);
    if (!slot)
      slot = comment_slot<Term>(*entry);
    if (slot && pending) {
      *slot = std::move(pending);
      pending.reset();
    }
    flush();
    body.push_back(std::move(*entry));
  }
  flush();
  return result;
}

Parsed<Entry> Parser::parse_entry() {
  Parsed<Entry> entry;
  if (peek() == '#') {
    // A comment consumes its own line ends.
    auto comment = parse_comment();
    if (!comment)
      return std::unexpected(std::move(comment.error()));
    return Entry(std::move(*comment));
  }
  if (peek() == '-') {
    auto term = parse_term();
    if (!term)
      return std::unexpected(std::move(term.error()));
    entry = Entry(std::move(*term));
  } else {
    auto message = parse_message();
    if (!message)
      return std::unexpected(std::move(message.error()));
    entry = Entry(std::move(*message));
  }
  if (std::size_t length = newline_length_at(pos_))
    pos_ += length;
  else if (!at_end())
    return std::unexpected(error_here(ParseErrorKind::expected_token, token_text('\n')));
  return entry;
}

bool Parser::at_comment_line(std::size_t level) const {
  for (std::size_t i = 0; i < level; ++i)
    if (peek(i) != '#')
      return false;
  const char next = peek(level);
  return pos_ + level >= text_.size() || next == ' ' || newline_length_at(pos_ + level) > 0;
}

Parsed<Comment> Parser::parse_comment() {
  const std::size_t start = pos_;
  std::size_t level = 0;
  while (level < 3 && peek(level) == '#')
    ++level;
  Comment comment{static_cast<CommentLevel>(level - 1), {}, {}};
  std::size_t content_end = pos_;
  for (bool first = true;; first = false) {
    pos_ += level;
    if (!first)
      comment.content += '\n';
    if (!at_end() && !at_newline()) {
      if (auto space = expect(' '); !space)
        return std::unexpected(std::move(space.error()));
      const std::size_t line_start = pos_;
      while (!at_end() && !at_newline())
        ++pos_;
      comment.content.append(text_.substr(line_start, pos_ - line_start));
    }
    content_end = pos_;
    pos_ += newline_length_at(pos_);
    if (at_end() || !at_comment_line(level))
      break;
  }
  comment.span = Span{start, content_end - start};
  return comment;
}

Parsed<Identifier> Parser::parse_identifier() {
  const std::size_t start = pos_;
  if (!ascii::is_letter(peek()))
    return std::unexpected(error_here(ParseErrorKind::expected_char_range, "a-zA-Z"));
  while (is_identifier_char(peek()))
    ++pos_;
  return Identifier{std::string(text_.substr(start, pos_ - start)), span_from(start)};
}

Parsed<Definition> Parser::parse_definition() {
  auto id = parse_identifier();
  if (!id)
    return std::unexpected(std::move(id.error()));
  skip_blank_inline();
  if (auto equals = expect('='); !equals)
    return std::unexpected(std::move(equals.error()));
  skip_blank_inline();
  auto value = parse_pattern();
  if (!value)
    return std::unexpected(std::move(value.error()));
  return Definition{std::move(*id), std::move(*value)};
}

Parsed<Pattern> Parser::parse_required_pattern() {
  auto value = parse_pattern();
  if (!value)
    return std::unexpected(std::move(value.error()));
  if (!*value)
    return std::unexpected(error_here(ParseErrorKind::missing_value));
  return std::move(**value);
}

Parsed<Message> Parser::parse_message() {
  const std::size_t start = pos_;
  auto definition = parse_definition();
  if (!definition)
    return std::unexpected(std::move(definition.error()));
  Attributes attributes = parse_attributes();
  const Identifier &id = definition->id;
  if (!definition->value && attributes.list.empty()) {
    return std::unexpected(
        attributes.broken ? std::move(*attributes.broken)
                          : ParseError{ParseErrorKind::expected_message_field, id.name, id.span});
  }
  keep_broken_attribute(attributes);
  const std::size_t end =
      attributes.list.empty() ? definition->value->span.end() : attributes.list.back().span.end();
  return Message{std::move(definition->id), std::move(definition->value),
                 std::move(attributes.list), std::nullopt, Span{start, end - start}};
}

Parsed<Term> Parser::parse_term() {
  const std::size_t start = pos_++;
  auto definition = parse_definition();
  if (!definition)
    return std::unexpected(std::move(definition.error()));
  const Identifier &id = definition->id;
  if (!definition->value)
    return std::unexpected(ParseError{ParseErrorKind::expected_term_field, id.name, id.span});
  Attributes attributes = parse_attributes();
  keep_broken_attribute(attributes);
  const std::size_t end =
      attributes.list.empty() ? definition->value->span.end() : attributes.list.back().span.end();
  return Term{std::move(definition->id), std::move(*definition->value), std::move(attributes.list),
              std::nullopt, Span{start, end - start}};
}

Attributes Parser::parse_attributes() {
  Attributes attributes;
  for (;;) {
    const std::size_t before = pos_;
    if (!at_newline())
      return attributes;
    skip_blank();
    if (peek() != '.') {
      pos_ = before;
      return attributes;
    }
    auto attribute = parse_attribute();
    if (!attribute) {
      pos_ = before;
      depth_ = 0;
      attributes.broken = std::move(attribute.error());
      return attributes;
    }
    attributes.list.push_back(std::move(*attribute));
  }
}

void Parser::keep_broken_attribute(Attributes &attributes) {
  broken_attribute_ = std::move(attributes.broken);
}

Parsed<Attribute> Parser::parse_attribute() {
  const std::size_t start = pos_++;
  auto definition = parse_definition();
  if (!definition)
    return std::unexpected(std::move(definition.error()));
  if (!definition->value)
    return std::unexpected(error_here(ParseErrorKind::missing_value));
  const std::size_t end = definition->value->span.end();
  return Attribute{std::move(definition->id), std::move(*definition->value),
                   Span{start, end - start}};
}

std::size_t Parser::junk_end(std::size_t entry_start, std::size_t failure) const {
  // Resume on the line where the entry failed, or on an earlier line of it,
  // and skip to the next line that may begin an entry.
  std::size_t scan = std::min(failure, text_.size());
  if (const std::size_t newline = text_.rfind('\n', scan);
      newline != std::string_view::npos && newline > entry_start)
    scan = newline;
  for (;;) {
    const std::size_t newline = text_.find('\n', scan);
    if (newline == std::string_view::npos || newline + 1 >= text_.size())
      return text_.size();
    if (is_entry_start(text_[newline + 1]))
      return newline + 1;
    scan = newline + 1;
  }
}

} // namespace fluent::detail
