// Values: dispatch on the first byte, booleans, strings, arrays and inline
// tables.
#include "lib/ascii/ascii.h"
#include "lib/toml/detail/parser.h"
#include "lib/toml/detail/text.h"

namespace toml::detail {
// On success the cursor stands just past the value and `value_` holds its node. What follows the
// value is the caller's to check.
bool Parser::parse_value() {
  switch (peek()) {
  case '"':
  case '\'':
    return parse_string_value();
  case '[':
    return parse_array();
  case '{':
    return parse_inline_table();
  case 't':
    return parse_keyword("true");
  case 'f':
    return parse_keyword("false");
  case 'i':
  case 'n':
  case '+':
  case '-':
    return parse_number_or_date_time();
  default:
    if (peek() >= 0 && ascii::is_digit(peek()))
      return parse_number_or_date_time();
    return fail_at("expected a value", pos_);
  }
}

bool Parser::parse_string_value() {
  const std::uint32_t start = pos_;
  const char quote = text_[pos_];
  // An empty string `""` has only two quotes in a row, so it stays a single-line string.
  const bool multi_line = peek(1) == quote && peek(2) == quote;
  if (!parse_string(quote, multi_line))
    return false;
  Node node{};
  node.kind = Kind::string;
  node.span = Span{start, pos_};
  node.payload.text = {string_.data(), string_.size()};
  value_ = tree_.add_node(node);
  return true;
}

bool Parser::parse_keyword(std::string_view word) {
  // Only the word itself is compared: in `[truex]` the `x` is left for parse_array to reject.
  if (text_.substr(pos_, word.size()) != word)
    return fail_at("expected a value", pos_);
  Node node{};
  node.kind = Kind::boolean;
  node.span = Span{pos_, pos_ + static_cast<std::uint32_t>(word.size())};
  node.payload.boolean = word == "true";
  pos_ = node.span.end;
  value_ = tree_.add_node(node);
  return true;
}

bool Parser::check_depth(std::uint32_t depth, Span at) {
  if (depth > max_depth)
    return fail("tables and arrays nest more than 128 levels deep", at);
  return true;
}

bool Parser::enter_nesting(std::uint32_t start) {
  // Depth 128 passes and 129 fails. Only the success paths lower `depth_` again, since an error
  // ends the parse.
  return check_depth(++depth_, Span{start, start + 1});
}

bool Parser::parse_array() {
  const std::uint32_t start = pos_++;
  if (!enter_nesting(start))
    return false;
  // Nested arrays share `pending_elements_` as a stack. In `[1, [2, 3]]` the inner array starts at
  // 1, moves its two nodes to `elements` and shrinks the stack back to 1 before the outer one
  // pushes it, so each array's elements end up contiguous.
  const std::size_t first = pending_elements_.size();
  for (;;) {
    if (!skip_trivia())
      return false;
    // Reached at the start and after each comma, so this accepts both an empty array and a
    // trailing comma.
    if (peek() == ']')
      break;
    if (!parse_value())
      return false;
    pending_elements_.push_back(value_);
    if (!skip_trivia())
      return false;
    if (peek() == ',') {
      ++pos_;
      continue;
    }
    if (peek() == ']')
      break;
    return fail_at("expected `,` or `]` in an array", pos_);
  }
  ++pos_;
  --depth_;
  Node node{};
  node.kind = Kind::array;
  node.form = static_cast<std::uint8_t>(ArrayForm::inline_array);
  node.span = Span{start, pos_};
  const auto count = static_cast<std::uint32_t>(pending_elements_.size() - first);
  node.payload.range = Range{static_cast<std::uint32_t>(storage_.elements.size()), count};
  storage_.elements.insert(storage_.elements.end(), pending_elements_.begin() + first,
                           pending_elements_.end());
  pending_elements_.resize(first);
  value_ = tree_.add_node(node);
  return true;
}

bool Parser::parse_inline_table() {
  const std::uint32_t start = pos_++;
  if (!enter_nesting(start))
    return false;
  // The table node must exist before its keys are read, as they are added to it by index. Its span
  // is empty until the closing brace is found.
  const std::uint32_t table = tree_.new_table(TableForm::inline_table, Span{start, start}, depth_);
  for (;;) {
    if (!skip_trivia())
      return false;
    if (peek() == '}')
      break;
    if (!parse_key_value(table, true) || !skip_trivia())
      return false;
    if (peek() == ',') {
      ++pos_;
      continue;
    }
    if (peek() == '}')
      break;
    return fail_at("expected `,` or `}` in an inline table", pos_);
  }
  ++pos_;
  --depth_;
  // Looked up by index, because adding nodes may have moved the vector.
  storage_.nodes[table].span.end = pos_;
  // Set last, since the values inside the table were returned through `value_` too.
  value_ = table;
  return true;
}

} // namespace toml::detail
