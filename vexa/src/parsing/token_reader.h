// The token stream as the parser sees it: whitespace control applied, raw
// bodies turned into content and comments into empty content.
#pragma once

#include "vexa/src/parsing/lexer.h"

namespace vexa {

/// Wraps the lexer and applies the "-" flags: a "-" beside an opening
/// delimiter trims the white space at the end of the content before it; a "-"
/// beside a closing delimiter trims the white space at the start of the next
/// content. A pending start trim survives comments without their own closing
/// "-" and is cancelled by any other token.
class TokenReader {
public:
  TokenReader(std::string_view source, Delimiters delimiters);

  /// The next item; never RawContent or Comment.
  LexItem next();

private:
  LexItem read();
  bool next_trims_end();

  Lexer lexer_;
  std::optional<LexItem> ahead_;
  bool trim_next_start_ = false;
};

} // namespace vexa
