// Document structure: lines, comments, keys, table headers and the rules
// that decide which table a key may be added to.
#include "lib/toml/detail/parser.h"

#include <algorithm>

#include "lib/toml/detail/text.h"

namespace toml::detail {

Parser::Parser(std::string_view text, Storage &storage)
    : text_(text), end_(static_cast<std::uint32_t>(text.size())), storage_(storage),
      // About one value for every 16 bytes of text.
      tree_(storage, 16 + text.size() / 16) {
  key_.reserve(8);
}

bool Parser::fail(std::string message, Span span) {
  // A fault at the end of the text gets an empty span there.
  span.end = std::min(span.end, end_);
  span.start = std::min(span.start, span.end);
  if (!failed_) {
    failed_ = true;
    error_ = Error{std::move(message), span};
  }
  return false;
}

bool Parser::run() {
  current_table_ = tree_.new_table(TableForm::root, Span{}, 0);
  if (text_.starts_with("\xEF\xBB\xBF"))
    pos_ = 3;
  while (!at_end()) {
    if (!parse_expression())
      return false;
  }
  tree_.finish();
  return true;
}

// One line: blank, a comment, a key-value pair or a table header.
bool Parser::parse_expression() {
  skip_whitespace();
  switch (peek()) {
  case -1:
    return true;
  case '\n':
    ++pos_;
    return true;
  case '\r':
    return end_of_line("");
  case '#':
    return skip_comment() && end_of_line("");
  case '[':
    return parse_table_header();
  default:
    return parse_key_value(current_table_, false) && end_of_line("a value");
  }
}

void Parser::skip_whitespace() {
  while (pos_ < end_ && (text_[pos_] == ' ' || text_[pos_] == '\t'))
    ++pos_;
}

// From "#" to the line break, which is left for the caller.
bool Parser::skip_comment() {
  ++pos_;
  while (pos_ < end_) {
    auto c = static_cast<unsigned char>(text_[pos_]);
    if (c == '\n' || (c == '\r' && peek(1) == '\n'))
      return true;
    if (c >= 0x80) {
      if (!check_utf8(text_.data() + pos_))
        return false;
      continue;
    }
    if (is_forbidden_control(c))
      return fail_at("control characters are not allowed in comments", pos_);
    ++pos_;
  }
  return true;
}

bool Parser::skip_trivia() {
  for (;;) {
    skip_whitespace();
    int c = peek();
    if (c == '\n') {
      ++pos_;
    } else if (c == '\r') {
      if (peek(1) != '\n')
        return fail_at("a carriage return must be followed by a line feed", pos_);
      pos_ += 2;
    } else if (c == '#') {
      if (!skip_comment())
        return false;
    } else {
      return true;
    }
  }
}

// After an expression: optional white space and comment, then a line break
// or the end of the text.
bool Parser::end_of_line(const char *after) {
  skip_whitespace();
  if (peek() == '#' && !skip_comment())
    return false;
  int c = peek();
  if (c == -1)
    return true;
  if (c == '\n') {
    ++pos_;
    return true;
  }
  if (c == '\r') {
    if (peek(1) != '\n')
      return fail_at("a carriage return must be followed by a line feed", pos_);
    pos_ += 2;
    return true;
  }
  if (*after == '\0')
    return fail_at("expected a line break", pos_);
  return fail_at(std::string("expected a line break after ") + after, pos_);
}

// A key of one or more dotted parts into `key_`.
bool Parser::parse_key() {
  key_.clear();
  for (;;) {
    skip_whitespace();
    if (!parse_simple_key())
      return false;
    skip_whitespace();
    if (peek() != '.')
      return true;
    ++pos_;
  }
}

bool Parser::parse_simple_key() {
  const std::uint32_t start = pos_;
  int c = peek();
  if (c == '"' || c == '\'') {
    if (!parse_string(static_cast<char>(c), false))
      return false;
    key_.push_back(KeySegment{string_, Span{start, pos_}});
    return true;
  }
  while (pos_ < end_ && is_bare_key_char(static_cast<unsigned char>(text_[pos_])))
    ++pos_;
  if (pos_ == start)
    return fail_at("expected a key", start);
  key_.push_back(KeySegment{text_.substr(start, pos_ - start), Span{start, pos_}});
  return true;
}

// The key for messages: parts joined by ".", quoted when they could not be
// written bare.
std::string Parser::describe_key(std::size_t segments) const {
  std::string out;
  for (std::size_t i = 0; i < segments; ++i) {
    if (i > 0)
      out += '.';
    std::string_view text = key_[i].text;
    if (!text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
          return is_bare_key_char(static_cast<unsigned char>(c));
        })) {
      out += text;
      continue;
    }
    out += '"';
    for (char c : key_[i].text) {
      if (c == '"' || c == '\\')
        out += '\\';
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
        out += '?';
      else
        out += c;
    }
    out += '"';
  }
  return out;
}

Span Parser::key_span(std::size_t segments) const {
  return Span{key_.front().span.start, key_[segments - 1].span.end};
}

