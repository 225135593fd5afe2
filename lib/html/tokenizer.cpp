/*
 * Runs the state machine over the preprocessed input and passes its tokens to a sink; the vector
 * form is the same run with a sink that copies each token.
 */
#include "lib/html/tokenizer.h"

#include "lib/html/detail/input.h"
#include "lib/html/detail/machine.h"

namespace html {
namespace {

class Collector final : public TokenSink {
public:
  explicit Collector(std::vector<Token> &tokens) : tokens_(tokens) {}
  void token(const Token &token) override { tokens_.push_back(token); }

private:
  std::vector<Token> &tokens_;
};

} // namespace

void tokenize(std::string_view html, TokenSink &sink) {
  // Empty when the input can be used as it is. Declared before the machine, which gets only a view
  // of it.
  std::optional<std::string> preprocessed = detail::preprocess_input(html);
  detail::Machine machine(preprocessed ? std::string_view(*preprocessed) : html, sink);
  machine.run();
}

std::vector<Token> tokenize(std::string_view html) {
  std::vector<Token> tokens;
  Collector collector(tokens);
  tokenize(html, collector);
  return tokens;
}

} // namespace html
