// Entries: messages, terms, attributes, comments, and the recovery that
// turns a failed entry into junk.
#include "lib/fluent/detail/parser.h"

#include "lib/ascii/ascii.h"
#include "lib/fluent/detail/chars.h"
#include "lib/utf8/utf8.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <variant>

namespace fluent::detail {

namespace {

// A message starts with a letter, a term with '-' and a comment with '#'. junk_end() tests the
// first character of a line with this, so an indented line does not end a stretch of junk.
bool is_entry_start(char c) {
  return ascii::is_letter(c) || c == '-' || c == '#';
}

/// A "\n" in an expected-token error is shown escaped, keeping the message
/// on one line.
std::string token_text(char token) {
  return token == '\n' ? "\\n" : std::string(1, token);
}

// Returns null when the entry does not hold a T. Otherwise the pointer leads into the entry
// itself, so it must be used before the entry is moved into the body.
template <class T> std::optional<Comment> *comment_slot(Entry &entry) {
  if (auto *node = std::get_if<T>(&entry))
    return &node->comment;
  return nullptr;
}

} // namespace

// Gives 1 for "\n", 2 for "\r\n" and 0 for anything else, including a lone '\r' and positions past
// the end. Callers use the result both as a test and as the distance to advance.
std::size_t Parser::newline_length_at(std::size_t at) const {
  if (at >= text_.size())
    return 0;
  if (text_[at] == '\n')
    return 1;
  if (text_[at] == '\r' && at + 1 < text_.size() && text_[at + 1] == '\n')
    return 2;
  return 0;
}

// Spaces are the one character skipped here; a tab stays in place and counts as content.
void Parser::skip_blank_inline() {
  while (peek() == ' ')
    ++pos_;
}

// Skips spaces and line breaks in any mix, so a construct that calls this may spread over several
// lines.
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

// Skips whole blank lines and returns how many line breaks it passed. run() relies on a result of
// 0 to tell that a comment touches the entry below it.
std::size_t Parser::skip_blank_block() {
  std::size_t lines = 0;
  for (;;) {
    const std::size_t line_start = pos_;
    skip_blank_inline();
    if (std::size_t length = newline_length_at(pos_)) {
      pos_ += length;
      ++lines;
    } else if (!at_end()) {
      // The line has content, so go back to its start: its indentation must stay visible to
      // whatever parses it next.
      pos_ = line_start;
      return lines;
    } else {
      return lines;
    }
  }
}

// The span has length 0 at the end of the text, where there is no character to decode.
ParseError Parser::error_here(ParseErrorKind kind, std::string argument) const {
  // Point at the whole character, or at one byte of an ill-formed one.
  const std::size_t length = at_end() ? 0 : utf8::decode(text_, pos_).length;
  return ParseError{kind, std::move(argument), Span{pos_, length}};
}

// Consumes the token and returns the position it stood at. On a mismatch pos_ stays put, so the
// error points at the character found instead.
Parsed<std::size_t> Parser::expect(char token) {
  // The at_end() test keeps whatever peek() yields past the end of the text from being accepted as
  // the token.
  if (peek() != token || at_end())
    return std::unexpected(error_here(ParseErrorKind::expected_token, token_text(token)));
  return pos_++;
}

// Parses entry after entry until the end of the text. A failed entry adds one error and one Junk
// element, and parsing resumes behind the junk, so a mistake does not stop the entries after it
// from being read.
ParseResult Parser::run() {
  ParseResult result;
  std::vector<Entry> &body = result.resource.body;
  // A comment waiting to learn whether the next entry is a message or term. It must be attached or
  // flushed before anything else enters the body, or the source order would be lost.
  std::optional<Comment> pending;
  auto flush = [&] {
    if (pending)
      body.emplace_back(std::move(*pending));
    pending.reset();
  };
  skip_blank_block();
  while (!at_end()) {
    const std::size_t entry_start = pos_;
    // Takes the error left by the entry before this one and clears the member, so the error can
    // explain the entry directly after it and no later one. parse_entry() may then store a new
    // one.
    std::optional<ParseError> broken_attribute = std::exchange(broken_attribute_, std::nullopt);
    auto entry = parse_entry();
    if (!entry) {
      // pos_ still marks where parsing gave up, which tells junk_end() where to begin looking for
      // the next entry.
      const std::size_t end = junk_end(entry_start, pos_);
      // The attribute's error explains the junk when it lies inside it (or
      // at the end of a junk that runs to the end of the text).
      const bool explains =
          broken_attribute && (broken_attribute->span.offset < end || end == text_.size());
      // An unparsable attribute line is read again here as an entry and fails with a generic
      // error, so the error saved from the attribute is reported in its place. If that error lies
      // beyond the junk, the entry's own error is used.
      result.errors.push_back(explains ? std::move(*broken_attribute) : std::move(entry.error()));
      // The waiting comment stands before the junk in the text, so it goes into the body first, as
      // a standalone comment.
      flush();
      body.emplace_back(Junk{std::string(text_.substr(entry_start, end - entry_start)),
                             Span{entry_start, end - entry_start}});
      pos_ = end;
      depth_ = 0;
      continue;
    }
    const std::size_t blank_lines = skip_blank_block();
    auto *comment = std::get_if<Comment>(&*entry);
    // Group and resource level comments do not wait, and neither does a comment followed by a
    // blank line or by the end of the text; these go straight into the body.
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
      // Moving from an optional leaves it engaged, so without this reset the flush below would add
      // an emptied comment to the body.
      pending.reset();
    }
    flush();
    body.push_back(std::move(*entry));
  }
  flush();
  return result;
}