bool Parser::parse_key_value(std::uint32_t table, bool in_inline) {
  if (!parse_key())
    return false;
  if (peek() != '=')
    return fail_at("expected `=` after a key", pos_);
  ++pos_;
  skip_whitespace();
  // Resolve the key before reading the value: an inline table in the value
  // reuses the key buffer.
  std::uint32_t target = table;
  const std::uint32_t base = tree_.depth(table);
  for (std::size_t i = 0; i + 1 < key_.size(); ++i) {
    std::uint32_t child = tree_.find(target, key_[i].text);
    if (child == no_index) {
      const auto depth = base + static_cast<std::uint32_t>(i) + 1;
      if (!check_depth(depth, key_[i].span))
        return false;
      TableForm form = in_inline ? TableForm::inline_table : TableForm::dotted;
      child = tree_.new_table(form, key_span(i + 1), depth, dotted_flag);
      tree_.insert(target, key_[i].text, key_[i].span, child);
    } else {
      const Node &node = storage_.nodes[child];
      if (node.kind != Kind::table)
        return fail("duplicate key `" + describe_key(i + 1) + "`", key_[i].span);
      if ((node.flags & dotted_flag) == 0) {
        if (node.form == static_cast<std::uint8_t>(TableForm::inline_table))
          return fail("inline table `" + describe_key(i + 1) + "` cannot be extended",
                      key_[i].span);
        return fail("table `" + describe_key(i + 1) + "` cannot be extended with dotted keys",
                    key_[i].span);
      }
    }
    target = child;
  }
  const KeySegment last = key_.back();
  if (tree_.find(target, last.text) != no_index)
    return fail("duplicate key `" + describe_key(key_.size()) + "`", last.span);
  const std::uint32_t outer_depth = depth_;
  depth_ = tree_.depth(target);
  if (!parse_value())
    return false;
  depth_ = outer_depth;
  tree_.insert(target, last.text, last.span, value_);
  return true;
}

// Walks the parents of a header's last part, creating implicit tables, and
// leaves the parent in `table`.
bool Parser::open_header_parent(std::uint32_t &table, std::size_t segments) {
  table = 0;
  for (std::size_t i = 0; i < segments; ++i) {
    std::uint32_t child = tree_.find(table, key_[i].text);
    if (child == no_index) {
      const std::uint32_t depth = tree_.depth(table) + 1;
      if (!check_depth(depth, key_[i].span))
        return false;
      child = tree_.new_table(TableForm::implicit, key_span(i + 1), depth);
      tree_.insert(table, key_[i].text, key_[i].span, child);
    } else {
      const Node &node = storage_.nodes[child];
      if (node.kind == Kind::array &&
          node.form == static_cast<std::uint8_t>(ArrayForm::array_of_tables)) {
        child = tree_.last_element(child);
      } else if (node.kind != Kind::table) {
        return fail("duplicate key `" + describe_key(i + 1) + "`", key_[i].span);
      } else if (node.form == static_cast<std::uint8_t>(TableForm::inline_table)) {
        return fail("inline table `" + describe_key(i + 1) + "` cannot be extended", key_[i].span);
      }
    }
    table = child;
  }
  return true;
}

bool Parser::parse_table_header() {
  const std::uint32_t start = pos_;
  const bool array = peek(1) == '[';
  pos_ += array ? 2 : 1;
  if (!parse_key())
    return false;
  if (peek() != ']' || (array && peek(1) != ']'))
    return fail_at(array ? "expected `]]` at the end of an array-of-tables header"
                         : "expected `]` at the end of a table header",
                   pos_);
  pos_ += array ? 2 : 1;
  const Span span{start, pos_};
  std::uint32_t parent;
  if (!open_header_parent(parent, key_.size() - 1))
    return false;
  if (!(array ? open_array_element(parent, span) : open_table(parent, span)))
    return false;
  return end_of_line(array ? "an array-of-tables header" : "a table header");
}

// The table that [header] names, under `parent`.
bool Parser::open_table(std::uint32_t parent, Span span) {
  const KeySegment &last = key_.back();
  std::uint32_t table = tree_.find(parent, last.text);
  if (table == no_index) {
    const std::uint32_t depth = tree_.depth(parent) + 1;
    if (!check_depth(depth, last.span))
      return false;
    table = tree_.new_table(TableForm::header, span, depth);
    tree_.insert(parent, last.text, last.span, table);
  } else {
    Node &node = storage_.nodes[table];
    const std::string name = describe_key(key_.size());
    if (node.kind != Kind::table)
      return fail("duplicate key `" + name + "`", last.span);
    if (node.flags & dotted_flag)
      return fail("table `" + name + "` is already defined by dotted keys", last.span);
    if (node.form == static_cast<std::uint8_t>(TableForm::inline_table))
      return fail("inline table `" + name + "` cannot be extended", last.span);
    if (node.form != static_cast<std::uint8_t>(TableForm::implicit))
      return fail("duplicate table `[" + name + "]`", last.span);
    node.form = static_cast<std::uint8_t>(TableForm::header);
    node.span = span;
  }
  current_table_ = table;
  return true;
}

// A new element of the array of tables that [[header]] names.
bool Parser::open_array_element(std::uint32_t parent, Span span) {
  const KeySegment &last = key_.back();
  std::uint32_t array = tree_.find(parent, last.text);
  if (array == no_index) {
    array = tree_.new_array_of_tables(span);
    tree_.insert(parent, last.text, last.span, array);
  } else {
    const Node &node = storage_.nodes[array];
    if (node.kind != Kind::array ||
        node.form != static_cast<std::uint8_t>(ArrayForm::array_of_tables))
      return fail("duplicate key `" + describe_key(key_.size()) + "`", last.span);
  }
  const std::uint32_t depth = tree_.depth(parent) + 1;
  if (!check_depth(depth, last.span))
    return false;
  current_table_ = tree_.new_table(TableForm::header, span, depth);
  tree_.append_element(array, current_table_);
  return true;
}

} // namespace toml::detail
