// Patterns: inline text, indented block lines and placeables, with the
// common indentation of the block lines removed.
#include "lib/fluent/detail/parser.h"

#include <algorithm>
#include <limits>
#include <variant>

namespace fluent::detail {

namespace {

/// A line break with the indentation of the line it opens; its text is
/// known only once the common indentation of the pattern is.
struct Indent {
  std::size_t newlines = 0;
  std::size_t width = 0;
  Span span;
};

struct Text {
  std::string_view value;
  Span span;
};

using Token = std::variant<Indent, Text, Placeable>;

/// Collects text pieces into one TextElement until a placeable interrupts.
class TextRun {
public:
  void add(std::string_view piece, Span span) {
    if (!open_)
      start_ = span.offset;
    open_ = true;
    value_.append(piece);
    end_ = span.end();
  }

  void flush(std::vector<PatternElement> &elements) {
    if (open_ && !value_.empty())
      elements.emplace_back(TextElement{std::move(value_), Span{start_, end_ - start_}});
    value_.clear();
    open_ = false;
  }

private:
  std::string value_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  bool open_ = false;
};

void trim_trailing_spaces(std::vector<PatternElement> &elements) {
  if (elements.empty())
    return;
  auto *text = std::get_if<TextElement>(&elements.back());
  if (!text)
    return;
  const std::size_t kept = text->value.find_last_not_of(' ') + 1; // npos + 1 == 0
  text->span.length -= std::min(text->span.length, text->value.size() - kept);
  text->value.resize(kept);
  if (text->value.empty())
    elements.pop_back();
}

Span element_span(const PatternElement &element) {
  return std::visit([](const auto &node) { return node.span; }, element);
}

Pattern build_pattern(std::vector<Token> &tokens) {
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
      run.flush(pattern.elements);
      pattern.elements.emplace_back(std::move(std::get<Placeable>(token)));
    }
  }
  run.flush(pattern.elements);
  trim_trailing_spaces(pattern.elements);
  if (!pattern.elements.empty()) {
    const std::size_t start = element_span(pattern.elements.front()).offset;
    pattern.span = Span{start, element_span(pattern.elements.back()).end() - start};
  }
  return pattern;
}

} // namespace

std::optional<Continuation> Parser::continuation() const {
  Continuation next;
  std::size_t at = pos_;
  while (std::size_t length = newline_length_at(at)) {
    at += length;
    ++next.newlines;
    next.line_start = at;
    while (at < text_.size() && text_[at] == ' ')
      ++at;
    if (newline_length_at(at) > 0)
      continue; // a blank line
    if (at >= text_.size())
      return std::nullopt;
    next.content = at;
    const char c = text_[at];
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

std::string_view Parser::read_inline_text() {
  const std::size_t start = pos_;
  while (!at_end() && peek() != '{' && peek() != '}' && !at_newline())
    ++pos_;
  return text_.substr(start, pos_ - start);
}

Parsed<std::optional<Pattern>> Parser::parse_pattern() {
  std::vector<Token> tokens;
  if (at_newline()) {
    // A pattern that starts on the next line: its first line's break is
    // not part of the value.
    const auto first = continuation();
    if (!first)
      return std::nullopt;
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
      return std::unexpected(error_here(ParseErrorKind::unbalanced_closing_brace));
    } else if (at_newline()) {
      const auto next = continuation();
      if (!next)
        break;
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
