/*
 * Reads TOML text in one forward pass over the cursor pos_ and builds a tree of nodes in the
 * caller's Storage. run() takes one expression at a time: a table header changes current_table_,
 * and a key-value pair resolves its key from there, parses the value and inserts it. Value parsers
 * hand back a node index in value_, and parse_string hands back its text in string_. The members
 * key_, buffer_ and pending_elements_ are reused, so a nested parse can overwrite or extend them.
 * The first failure is stored in error_, and false then travels up the call chain to end the run.
 */
#include "lib/toml/detail/parser.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "lib/ascii/ascii.h"
#include "lib/toml/detail/text.h"
#include "lib/utf8/utf8.h"

namespace toml::detail {

Parser::Parser(std::string_view text, Storage &storage)
    : text_(text), end_(static_cast<std::uint32_t>(text.size())), storage_(storage),
      // About one value for every 16 bytes of text.
      tree_(storage, 16 + text.size() / 16) {
  key_.reserve(8);
}

// Returns false in every case, so a caller can report and leave with one `return fail(...)`. The
// first error is kept; a later one does not replace it.
bool Parser::fail(std::string message, Span span) {
  // A fault at the end of the text gets an empty span there.
  span.end = std::min(span.end, end_);
  // The end is clamped first because the start is then clamped to it. In a text of 10 bytes, a
  // span of 10 to 11 becomes 10 to 10.
  span.start = std::min(span.start, span.end);
  if (!failed_) {
    failed_ = true;
    error_ = Error{std::move(message), span};
  }
  return false;
}

bool Parser::run() {
  // The root has to be the first table made: open_header_parent starts its walk from node 0.
  current_table_ = tree_.new_table(TableForm::root, Span{}, 0);
  // A UTF-8 byte order mark is accepted at the very start of the text and skipped; elsewhere these
  // three bytes get no special treatment.
  if (text_.starts_with("\xEF\xBB\xBF"))
    pos_ = 3;
  while (!at_end()) {
    if (!parse_expression())
      return false;
  }
  tree_.finish();
  return true;
}

// Document structure: lines, comments, keys, table headers and the rules
// that decide which table a key may be added to.

// One line: blank, a comment, a key-value pair or a table header.
bool Parser::parse_expression() {
  // Every successful path either consumes through the line break or stops at the end of the text,
  // so the next call starts on a fresh line.
  skip_whitespace();
  switch (peek()) {
  case -1:
    return true;
  case '\n':
    ++pos_;
    return true;
  case '\r':
    // Passes a carriage return to end_of_line, which accepts it when a line feed follows and
    // reports it otherwise.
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
    // check_utf8 moves pos_ past the whole character, hence no increment on this path.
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

// Skips white space, line breaks and comments between the parts of an array or inline table, where
// a value may spread over several lines. Reaching the end of the text counts as success; the
// caller then fails on the missing bracket or comma.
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
  // The end of the text is as good as a line break, so a last line without one is accepted.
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
  // White space around the dots is allowed and not part of a segment. It is also skipped after the
  // last segment, so the caller can test for `=` or `]` at once. An empty part, as in `a..b`,
  // fails in parse_simple_key.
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
    // Keys are read as single-line strings even when three quotes stand in a row: `"""` gives an
    // empty key from the first two, and the third then fails as neither `.` nor what the caller
    // expects.
    if (!parse_string(static_cast<char>(c), false))
      return false;
    // The segment's text views the document or the arena, not buffer_, so it outlives the next
    // string. Its span includes the quotes.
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
  // Takes a prefix length so that a message can name the part of the key where the conflict lies:
  // with `a."b c".d`, two segments give `a."b c"`. Control characters come out as `?`, which keeps
  // a message on one line.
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

// Covers the first `segments` parts with the dots between them: for `a.b.c`, two segments span
// `a.b`. At least one segment is required.
Span Parser::key_span(std::size_t segments) const {
  return Span{key_.front().span.start, key_[segments - 1].span.end};
}

// Reads one pair into `table`, which is the current table or, with in_inline set, the inline table
// being read. For `a.b.c = 1` the loop finds or makes a and then b, and c is inserted into b. What
// follows the value is left for the caller to check.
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
      // Tables made by dotted keys inside braces take the inline form but still carry dotted_flag.
      // Thus `{a.b = 1, a.c = 2}` can add to a while the braces are open, and the flag is what the
      // test below looks at first.
      TableForm form = in_inline ? TableForm::inline_table : TableForm::dotted;
      child = tree_.new_table(form, key_span(i + 1), depth, dotted_flag);
      tree_.insert(target, key_[i].text, key_[i].span, child);
    } else {
      const Node &node = storage_.nodes[child];
      if (node.kind != Kind::table)
        return fail("duplicate key `" + describe_key(i + 1) + "`", key_[i].span);
      // A dotted key may add to a table made by dotted keys but not to one that came from a
      // header, was implied by one, or was written in braces. After `[a.b]`, a line `b.c = 1`
      // under `[a]` is therefore refused.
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
  // Copied, not referenced, because a nested inline table clears and refills key_ while the value
  // is parsed.
  const KeySegment last = key_.back();
  // Checked before the value is read, so the duplicate is reported ahead of any fault in the
  // value. The result still holds at the insert below, since a nested value adds keys to its own
  // new tables.
  if (tree_.find(target, last.text) != no_index)
    return fail("duplicate key `" + describe_key(key_.size()) + "`", last.span);
  const std::uint32_t outer_depth = depth_;
  // Nesting in the value is counted from the table that will hold it. Under `[a.b]`, the key `c.d`
  // has its target at depth 3, so the arrays of `[[1]]` sit at depths 4 and 5. The old depth is
  // put back for an enclosing array or inline table.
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
  // Header names are absolute, so the walk starts at the root whatever table is current. With zero
  // segments, as for `[a]`, the root itself is the parent.
  table = 0;
  for (std::size_t i = 0; i < segments; ++i) {
    std::uint32_t child = tree_.find(table, key_[i].text);
    if (child == no_index) {
      const std::uint32_t depth = tree_.depth(table) + 1;
      if (!check_depth(depth, key_[i].span))
        return false;
      // Marked implicit so that a later header may still define it: `[a.b]` followed by `[a]` is
      // legal.
      child = tree_.new_table(TableForm::implicit, key_span(i + 1), depth);
      tree_.insert(table, key_[i].text, key_[i].span, child);
    } else {
      const Node &node = storage_.nodes[child];
      if (node.kind == Kind::array &&
          node.form == static_cast<std::uint8_t>(ArrayForm::array_of_tables)) {
        // A path through an array of tables means its newest element: after `[[a]]`, the header
        // `[a.b]` puts b into the element just opened. There is an element to find, because
        // open_array_element appends one in the same call that makes the array.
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
  // The two brackets must touch. `[ [a]]` is taken for a plain header and fails at the second
  // bracket, and `[[a] ]` fails at its end.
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
  // The last segment is held back: its parents may exist already or be implied, while the last
  // part has stricter rules that differ between the two header kinds.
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
    // The kind is tested first because `form` holds an ArrayForm in arrays and a TableForm in
    // tables, so its number means nothing until the kind is known.
    if (node.kind != Kind::table)
      return fail("duplicate key `" + name + "`", last.span);
    if (node.flags & dotted_flag)
      return fail("table `" + name + "` is already defined by dotted keys", last.span);
    if (node.form == static_cast<std::uint8_t>(TableForm::inline_table))
      return fail("inline table `" + name + "` cannot be extended", last.span);
    // Only an implicit table is left to be opened here, and just once: the form is changed to
    // header below, so a second `[a]` ends in this error.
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
    // A header may extend an array that earlier headers made, but not one written as a value: `a =
    // []` followed by `[[a]]` is a duplicate key.
    if (node.kind != Kind::array ||
        node.form != static_cast<std::uint8_t>(ArrayForm::array_of_tables))
      return fail("duplicate key `" + describe_key(key_.size()) + "`", last.span);
  }
  // The array adds no level of its own here; its element lies one below the parent, as a plain
  // table would.
  const std::uint32_t depth = tree_.depth(parent) + 1;
  if (!check_depth(depth, last.span))
    return false;
  current_table_ = tree_.new_table(TableForm::header, span, depth);
  tree_.append_element(array, current_table_);
  return true;
}

// The four string forms. A string without escapes is a view into the text;
// one with escapes (or a line-ending backslash) is decoded into the arena.
namespace {

// The number of `quote` bytes in a row at p, at most `limit`.
std::uint32_t count_quotes(const char *p, const char *end, char quote, std::uint32_t limit) {
  std::uint32_t n = 0;
  while (p + n < end && p[n] == quote && n < limit)
    ++n;
  return n;
}

// Skips the line break right after an opening triple quote.
const char *skip_first_line_break(const char *p, const char *end) {
  if (p < end && *p == '\n')
    return p + 1;
  if (end - p >= 2 && p[0] == '\r' && p[1] == '\n')
    return p + 2;
  return p;
}

// After a backslash in a multi-line basic string: when only white space
// stands before the line break, skips the break and all white space and
// line breaks after it.
bool skip_line_ending_backslash(const char *&p, const char *end) {
  // Looks at *q without a bounds test, so callers must make sure that q is before the end. A
  // carriage return counts as a break when a line feed follows it.
  auto is_break = [end](const char *q) {
    return *q == '\n' || (*q == '\r' && q + 1 < end && q[1] == '\n');
  };
  const char *q = p;
  while (q < end && (*q == ' ' || *q == '\t'))
    ++q;
  // Returning before p is assigned leaves the caller's position untouched, so the same bytes can
  // then be tried as an ordinary escape.
  if (q == end || !is_break(q))
    return false;
  // A carriage return got past is_break as part of a pair, so stepping by 2 stays within the text.
  while (q < end && (*q == ' ' || *q == '\t' || is_break(q)))
    q += *q == '\r' ? 2 : 1;
  p = q;
  return true;
}

} // namespace

// Validates the one character at p and, on success, leaves pos_ just after it. Both callers depend
// on that: skip_comment goes on from pos_, and parse_string takes its next position from it.
bool Parser::check_utf8(const char *p) {
  auto at = static_cast<std::uint32_t>(p - text_.data());
  const utf8::Decoded d = utf8::decode(text_.substr(0, end_), at);
  if (!d.valid)
    return fail_at("invalid UTF-8", at);
  pos_ = at + static_cast<std::uint32_t>(d.length);
  return true;
}

// Copies the decoded string into the arena because buffer_ is reused by the next string or float,
// while keys and nodes hold on to the view. An empty string needs no allocation.
std::string_view Parser::keep_buffer() {
  if (buffer_.empty())
    return {};
  char *copy = storage_.arena.allocate(buffer_.size());
  std::memcpy(copy, buffer_.data(), buffer_.size());
  return std::string_view(copy, buffer_.size());
}

// After a backslash at p[-1]: appends the escaped character to `buffer_`.
bool Parser::parse_escape(const char *&p) {
  const char *end = text_.data() + end_;
  // Points at the backslash, so the error spans below cover the escape from its start.
  const auto at = static_cast<std::uint32_t>(p - 1 - text_.data());
  if (p == end)
    return fail_at("invalid escape sequence", at);
  char c = *p++;
  int digits = 0;
  switch (c) {
  case 'b':
    buffer_ += '\b';
    return true;
  case 't':
    buffer_ += '\t';
    return true;
  case 'n':
    buffer_ += '\n';
    return true;
  case 'f':
    buffer_ += '\f';
    return true;
  case 'r':
    buffer_ += '\r';
    return true;
  case 'e':
    buffer_ += '\x1B';
    return true;
  case '"':
    buffer_ += '"';
    return true;
  case '\\':
    buffer_ += '\\';
    return true;
  case 'x':
    digits = 2;
    break;
  case 'u':
    digits = 4;
    break;
  case 'U':
    digits = 8;
    break;
  default:
    return fail_at("invalid escape sequence", at, 2);
  }
  // Eight hex digits are at most 0xFFFFFFFF, which fits in char32_t, so the range can be tested
  // after the loop.
  char32_t cp = 0;
  for (int i = 0; i < digits; ++i, ++p) {
    if (p == end || !ascii::is_hex_digit(*p))
      return fail_at("invalid escape sequence", at,
                     static_cast<std::uint32_t>(p - text_.data()) - at);
    cp = cp * 16 + static_cast<unsigned>(ascii::hex_value(*p));
  }
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return fail_at("escape is not a Unicode scalar value", at,
                   static_cast<std::uint32_t>(digits + 2));
  utf8::append(buffer_, cp);
  return true;
}

// Bytes that stand for themselves in every string form: printable ASCII
// other than the quotes and the backslash, and the tab.
constexpr bool is_plain(unsigned char c) {
  return (c >= 0x20 && c < 0x7F && c != '"' && c != '\'' && c != '\\') || c == '\t';
}

// Expects pos_ at the opening quote and, on success, leaves it after the closing one with the
// content in string_. Runs of plain bytes are passed over quickly; the byte that ends a run
// decides the step. The string stays a view until the first escape, after which each step must
// also append to buffer_.
bool Parser::parse_string(char quote, bool multi_line) {
  // Both kinds of quote and the backslash are excluded for all string forms, so one table serves
  // them all. The branches below sort out which of them is ordinary content in the form at hand.
  static constexpr auto plain = [] {
    std::array<bool, 256> table{};
    for (unsigned c = 0; c < 256; ++c)
      table[c] = is_plain(static_cast<unsigned char>(c));
    return table;
  }();
  const bool escapes = quote == '"';
  const std::uint32_t start = pos_;
  const char *const begin = text_.data();
  const char *const end = begin + end_;
  const char *p = begin + pos_ + (multi_line ? 3 : 1);
  if (multi_line)
    p = skip_first_line_break(p, end);
  const char *content = p;
  bool decoded = false; // while false, the string is the bytes from `content` on
  for (;;) {
    const char *run = p;
    while (p < end && plain[static_cast<unsigned char>(*p)])
      ++p;
    if (decoded)
      buffer_.append(run, p);
    if (p == end)
      return fail(multi_line ? "unterminated multi-line string" : "unterminated string",
                  Span{start, end_});
    auto c = static_cast<unsigned char>(*p);
    if (c == static_cast<unsigned char>(quote)) {
      // Up to two quotes may stand directly before the closing three, hence the limit of 5. In
      // `"""a"""""` five quotes follow the a; two are kept and the content is `a""`. A shorter run
      // of one or two is plain content.
      std::uint32_t quotes = multi_line ? count_quotes(p, end, quote, 5) : 1;
      if (quotes >= (multi_line ? 3u : 1u)) {
        std::uint32_t kept = multi_line ? quotes - 3 : 0;
        if (decoded)
          buffer_.append(kept, quote);
        // The kept quotes are the first of the run, directly after the content, so the view just
        // grows by that many bytes.
        string_ = decoded ? keep_buffer() : std::string_view(content, p + kept - content);
        pos_ = static_cast<std::uint32_t>(p - begin) + quotes;
        return true;
      }
      if (decoded)
        buffer_.append(quotes, quote);
      p += quotes;
    } else if (c == '\\' && escapes) {
      if (!decoded) {
        // Everything before the first escape has not been copied yet, so it is moved into buffer_
        // here, once.
        buffer_.assign(content, p);
        decoded = true;
      }
      ++p;
      // The line-ending form has to be tried first, since parse_escape would reject a backslash
      // followed by a space or line break.
      if (!(multi_line && skip_line_ending_backslash(p, end)) && !parse_escape(p))
        return false;
    } else if (c == '"' || c == '\'' || c == '\\') {
      if (decoded)
        buffer_ += static_cast<char>(c);
      ++p;
    } else if (c >= 0x80) {
      if (!check_utf8(p))
        return false;
      // pos_ serves here as the return value of check_utf8; its final value is set when the
      // closing quote is found.
      const char *next = begin + pos_;
      if (decoded)
        buffer_.append(p, next);
      p = next;
    } else if (c == '\n' || (c == '\r' && p + 1 < end && p[1] == '\n')) {
      // The span stops at the line break, so the message marks the one bad line and not the rest
      // of the text.
      if (!multi_line)
        return fail("unterminated string", Span{start, static_cast<std::uint32_t>(p - begin)});
      // A line break is kept as written: a carriage return and line feed stay two bytes in the
      // string.
      std::uint32_t length = c == '\n' ? 1 : 2;
      if (decoded)
        buffer_.append(p, length);
      p += length;
    } else {
      return fail_at("control characters are not allowed in strings",
                     static_cast<std::uint32_t>(p - begin));
    }
  }
}

// Values: dispatch on the first byte, booleans, strings, arrays and inline
// tables.
bool Parser::parse_value() {
  // On success value_ holds the index of the new node and pos_ stands right after the value.
  // peek() gives -1 at the end of the text, which lands in the default case as a missing value.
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
  // An empty string `""` followed by something else has just two quotes in a row, so the third one
  // is what marks the multi-line form.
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

// Matches the word alone and does not look at what follows: `truex` passes here and then fails in
// the caller, which finds x where it wants a line break or a comma.
bool Parser::parse_keyword(std::string_view word) {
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

// Raises depth_ for the array or inline table opening at `start`. The caller lowers it again after
// the closing bracket; on a failure it stays raised, as parsing ends there.
bool Parser::enter_nesting(std::uint32_t start) {
  return check_depth(++depth_, Span{start, start + 1});
}

bool Parser::parse_array() {
  const std::uint32_t start = pos_++;
  if (!enter_nesting(start))
    return false;
  // pending_elements_ works as a stack shared by nested arrays, and this array owns the part from
  // `first` on. For `[[1, 2], 3]` the inner array moves its two entries to storage_.elements and
  // drops them, then the outer one pushes the inner array and 3. So the elements of each array end
  // up side by side, as a Range needs.
  const std::size_t first = pending_elements_.size();
  for (;;) {
    if (!skip_trivia())
      return false;
    if (peek() == ']')
      break;
    if (!parse_value())
      return false;
    // Saved at once, because the next parse_value overwrites value_.
    pending_elements_.push_back(value_);
    if (!skip_trivia())
      return false;
    if (peek() == ',') {
      // Going round again after a comma allows a trailing one, as the loop tests for the closing
      // bracket first. An empty array takes the same exit.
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
  // The table is made before its contents because the keys are inserted while they are read. Its
  // span starts out empty and gets its end at the closing brace.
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
  storage_.nodes[table].span.end = pos_;
  // Set last, since the values inside the braces have overwritten value_ in the meantime.
  value_ = table;
  return true;
}

// Integers, floats and date-times. The token is cut out first (the bytes a
// number or date-time can hold), then read strictly.
namespace {

using u128 = unsigned __int128;

// Accepts more than a valid number could hold, so that `12abc` is reported as one invalid number
// and not as 12 followed by a stray word.
bool is_token_char(unsigned char c) {
  return is_bare_key_char(c) || c == '+' || c == '.' || c == ':';
}

// Reads digits of `base` with single underscores between them from
// token[i]; returns the index after them, or npos when the underscores are
// misplaced or no digit stands at i.
std::size_t scan_digits(std::string_view token, std::size_t i, unsigned base) {
  // The second test covers bases up to 10: for base 8 it accepts 0 to 7.
  auto is_base_digit = [base](unsigned char c) {
    if (base == 16)
      return ascii::is_hex_digit(c);
    return c >= '0' && c < '0' + base;
  };
  if (i >= token.size() || !is_base_digit(static_cast<unsigned char>(token[i])))
    return std::string_view::npos;
  ++i;
  while (i < token.size()) {
    auto c = static_cast<unsigned char>(token[i]);
    if (c == '_') {
      // The byte after an underscore must be a digit, which rules out `1__0` and `1_`. The first
      // test above rules out `_1`. `1_000` gives index 5.
      if (i + 1 >= token.size() || !is_base_digit(static_cast<unsigned char>(token[i + 1])))
        return std::string_view::npos;
      ++i;
    } else if (!is_base_digit(c)) {
      break;
    }
    ++i;
  }
  return i;
}

bool read_two_digits(std::string_view t, std::size_t i, unsigned &out) {
  if (i + 2 > t.size() || !ascii::is_digit(t[i]) || !ascii::is_digit(t[i + 1]))
    return false;
  out = static_cast<unsigned>((t[i] - '0') * 10 + (t[i + 1] - '0'));
  return true;
}

// The month must be 1 to 12, as it indexes the table. By the leap-year rule February has 29 days
// in 2000 but 28 in 1900.
unsigned days_in_month(unsigned year, unsigned month) {
  static constexpr unsigned char days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0))
    return 29;
  return days[month - 1];
}

// The outcome of reading one part of a date-time.
enum class Part { ok, bad_syntax, bad_date, bad_time, bad_offset };

Part read_date(std::string_view t, std::size_t &i, PackedDateTime &out) {
  unsigned century, year, month, day;
  // The whole shape is matched before i moves or anything is stored. The year is read as two
  // pairs: 19 and 79 give 19 * 100 + 79 = 1979.
  if (!read_two_digits(t, i, century) || !read_two_digits(t, i + 2, year) || i + 4 >= t.size() ||
      t[i + 4] != '-' || !read_two_digits(t, i + 5, month) || i + 7 >= t.size() ||
      t[i + 7] != '-' || !read_two_digits(t, i + 8, day))
    return Part::bad_syntax;
  i += 10;
  out.year = static_cast<std::uint16_t>(century * 100 + year);
  // The month tests must stay in front, because they keep days_in_month from being called with a
  // month outside its table.
  if (month < 1 || month > 12 || day < 1 || day > days_in_month(out.year, month))
    return Part::bad_date;
  out.month = static_cast<std::uint8_t>(month);
  out.day = static_cast<std::uint8_t>(day);
  // The bits of `parts` record what was written: 1 for a date, 2 for a time, 4 for seconds and 8
  // for an offset.
  out.parts |= 1;
  return Part::ok;
}

Part read_time(std::string_view t, std::size_t &i, PackedDateTime &out) {
  unsigned hour, minute, second = 0;
  if (!read_two_digits(t, i, hour) || i + 2 >= t.size() || t[i + 2] != ':' ||
      !read_two_digits(t, i + 3, minute))
    return Part::bad_syntax;
  i += 5;
  out.parts |= 2;
  // Seconds may be left out. Then bit 4 stays clear, which tells `07:32` from `07:32:00`, and a
  // fraction is not looked for.
  if (i < t.size() && t[i] == ':') {
    if (!read_two_digits(t, i + 1, second))
      return Part::bad_syntax;
    i += 3;
    out.parts |= 4;
    if (i < t.size() && t[i] == '.') {
      ++i;
      if (i >= t.size() || !ascii::is_digit(t[i]))
        return Part::bad_syntax;
      std::uint32_t nanos = 0;
      unsigned digits = 0;
      for (; i < t.size() && ascii::is_digit(t[i]); ++i) {
        // Digits after the ninth are read but dropped, so the fraction is cut off and not rounded.
        // Fewer are scaled up below: `.5` has one digit and becomes 500000000 nanoseconds.
        if (digits < 9) {
          nanos = nanos * 10 + static_cast<std::uint32_t>(t[i] - '0');
          ++digits;
        }
      }
      out.fraction_digits = static_cast<std::uint8_t>(digits);
      for (unsigned d = digits; d < 9; ++d)
        nanos *= 10;
      out.nanosecond = nanos;
    }
  }
  // Second 60 is let through for leap seconds. The ranges are tested after the syntax, so `25:0x`
  // counts as malformed, not as out of range.
  if (hour > 23 || minute > 59 || second > 60)
    return Part::bad_time;
  out.hour = static_cast<std::uint8_t>(hour);
  out.minute = static_cast<std::uint8_t>(minute);
  out.second = static_cast<std::uint8_t>(second);
  return Part::ok;
}

Part read_offset(std::string_view t, std::size_t &i, PackedDateTime &out) {
  // Nothing after the time means a local date-time. Bit 8 stays clear, and that is what separates
  // it from `Z`, whose offset is zero as well.
  if (i >= t.size())
    return Part::ok;
  out.parts |= 8;
  if (t[i] == 'Z' || t[i] == 'z') {
    ++i;
    return Part::ok;
  }
  unsigned hours, minutes;
  if ((t[i] != '+' && t[i] != '-') || !read_two_digits(t, i + 1, hours) || i + 3 >= t.size() ||
      t[i + 3] != ':' || !read_two_digits(t, i + 4, minutes))
    return Part::bad_syntax;
  const bool west = t[i] == '-';
  i += 6;
  if (hours > 23 || minutes > 59)
    return Part::bad_offset;
  // `-07:00` gives 7 * 60 = 420 and is stored as -420. The largest value, 23:59, is 1439 minutes
  // and fits in 16 bits.
  int total = static_cast<int>(hours * 60 + minutes);
  out.offset_minutes = static_cast<std::int16_t>(west ? -total : total);
  return Part::ok;
}

// One more than the power of ten of the first significant digit of a decimal
// float ("-0.00123e5" gives -2 + 5 = 3): positive for values of 1 or more,
// which tells an overflow from an underflow.
long leading_power(std::string_view number) {
  if (!number.empty() && number[0] == '-')
    number.remove_prefix(1);
  std::size_t e = number.find_first_of("eE");
  long exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view text = number.substr(e + 1);
    // std::from_chars accepts a leading minus but not a plus, so the plus is removed first.
    if (!text.empty() && text[0] == '+')
      text.remove_prefix(1);
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), exponent);
    if (ec == std::errc::result_out_of_range)
      exponent = text[0] == '-' ? -1000000 : 1000000;
    exponent = std::clamp(exponent, -1000000L, 1000000L);
  }
  std::string_view mantissa = number.substr(0, e);
  // Without a dot, find gives npos and the minimum puts the dot at the end of the mantissa.
  std::size_t dot = std::min(mantissa.find('.'), mantissa.size());
  std::size_t first = mantissa.find_first_not_of("0.");
  if (first == std::string_view::npos)
    return -1000000;
  // With the first significant digit before the dot, the distance counts integer digits: `123.4`
  // gives 3. Otherwise zeros after the dot count down: `0.00123` has its dot at 1 and the digit at
  // 4, giving -(4 - 1 - 1) = -2.
  if (first < dot)
    return static_cast<long>(dot - first) + exponent;
  return -static_cast<long>(first - dot - 1) + exponent;
}

bool starts_with_digits(std::string_view t, std::size_t count) {
  return t.size() >= count &&
         std::all_of(t.begin(), t.begin() + count, [](char c) { return ascii::is_digit(c); });
}

// A date begins with a four-digit year and "-", a time with a two-digit hour
// and ":". No number can begin either way (a "-" inside a number follows an
// exponent's "e"), so these prefixes settle the kind, and a broken rest of
// the token is reported as a broken date-time.
bool looks_like_date(std::string_view t) {
  return starts_with_digits(t, 4) && t.size() >= 5 && t[4] == '-';
}

bool looks_like_time(std::string_view t) {
  return starts_with_digits(t, 2) && t.size() >= 3 && t[2] == ':';
}

} // namespace

bool Parser::parse_number_or_date_time() {
  const std::uint32_t start = pos_;
  while (pos_ < end_ && is_token_char(static_cast<unsigned char>(text_[pos_])))
    ++pos_;
  // A space may stand between a date and a time.
  if (pos_ - start == 10 && peek() == ' ' && peek(1) >= 0 && ascii::is_digit(peek(1)) &&
      peek(2) >= 0 && ascii::is_digit(peek(2)) && peek(3) == ':' &&
      looks_like_date(text_.substr(start, 10))) {
    // Takes in the space and the time, so the token becomes for example `2026-08-14 09:30`. The
    // test for two digits and a colon leaves a date followed by a space and a comment as a plain
    // date.
    ++pos_;
    while (pos_ < end_ && is_token_char(static_cast<unsigned char>(text_[pos_])))
      ++pos_;
  }
  std::string_view token = text_.substr(start, pos_ - start);
  if (token.empty())
    return fail_at("expected a value", start);
  // Has to come before the number tests, which would report a date such as `1979-05-27` as an
  // invalid number.
  if (looks_like_date(token) || looks_like_time(token))
    return parse_date_time(token, start);
  std::string_view unsigned_part = token;
  if (token[0] == '+' || token[0] == '-')
    unsigned_part.remove_prefix(1);
  if (unsigned_part == "inf" || unsigned_part == "nan")
    return parse_float(token, start);
  // Tested before the search for a dot or exponent, because `0xE5` contains an E and would
  // otherwise be read as a float.
  if (unsigned_part.size() >= 2 && unsigned_part[0] == '0' &&
      (unsigned_part[1] == 'x' || unsigned_part[1] == 'o' || unsigned_part[1] == 'b'))
    return parse_integer(token, start);
  if (unsigned_part.find_first_of(".eE") != std::string_view::npos)
    return parse_float(token, start);
  return parse_integer(token, start);
}

// Splits the magnitude into two 64-bit halves and keeps the sign as flag 1. Zero does not get the
// flag, so `-0` and `0` give the same value.
bool Parser::make_integer(unsigned __int128 magnitude, bool negative, Span span) {
  Node node{};
  node.kind = Kind::integer;
  node.span = span;
  node.payload.magnitude.low = static_cast<std::uint64_t>(magnitude);
  node.payload.magnitude.high = static_cast<std::uint64_t>(magnitude >> 64);
  node.flags = negative && magnitude != 0 ? 1 : 0;
  value_ = tree_.add_node(node);
  return true;
}

bool Parser::parse_integer(std::string_view token, std::uint32_t start) {
  const Span span{start, start + static_cast<std::uint32_t>(token.size())};
  const bool signed_token = token[0] == '+' || token[0] == '-';
  const bool negative = token[0] == '-';
  std::size_t i = signed_token ? 1 : 0;
  unsigned base = 10;
  if (token.size() >= i + 2 && token[i] == '0' &&
      (token[i + 1] == 'x' || token[i + 1] == 'o' || token[i + 1] == 'b')) {
    if (signed_token)
      return fail("a sign is not allowed before a hexadecimal, octal or binary integer", span);
    base = token[i + 1] == 'x' ? 16 : token[i + 1] == 'o' ? 8 : 2;
    i += 2;
  }
  std::size_t digits_end = scan_digits(token, i, base);
  // Catches both misplaced digits, where scan_digits returns npos, and leftover bytes, where it
  // stops early as in `12abc`.
  if (digits_end != token.size())
    return fail("invalid number", span);
  // Applies to decimal numbers alone: `007` is refused, while `0` and `0x00ff` are fine.
  if (base == 10 && token[i] == '0' && digits_end > i + 1)
    return fail("leading zeros are not allowed", span);
  u128 magnitude = 0;
  const u128 limit = ~u128{0};
  for (; i < digits_end; ++i) {
    if (token[i] == '_')
      continue;
    unsigned digit = static_cast<unsigned>(ascii::hex_value(token[i]));
    // Tests for overflow before it can happen. If the limit were 255 in base 10, then 25 followed
    // by 5 would pass, as (255 - 5) / 10 is 25, but 25 followed by 6 would fail, as 249 / 10 is
    // 24.
    if (magnitude > (limit - digit) / base)
      return fail("integer number overflowed", span);
    magnitude = magnitude * base + digit;
  }
  // Positive values may use all 128 bits, while negative ones go down to -2^127.
  if (negative && magnitude > (u128{1} << 127))
    return fail("integer number overflowed", span);
  return make_integer(magnitude, negative, span);
}

bool Parser::parse_float(std::string_view token, std::uint32_t start) {
  const Span span{start, start + static_cast<std::uint32_t>(token.size())};
  Node node{};
  node.kind = Kind::floating;
  node.span = span;
  const bool negative = token[0] == '-';
  std::size_t i = token[0] == '+' || token[0] == '-' ? 1 : 0;
  std::string_view rest = token.substr(i);
  if (rest == "inf" || rest == "nan") {
    double v = rest == "inf" ? std::numeric_limits<double>::infinity()
                             : std::numeric_limits<double>::quiet_NaN();
    node.payload.number = negative ? -v : v;
    value_ = tree_.add_node(node);
    return true;
  }
  // Integer part, then a fraction and/or an exponent.
  std::size_t int_end = scan_digits(token, i, 10);
  if (int_end == std::string_view::npos)
    return fail("invalid number", span);
  if (token[i] == '0' && int_end > i + 1)
    return fail("leading zeros are not allowed", span);
  std::size_t j = int_end;
  if (j < token.size() && token[j] == '.') {
    // A digit must follow the dot, so `1.` is invalid. The same call makes one necessary after the
    // exponent's e and optional sign.
    j = scan_digits(token, j + 1, 10);
    if (j == std::string_view::npos)
      return fail("invalid number", span);
  }
  if (j < token.size() && (token[j] == 'e' || token[j] == 'E')) {
    ++j;
    if (j < token.size() && (token[j] == '+' || token[j] == '-'))
      ++j;
    // Leading zeros are not checked in the exponent, so `1e06` is accepted.
    j = scan_digits(token, j, 10);
    if (j == std::string_view::npos)
      return fail("invalid number", span);
  }
  if (j != token.size())
    return fail("invalid number", span);
  buffer_.clear();
  // std::from_chars takes neither a leading plus nor underscores. A minus is copied by starting at
  // 0; otherwise copying starts at i, which is after a plus if there is one.
  for (std::size_t k = negative ? 0 : i; k < token.size(); ++k) {
    if (token[k] != '_')
      buffer_ += token[k];
  }
  double value = 0;
  auto result = std::from_chars(buffer_.data(), buffer_.data() + buffer_.size(), value);
  // This code stands for too large and too small alike, so leading_power tells them apart: `1e400`
  // gives 401 and fails, `1e-400` gives -399 and becomes a zero that keeps its sign.
  if (result.ec == std::errc::result_out_of_range) {
    // Too large overflows; too small is read as zero.
    if (leading_power(buffer_) > 0)
      return fail("floating-point number overflowed", span);
    value = negative ? -0.0 : 0.0;
  } else if (result.ec != std::errc() || result.ptr != buffer_.data() + buffer_.size()) {
    return fail("invalid number", span);
  }
  node.payload.number = value;
  value_ = tree_.add_node(node);
  return true;
}

bool Parser::parse_date_time(std::string_view token, std::uint32_t start) {
  const Span span{start, start + static_cast<std::uint32_t>(token.size())};
  Node node{};
  node.kind = Kind::date_time;
  node.span = span;
  PackedDateTime &value = node.payload.date_time;
  // Parts that are not written stay zero, and the readers set further bits in `parts` on top of
  // this.
  value = PackedDateTime{};
  std::size_t i = 0;
  Part part = Part::ok;
  if (looks_like_date(token)) {
    part = read_date(token, i, value);
    // A token that ends right after the date is a local date. Otherwise a separator and a time
    // must follow, and an offset is looked for after the time.
    if (part == Part::ok && i < token.size()) {
      if (token[i] != 'T' && token[i] != 't' && token[i] != ' ')
        part = Part::bad_syntax;
      else if (++i, (part = read_time(token, i, value)) == Part::ok)
        part = read_offset(token, i, value);
    }
  } else {
    // No offset is read after a time without a date, so `07:32:00Z` stops at the Z and fails the
    // test for leftover bytes below.
    part = read_time(token, i, value);
  }
  if (part == Part::ok && i != token.size())
    part = Part::bad_syntax;
  switch (part) {
  case Part::ok:
    break;
  case Part::bad_syntax:
    return fail("invalid date-time", span);
  case Part::bad_date:
    return fail("invalid date: no such day", span);
  case Part::bad_time:
    return fail("invalid time: hour, minute or second out of range", span);
  case Part::bad_offset:
    return fail("invalid time offset", span);
  }
  value_ = tree_.add_node(node);
  return true;
}

} // namespace toml::detail