// Picks the parser by the first character; whatever is neither '#' nor '-' is tried as a message.
// Messages and terms stop in front of their line break, which is consumed here.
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

// Tells whether the line at pos_ continues a comment of this level: exactly that many '#', then a
// space, a line break or the end of the text. With level 1, "# b" continues the comment while "##
// b" does not, since a second '#' follows.
bool Parser::at_comment_line(std::size_t level) const {
  for (std::size_t i = 0; i < level; ++i)
    if (peek(i) != '#')
      return false;
  const char next = peek(level);
  return pos_ + level >= text_.size() || next == ' ' || newline_length_at(pos_ + level) > 0;
}

// Joins consecutive lines of one level into a single comment. "# a", "#" and "# b" give the
// content "a\n\nb". The caller has seen a '#', so level is at least 1 and the cast below starts
// from 0.
Parsed<Comment> Parser::parse_comment() {
  const std::size_t start = pos_;
  std::size_t level = 0;
  // Counting stops at three, so in "####" the fourth '#' fails the test for a space below.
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
    // Taken before the line break is consumed, so the comment's span ends with its last line's
    // text.
    content_end = pos_;
    pos_ += newline_length_at(pos_);
    if (at_end() || !at_comment_line(level))
      break;
  }
  comment.span = Span{start, content_end - start};
  return comment;
}

// The first character must be a letter; the later ones may be anything is_identifier_char()
// accepts. Nothing is consumed on failure.
Parsed<Identifier> Parser::parse_identifier() {
  const std::size_t start = pos_;
  if (!ascii::is_letter(peek()))
    return std::unexpected(error_here(ParseErrorKind::expected_char_range, "a-zA-Z"));
  while (is_identifier_char(peek()))
    ++pos_;
  return Identifier{std::string(text_.substr(start, pos_ - start)), span_from(start)};
}

// The shared form of messages, terms and attributes: a name, '=' and a pattern. A missing pattern
// is not an error here; the value stays empty and each caller decides whether that is allowed.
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

// Separates the two ways of having no value: a syntax error inside the pattern is passed on, while
// an absent pattern becomes missing_value.
Parsed<Pattern> Parser::parse_required_pattern() {
  auto value = parse_pattern();
  if (!value)
    return std::unexpected(std::move(value.error()));
  if (!*value)
    return std::unexpected(error_here(ParseErrorKind::missing_value));
  return std::move(**value);
}

// A message needs a value or at least one attribute. With neither, the error of a broken attribute
// is preferred, since it explains why the list is empty; otherwise the error names the message.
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
  // An empty attribute list implies a value here, because the check above returned otherwise, so
  // the dereference holds. The end must be computed before the parts are moved out below.
  const std::size_t end =
      attributes.list.empty() ? definition->value->span.end() : attributes.list.back().span.end();
  return Message{std::move(definition->id), std::move(definition->value),
                 std::move(attributes.list), std::nullopt, Span{start, end - start}};
}

