// The lexer: one template source to a stream of tokens with spans.
#pragma once

#include "vexa/include/errors/error.h"
#include "vexa/src/parsing/token.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexa {

/// The six delimiter texts of the registry. Only two-byte delimiters are
/// recognised (the comment closer may have any non-empty length).
struct Delimiters {
  std::string tag_start = "{%";
  std::string tag_end = "%}";
  std::string variable_start = "{{";
  std::string variable_end = "}}";
  std::string comment_start = "{#";
  std::string comment_end = "#}";
};

/// One item of a token stream: a token, a syntax error, or the end (nullopt).
using LexItem = std::expected<std::optional<Token>, Error>;

/// Pulls tokens one at a time. Content, identifiers and escape-free strings are
/// slices of the source, which must outlive the lexer. After an error the
/// stream yields only the end.
class Lexer {
public:
  Lexer(std::string_view source, Delimiters delimiters);

  LexItem next();

private:
  enum class Mode : std::uint8_t { Content, Variable, Tag };
  struct Position {
    std::uint32_t offset = 0;
    std::uint32_t line = 1;
    std::uint32_t col = 0;
  };
  struct KeywordMatch {
    std::size_t end; // offset just after the closing delimiter
    bool trim;       // a "-" before the closing delimiter
  };

  std::string_view rest() const { return source_.substr(pos_.offset); }
  bool at(std::string_view delimiter) const;
  void advance(std::size_t bytes);
  bool take_dash();
  Span span_from(const Position &start) const;
  Token make(TokenKind kind, const Position &start) const;
  LexItem fail(std::string message, Span span);

  LexItem lex_content();
  LexItem lex_comment(const Position &start);
  LexItem lex_raw(const Position &start, bool open_dash, const KeywordMatch &raw_tag);
  std::optional<KeywordMatch> match_keyword(std::size_t offset, std::string_view keyword) const;
  LexItem lex_expression_token();
  std::optional<TokenKind> lex_operator();
  LexItem lex_string();
  LexItem lex_number();
  LexItem lex_identifier();

  std::string_view source_;
  Delimiters delimiters_;
  std::vector<Mode> modes_{Mode::Content};
  Position pos_;
  bool finished_ = false;
};

} // namespace vexa
