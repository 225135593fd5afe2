// Line-by-line tokenization of a text with a compiled grammar. The state
// stack carries open begin/end and begin/while rules from line to line.
#pragma once

#include "lib/textmate/scope.h"

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace textmate {

namespace detail {
class CompiledGrammar;
}

// A run of bytes of one line with the scopes that apply to it.
struct Token {
  std::size_t begin; // byte offsets within the line
  std::size_t end;
  const ScopeNode *scopes;
};

class Tokenizer {
public:
  // Holds the grammar's lock until destroyed: one tokenizer per grammar at
  // a time. Scope nodes are interned in `pool`, which must outlive it.
  Tokenizer(std::shared_ptr<detail::CompiledGrammar> grammar, ScopePool &pool);
  ~Tokenizer();
  Tokenizer(const Tokenizer &) = delete;
  Tokenizer &operator=(const Tokenizer &) = delete;

  // Tokenizes the next line, given without its line break. The tokens
  // replace the content of `out` and cover the line exactly, in order. A
  // grammar that stops advancing gives up on the rest of the line, keeping
  // the scopes it had.
  void tokenize_line(std::string_view line, std::vector<Token> &out);

private:
  struct State;
  std::unique_ptr<State> state_;
};

} // namespace textmate