// Unlike a message, a term must have a value; attributes alone do not do. The span starts at the
// '-', which is not part of the stored name.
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

// Reads attributes until a line does not start with '.', leaving pos_ in front of the line break
// that follows the last good one. Blank lines between attributes are allowed, because skip_blank()
// crosses them.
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
      // Going back to the line break lets the message or term end normally and keep the attributes
      // read so far. In "a = x\n .b = {" the message a survives and the line with .b is then
      // parsed as the next entry, which fails and becomes junk.
      pos_ = before;
      depth_ = 0;
      attributes.broken = std::move(attribute.error());
      return attributes;
    }
    attributes.list.push_back(std::move(*attribute));
  }
}

// Saves the error for run(), which takes it when it starts on the next entry. Assigning an empty
// optional also clears an older error.
void Parser::keep_broken_attribute(Attributes &attributes) {
  broken_attribute_ = std::move(attributes.broken);
}

// The caller has seen the '.', which is skipped here but belongs to the span. An attribute without
// a value is an error.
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

// Returns where junk ends: the start of a later line that may open an entry, or the end of the
// text. For "a = {\nb = 1" parsing fails at the '=' in offset 8; the line break before it is at 5
// and a letter follows, so the junk is "a = {\n" and b is parsed again as a message.
std::size_t Parser::junk_end(std::size_t entry_start, std::size_t failure) const {
  // Resume on the line where the entry failed, or on an earlier line of it,
  // and skip to the next line that may begin an entry.
  std::size_t scan = std::min(failure, text_.size());
  // A break at or before entry_start must not be used, or the junk could end where it began and
  // run() would make no progress.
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

// Patterns: inline text, indented block lines and placeables, with the
// common indentation of the block lines removed.

namespace fluent::detail {

namespace {

/// A line break with the indentation of the line it opens; its text is
/// known only once the common indentation of the pattern is.
struct Indent {
  // Line breaks to put into the value, blank lines included; 0 for a pattern's first line when the
  // pattern starts below the '='.
  std::size_t newlines = 0;
  // Spaces in front of the line's content, before the common part is taken off.
  std::size_t width = 0;
  Span span;
};

struct Text {
  // A view of the parser's text; the characters are copied when TextRun::add() appends them.
  std::string_view value;
  Span span;
};

using Token = std::variant<Indent, Text, Placeable>;

/// Collects text pieces into one TextElement until a placeable interrupts.
class TextRun {
public:
  // The span runs from the first piece to the end of the latest one. It covers source text, so it
  // can be longer than the value when indentation was removed.
  void add(std::string_view piece, Span span) {
    if (!open_)
      start_ = span.offset;
    open_ = true;
    value_.append(piece);
    end_ = span.end();
  }

  void flush(std::vector<PatternElement> &elements) {
    // A run can be open yet empty: a first block line with no extra indentation adds an empty
    // piece. If a placeable follows at once, no empty TextElement is produced.
    if (open_ && !value_.empty())
      elements.emplace_back(TextElement{std::move(value_), Span{start_, end_ - start_}});
    // The string may have been moved from, so clear it to return it to a known state for the next
    // run.
    value_.clear();
    open_ = false;
  }

private:
  std::string value_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  bool open_ = false;
};

// Removes spaces at the very end of a pattern; spaces before a placeable are kept, as they belong
// to an earlier element. A final text of spaces alone, as after the brace in "{$x}  ", is dropped
// entirely.
void trim_trailing_spaces(std::vector<PatternElement> &elements) {
  if (elements.empty())
    return;
  auto *text = std::get_if<TextElement>(&elements.back());
  if (!text)
    return;
  const std::size_t kept = text->value.find_last_not_of(' ') + 1; // npos + 1 == 0
  // Each trimmed space is one byte of source, so the span shrinks by the same count: "x  " goes
  // from 3 to 1. The minimum keeps the unsigned length from wrapping.
  text->span.length -= std::min(text->span.length, text->value.size() - kept);
  text->value.resize(kept);
  if (text->value.empty())
    elements.pop_back();
}

Span element_span(const PatternElement &element) {
  return std::visit([](const auto &node) { return node.span; }, element);
}

// Works in two passes, since the indentation to remove is known only after every line has been
// seen. For "a = x\n    y\n      z" the widths are 4 and 6, the common part is 4 and the value
// becomes "x\ny\n  z". Text on the line of the '=' has no Indent and does not count.
Pattern build_pattern(std::vector<Token> &tokens) {
  // Stays at the maximum if there is no Indent; the subtraction below is then not reached.
  std::size_t common = std::numeric_limits<std::size_t>::max();
  for (const Token &token : tokens)
    if (const auto *indent = std::get_if<Indent>(&token))
      common = std::min(common, indent->width);
  Pattern pattern;
  TextRun run;
  for (Token &token : tokens) {
    if (auto *indent = std::get_if<Indent>(&token)) {
      std::string piece(indent->newlines, '\n');
      piece.append(indent->width - common, ' ');
      run.add(piece, indent->span);
    } else if (const auto *text = std::get_if<Text>(&token)) {
      run.add(text->value, text->span);
    } else {
      // Text gathered so far must be emitted before the placeable to keep the elements in source
      // order.
      run.flush(pattern.elements);
      pattern.elements.emplace_back(std::move(std::get<Placeable>(token)));
    }
  }
  run.flush(pattern.elements);
  trim_trailing_spaces(pattern.elements);
  if (!pattern.elements.empty()) {
    // Computed after trimming, so the pattern's span leaves out trailing spaces.
    const std::size_t start = element_span(pattern.elements.front()).offset;
    pattern.span = Span{start, element_span(pattern.elements.back()).end() - start};
  }
  return pattern;
}

} // namespace

// Looks ahead from a line break, without moving pos_, for the next line with content and decides
// whether it belongs to the current pattern. From offset 1 of "x\n\n  y" it finds 2 line breaks,
// line_start 3 and content 5. An empty result means that the pattern ends at pos_.
std::optional<Continuation> Parser::continuation() const {
  Continuation next;
  std::size_t at = pos_;
  while (std::size_t length = newline_length_at(at)) {
    at += length;
    ++next.newlines;
    // Overwritten for each line passed, so spaces on blank lines do not count as indentation.
    next.line_start = at;
    while (at < text_.size() && text_[at] == ' ')
      ++at;
    if (newline_length_at(at) > 0)
      continue; // a blank line
    if (at >= text_.size())
      return std::nullopt;
    next.content = at;
    const char c = text_[at];
    // A placeable continues the pattern even without indentation; such a line has width 0 and so
    // reduces the common indentation to 0.
    if (c == '{')
      return next;
    // Block text must be indented and must not look like a variant key, a
    // default variant, an attribute or a closing brace.
    if (next.indent() == 0 || c == '[' || c == '*' || c == '.' || c == '}')
      return std::nullopt;
    return next;
  }
  return std::nullopt;
}

// Stops at a brace, a line break or the end of the text. parse_pattern() calls it after ruling
// these out, so it takes at least one character and the loop there advances.
std::string_view Parser::read_inline_text() {
  const std::size_t start = pos_;
  while (!at_end() && peek() != '{' && peek() != '}' && !at_newline())
    ++pos_;
  return text_.substr(start, pos_ - start);
}

// Has three outcomes: a pattern, an empty optional when there is no value, or an error. On success
// pos_ is at the end of the text or on the line break after the pattern, which parse_attributes()
// and parse_entry() need to see.
Parsed<std::optional<Pattern>> Parser::parse_pattern() {
  std::vector<Token> tokens;
  if (at_newline()) {
    // A pattern that starts on the next line: its first line's break is
    // not part of the value.
    const auto first = continuation();
    if (!first)
      return std::nullopt;
    // With zero line breaks the piece adds no "\n", yet its width still counts toward the common
    // indentation: "a =\n  x\n  y" gives "x\ny".
    tokens.emplace_back(Indent{0, first->indent(), Span{first->line_start, first->indent()}});
    pos_ = first->content;
  } else if (at_end()) {
    return std::nullopt;
  }
  while (!at_end()) {
    if (peek() == '{') {
      auto placeable = parse_placeable();
      if (!placeable)
        return std::unexpected(std::move(placeable.error()));
      tokens.emplace_back(std::move(*placeable));
    } else if (peek() == '}') {
      // This also applies inside a variant's value, so the brace that closes a select expression
      // has to stand on a line of its own: continuation() ends the pattern there before this test
      // is reached.
      return std::unexpected(error_here(ParseErrorKind::unbalanced_closing_brace));
    } else if (at_newline()) {
      const auto next = continuation();
      if (!next)
        break;
      // The span reaches from the first line break to the content, so it covers blank lines in
      // between.
      tokens.emplace_back(Indent{next->newlines, next->indent(), Span{pos_, next->content - pos_}});
      pos_ = next->content;
    } else {
      const std::size_t start = pos_;
      const std::string_view text = read_inline_text();
      tokens.emplace_back(Text{text, Span{start, text.size()}});
    }
  }
  return build_pattern(tokens);
}

} // namespace fluent::detail

// Placeables, select expressions, inline expressions, literals and call
// arguments.

namespace fluent::detail {

namespace {

// Deep enough for any hand-written message, shallow enough that neither
// this parser nor the formatter can run out of stack.
constexpr int kMaxParseDepth = 100;

/// Counts one level of nesting for as long as it lives.
class DepthGuard {
public:
  explicit DepthGuard(int &depth) : depth_(depth) { ++depth_; }
  ~DepthGuard() { --depth_; }
  // A copy would decrement the counter a second time.
  DepthGuard(const DepthGuard &) = delete;
  DepthGuard &operator=(const DepthGuard &) = delete;

private:
  int &depth_;
};

// Returns the error for an expression that may not select, or nothing if it may. Literals,
// variables, function calls and terms with an attribute pass; messages, terms without an attribute
// and nested placeables do not.
std::optional<ParseErrorKind> selector_error(const InlineExpression &selector) {
  if (const auto *message = std::get_if<MessageReference>(&selector.kind))
    return message->attribute ? ParseErrorKind::message_attribute_as_selector
                              : ParseErrorKind::message_reference_as_selector;
  if (const auto *term = std::get_if<TermReference>(&selector.kind); term && !term->attribute)
    return ParseErrorKind::term_reference_as_selector;
  if (std::holds_alternative<Placeable>(selector.kind))
    return ParseErrorKind::expected_simple_expression_as_selector;
  return std::nullopt;
}

// Looks at a plain inline expression only. A select expression whose selector is a term attribute
// gives false and is therefore accepted by parse_placeable().
bool is_term_attribute(const Expression &expression) {
  const auto *inline_expression = std::get_if<InlineExpression>(&expression.kind);
  if (!inline_expression)
    return false;
  const auto *term = std::get_if<TermReference>(&inline_expression->kind);
  return term && term->attribute;
}

} // namespace

// The caller has seen the '{'. It is reached from a pattern and, for a nested placeable, from
// parse_inline_expression(), and blanks inside the braces may include line breaks.
Parsed<Placeable> Parser::parse_placeable() {
  const std::size_t start = pos_++;
  skip_blank();
  auto expression = parse_expression();
  if (!expression)
    return std::unexpected(std::move(expression.error()));
  if (is_term_attribute(*expression))
    return std::unexpected(
        ParseError{ParseErrorKind::term_attribute_as_placeable, {}, expression->span()});
  skip_blank();
  if (auto close = expect('}'); !close)
    return std::unexpected(std::move(close.error()));
  return Placeable{Box<Expression>(std::move(*expression)), span_from(start)};
}

// Parses an inline expression first and treats it as a selector only if "->" follows. The selector
// rules are checked after that point, because a message reference, for instance, is valid as a
// plain placeable.
Parsed<Expression> Parser::parse_expression() {
  const std::size_t start = pos_;
  auto selector = parse_inline_expression();
  if (!selector)
    return std::unexpected(std::move(selector.error()));
  const std::size_t after_selector = pos_;
  skip_blank();
  if (peek() != '-' || peek(1) != '>') {
    // Without an arrow the blanks are given back; the caller skips them itself.
    pos_ = after_selector;
    return Expression{std::move(*selector)};
  }
  if (auto kind = selector_error(*selector))
    return std::unexpected(ParseError{*kind, {}, selector->span()});
  pos_ += 2;
  skip_blank_inline();
  if (!at_newline())
    return std::unexpected(error_here(ParseErrorKind::expected_token, "\\n"));
  auto variants = parse_variants(start);
  if (!variants)
    return std::unexpected(std::move(variants.error()));
  // parse_variants() succeeds only with a default variant, so the list is not empty. The span ends
  // with the last variant, before the closing brace.
  const std::size_t end = variants->back().span.end();
  return Expression{
      SelectExpression{std::move(*selector), std::move(*variants), Span{start, end - start}}};
}

// Reads variants until the next content is not a '['. Exactly one must be marked with '*'; a
// second one is reported at its '*', and a missing one over the select expression read so far.
Parsed<std::vector<Variant>> Parser::parse_variants(std::size_t select_start) {
  std::vector<Variant> variants;
  bool has_default = false;
  for (;;) {
    const std::size_t before = pos_;
    skip_blank();
    const std::size_t start = pos_;
    const bool is_default = peek() == '*';
    if (is_default)
      ++pos_;
    if (peek() != '[') {
      if (is_default)
        return std::unexpected(error_here(ParseErrorKind::expected_token, "["));
      // Returns to the break after the last value, so that the blanks are left for
      // parse_placeable() to skip.
      pos_ = before;
      break;
    }
    if (is_default && has_default)
      return std::unexpected(
          ParseError{ParseErrorKind::multiple_default_variants, {}, Span{start, 1}});
    has_default = has_default || is_default;
    auto key = parse_variant_key();
    if (!key)
      return std::unexpected(std::move(key.error()));
    skip_blank_inline();
    auto value = parse_required_pattern();
    if (!value)
      return std::unexpected(std::move(value.error()));
    const std::size_t end = value->span.end();
    variants.push_back(
        Variant{std::move(*key), std::move(*value), is_default, Span{start, end - start}});
  }
  if (!has_default)
    return std::unexpected(
        ParseError{ParseErrorKind::missing_default_variant, {}, span_from(select_start)});
  return variants;
}

// A digit or '-' starts a number and anything else must be an identifier. Blanks are allowed
// inside the brackets, and the span includes both brackets.
Parsed<VariantKey> Parser::parse_variant_key() {
  const std::size_t start = pos_++;
  skip_blank();
  VariantKey key;
  if (ascii::is_digit(peek()) || peek() == '-') {
    auto number = parse_number_literal();
    if (!number)
      return std::unexpected(std::move(number.error()));
    key.kind = std::move(*number);
  } else {
    auto name = parse_identifier();
    if (!name)
      return std::unexpected(std::move(name.error()));
    key.kind = std::move(*name);
  }
  skip_blank();
  if (auto close = expect(']'); !close)
    return std::unexpected(std::move(close.error()));
  key.span = span_from(start);
  return key;
}

Parsed<InlineExpression> Parser::parse_inline_expression() {
  // The guard must come before the test: it counts this call too, so depth 100 passes and 101
  // fails. Its destructor undoes the count on each return below.
  const DepthGuard guard(depth_);
  if (depth_ > kMaxParseDepth)
    return std::unexpected(error_here(ParseErrorKind::nesting_too_deep));
  const char c = peek();
  if (c == '"') {
    auto literal = parse_string_literal();
    if (!literal)
      return std::unexpected(std::move(literal.error()));
    return InlineExpression{std::move(*literal)};
  }
  // A '-' is ambiguous: "-1" is a number while "-brand" is a term reference, so the character
  // after it decides. This test must precede the one for terms.
  if (ascii::is_digit(c) || (c == '-' && ascii::is_digit(peek(1)))) {
    auto literal = parse_number_literal();
    if (!literal)
      return std::unexpected(std::move(literal.error()));
    return InlineExpression{std::move(*literal)};
  }
  if (c == '-')
    return parse_term_reference();
  if (c == '$') {
    const std::size_t start = pos_++;
    auto id = parse_identifier();
    if (!id)
      return std::unexpected(std::move(id.error()));
    return InlineExpression{VariableReference{std::move(*id), span_from(start)}};
  }
  if (c == '{') {
    auto placeable = parse_placeable();
    if (!placeable)
      return std::unexpected(std::move(placeable.error()));
    return InlineExpression{std::move(*placeable)};
  }
  if (ascii::is_letter(c))
    return parse_message_or_function();
  return std::unexpected(error_here(ParseErrorKind::expected_inline_expression));
}

// Reads the name, then an optional attribute, then optional arguments. Since
// call_arguments_follow() does not move pos_, the span has no trailing blanks when there are no
// arguments.
Parsed<InlineExpression> Parser::parse_term_reference() {
  const std::size_t start = pos_++;
  auto id = parse_identifier();
  if (!id)
    return std::unexpected(std::move(id.error()));
  TermReference term{std::move(*id), std::nullopt, std::nullopt, {}};
  if (peek() == '.') {
    ++pos_;
    auto attribute = parse_identifier();
    if (!attribute)
      return std::unexpected(std::move(attribute.error()));
    term.attribute = std::move(*attribute);
  }
  if (call_arguments_follow()) {
    auto arguments = parse_call_arguments();
    if (!arguments)
      return std::unexpected(std::move(arguments.error()));
    term.arguments = std::move(*arguments);
  }
  term.span = span_from(start);
  return InlineExpression{std::move(term)};
}

// The name alone does not tell a message from a function; a following '(' does. "a" and "a.b" are
// message references, while "a.b(" is refused because an attribute cannot be called.
Parsed<InlineExpression> Parser::parse_message_or_function() {
  const std::size_t start = pos_;
  auto id = parse_identifier();
  if (!id)
    return std::unexpected(std::move(id.error()));
  if (peek() == '.') {
    ++pos_;
    auto attribute = parse_identifier();
    if (!attribute)
      return std::unexpected(std::move(attribute.error()));
    if (call_arguments_follow())
      return std::unexpected(ParseError{ParseErrorKind::forbidden_callee, {}, span_from(start)});
    return InlineExpression{
        MessageReference{std::move(*id), std::move(*attribute), span_from(start)}};
  }
  if (!call_arguments_follow())
    return InlineExpression{MessageReference{std::move(*id), std::nullopt, span_from(start)}};
  // Checked before the arguments are parsed, so a bad function name is reported ahead of mistakes
  // in its arguments.
  if (!is_callee(id->name))
    return std::unexpected(ParseError{ParseErrorKind::forbidden_callee, {}, id->span});
  auto arguments = parse_call_arguments();
  if (!arguments)
    return std::unexpected(std::move(arguments.error()));
  return InlineExpression{
      FunctionReference{std::move(*id), std::move(*arguments), span_from(start)}};
}

// Keeps the source text between the quotes, with escapes checked but not decoded. A line break
// inside the literal counts as unterminated.
Parsed<StringLiteral> Parser::parse_string_literal() {
  const std::size_t start = pos_++;
  for (;;) {
    if (at_end() || at_newline())
      return std::unexpected(
          ParseError{ParseErrorKind::unterminated_string_literal, {}, span_from(start)});
    if (peek() == '"')
      break;
    if (peek() == '\\') {
      if (auto escape = parse_escape(); !escape)
        return std::unexpected(std::move(escape.error()));
    } else {
      ++pos_;
    }
  }
  ++pos_;
  // pos_ is behind the closing quote, so both quotes are subtracted: for "ab" at offset 0 it is 4,
  // and 2 characters are taken from offset 1.
  return StringLiteral{std::string(text_.substr(start + 1, pos_ - start - 2)), span_from(start)};
}

Parsed<std::size_t> Parser::parse_escape() {
  const std::size_t start = pos_++;
  const char kind = peek();
  if (kind == '"' || kind == '\\')
    return ++pos_;
  // Reports the escape up to and including the whole offending character, so \q yields "\q". At a
  // line break or the end of the text nothing further is included.
  auto escape_error = [&](ParseErrorKind error_kind) {
    const std::size_t end =
        at_end() || at_newline() ? pos_ : pos_ + utf8::decode(text_, pos_).length;
    return std::unexpected(ParseError{error_kind, std::string(text_.substr(start, end - start)),
                                      Span{start, end - start}});
  };
  if (kind != 'u' && kind != 'U')
    return escape_error(ParseErrorKind::unknown_escape_sequence);
  ++pos_;
  const std::size_t digits = kind == 'u' ? 4 : 6;
  for (std::size_t i = 0; i < digits; ++i) {
    if (!ascii::is_hex_digit(peek()))
      return escape_error(ParseErrorKind::invalid_unicode_escape_sequence);
    ++pos_;
  }
  return pos_;
}

// Keeps the number as written, so "1.0" and "1" stay distinct. At least one digit is needed on
// both sides of a point: "1." and ".5" are not numbers.
Parsed<NumberLiteral> Parser::parse_number_literal() {
  const std::size_t start = pos_;
  if (peek() == '-')
    ++pos_;
  auto digits = [&]() -> Parsed<void> {
    if (!ascii::is_digit(peek()))
      return std::unexpected(error_here(ParseErrorKind::expected_char_range, "0-9"));
    while (ascii::is_digit(peek()))
      ++pos_;
    return {};
  };
  if (auto integer = digits(); !integer)
    return std::unexpected(std::move(integer.error()));
  if (peek() == '.') {
    ++pos_;
    if (auto fraction = digits(); !fraction)
      return std::unexpected(std::move(fraction.error()));
  }
  return NumberLiteral{std::string(text_.substr(start, pos_ - start)), span_from(start)};
}

// Skips the same blanks as skip_blank() but on a copy of the position, so a caller that finds no
// '(' has consumed nothing.
bool Parser::call_arguments_follow() const {
  std::size_t at = pos_;
  for (;;) {
    if (at < text_.size() && text_[at] == ' ')
      ++at;
    else if (std::size_t length = newline_length_at(at))
      at += length;
    else
      return at < text_.size() && text_[at] == '(';
  }
}

// Expects that call_arguments_follow() has just returned true, since the '(' is skipped without a
// test. A comma may precede the closing parenthesis, as in "(1,)", because the loop looks for ')'
// first.
Parsed<CallArguments> Parser::parse_call_arguments() {
  skip_blank();
  const std::size_t start = pos_++;
  CallArguments arguments;
  for (;;) {
    skip_blank();
    if (peek() == ')')
      break;
    auto expression = parse_inline_expression();
    if (!expression)
      return std::unexpected(std::move(expression.error()));
    skip_blank();
    if (auto added = add_argument(arguments, std::move(*expression)); !added)
      return std::unexpected(std::move(added.error()));
    skip_blank();
    if (peek() == ',') {
      ++pos_;
      continue;
    }
    if (peek() != ')')
      return std::unexpected(error_here(ParseErrorKind::expected_token, ")"));
  }
  ++pos_;
  arguments.span = span_from(start);
  return arguments;
}

// Sorts one parsed expression into positional or named. An argument name is first read as a
// message reference, so a ':' after a reference without an attribute makes it a name. For "$x: 1"
// the variable is taken as positional and the caller then rejects the ':'.
Parsed<void> Parser::add_argument(CallArguments &arguments, InlineExpression expression) {
  const auto *name = std::get_if<MessageReference>(&expression.kind);
  if (peek() != ':' || !name || name->attribute) {
    if (!arguments.named.empty())
      return std::unexpected(
          ParseError{ParseErrorKind::positional_argument_follows_named, {}, expression.span()});
    arguments.positional.push_back(std::move(expression));
    return {};
  }
  ++pos_;
  skip_blank();
  auto value = parse_argument_literal();
  if (!value)
    return std::unexpected(std::move(value.error()));
  // Compared after the value is parsed, so a malformed value is reported before a repeated name.
  const bool repeated =
      std::any_of(arguments.named.begin(), arguments.named.end(),
                  [&](const NamedArgument &seen) { return seen.name.name == name->id.name; });
  if (repeated)
    return std::unexpected(
        ParseError{ParseErrorKind::duplicated_named_argument, name->id.name, name->id.span});
  const std::size_t start = name->span.offset;
  // A copy, because name points to a const reference inside expression.
  Identifier id = name->id;
  arguments.named.push_back(
      NamedArgument{std::move(id), Box<InlineExpression>(std::move(*value)), span_from(start)});
  return {};
}

// The value of a named argument must be a string or number literal. A '-' leads to the number
// parser, so a term reference fails there for want of a digit.
Parsed<InlineExpression> Parser::parse_argument_literal() {
  if (peek() == '"') {
    auto literal = parse_string_literal();
    if (!literal)
      return std::unexpected(std::move(literal.error()));
    return InlineExpression{std::move(*literal)};
  }
  if (ascii::is_digit(peek()) || peek() == '-') {
    auto literal = parse_number_literal();
    if (!literal)
      return std::unexpected(std::move(literal.error()));
    return InlineExpression{std::move(*literal)};
  }
  return std::unexpected(error_here(ParseErrorKind::expected_literal));
}

} // namespace fluent::detail
