// The tokenizer's state machine. Each state of the WHATWG tokenizer has a
// member function that takes the next input byte (or end_of_input) and may
// switch state, push a byte back, or emit. Tokens are built in place and
// handed to the sink when complete; text is gathered into one run.
//
// The machine works on UTF-8 bytes: every byte that the rules single out is
// ASCII, so the bytes of other characters take the "anything else" branch one
// by one and come out unchanged.
#pragma once

#include "lib/ascii/ascii.h"
#include "lib/html/detail/state.h"
#include "lib/html/tokenizer.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace html::detail {

inline constexpr int end_of_input = -1;

class Machine {
public:
  /// `input` must already be preprocessed (LF line ends, valid UTF-8).
  Machine(std::string_view input, TokenSink &sink) : in_(input), sink_(sink) {}

  /// Runs to the end of the input.
  void run();

private:
  // Input.
  int next();
  void reconsume() { --pos_; }
  std::string_view rest() const;
  /// Consumes `word` (lowercase) when the input continues with it.
  bool consume_if(std::string_view word, bool ignore_case);
  /// Consumes and returns the bytes up to the next one in `stops` (a fast
  /// path for runs of ordinary text).
  std::string_view take_run(std::string_view stops);

  void step(int c);

  // Text states.
  void data(int c);
  void text_only(int c, State less_than, bool references);
  void text_less_than(int c, State text, State end_tag_open);
  void text_end_tag_open(int c, State text, State end_tag_name);
  void text_end_tag_name(int c, State text);

  // Script data states.
  void script_less_than(int c);
  void script_escape_start(int c);
  void script_escape_start_dash(int c);
  void script_escaped(int c);
  void script_escaped_dash(int c);
  void script_escaped_dash_dash(int c);
  void script_escaped_less_than(int c);
  void script_double_escaped(int c);
  void script_double_escaped_dash(int c);
  void script_double_escaped_dash_dash(int c);
  void script_double_escaped_less_than(int c);
  void double_escape_boundary(int c, State if_script, State otherwise);
  void script_escaped_other(int c);
  void script_double_escaped_other(int c);

  // Tag states.
  void tag_open(int c);
  void end_tag_open(int c);
  void tag_name(int c);
  void before_attribute_name(int c);
  void attribute_name(int c);
  void after_attribute_name(int c);
  void before_attribute_value(int c);
  void attribute_value_quoted(int c, char quote);
  void attribute_value_unquoted(int c);
  void after_attribute_value_quoted(int c);
  void self_closing_start_tag(int c);

  // Tags under construction.
  void start_tag_token(bool end);
  void start_attribute();
  void finish_attribute();
  bool has_attribute(const std::string &name);
  void emit_tag();
  bool appropriate_end_tag() const;

  // Comment states.
  void markup_declaration_open();
  void bogus_comment(int c);
  void comment_start(int c);
  void comment_start_dash(int c);
  void comment(int c);
  void comment_less_than(int c);
  void comment_less_than_bang(int c);
  void comment_less_than_bang_dash(int c);
  void comment_less_than_bang_dash_dash(int c);
  void comment_end_dash(int c);
  void comment_end(int c);
  void comment_end_bang(int c);
  void emit_comment();
  void comment_end_of_input();
  void back_to_comment(std::string_view appended);

  // DOCTYPE states.
  void doctype(int c);
  void before_doctype_name(int c);
  void doctype_name(int c);
  void after_doctype_name(int c);
  void after_doctype_keyword(int c, State before_identifier, std::optional<std::string> &id,
                             State double_quoted, State single_quoted);
  void before_doctype_identifier(int c, std::optional<std::string> &id, State double_quoted,
                                 State single_quoted);
  void doctype_identifier(int c, char quote, std::optional<std::string> &id, State after);
  void after_doctype_public_identifier(int c);
  void between_doctype_identifiers(int c);
  void after_doctype_system_identifier(int c);
  void bogus_doctype(int c);
  void emit_doctype(bool force_quirks);
  void doctype_end_of_input();

  // Character references.
  void character_reference(State return_to);
  bool named_character_reference();
  void numeric_character_reference();
  bool in_attribute_value() const;
  void append_reference_text(std::string_view text);

  // Output.
  void emit_text(std::string_view text) { text_ += text; }
  void emit_byte(int c) { text_ += static_cast<char>(c); }
  void flush_text();
  void finish();

  std::string_view in_;
  std::size_t pos_ = 0;
  TokenSink &sink_;
  State state_ = State::data;
  State return_state_ = State::data;
  bool done_ = false;

  std::string text_; // pending character run
  std::string temp_; // the WHATWG "temporary buffer"
  std::string last_start_tag_;

  // The tag under construction.
  bool tag_is_end_ = false;
  StartTag tag_;
  Attribute attribute_;
  bool has_attribute_ = false;
  std::set<std::string> attribute_names_; // only for tags with many attributes

  std::string comment_;
  Doctype doctype_;
};

/// The UTF-8 text of U+FFFD, which stands in for NUL in most states.
inline constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

inline bool is_whitespace(int c) {
  return c == '\t' || c == '\n' || c == '\f' || c == ' ';
}
/// The byte `c` (an input byte, never the end of input) with an ASCII
/// letter lowered, as tag and attribute names are kept.
inline char to_lower(int c) {
  return static_cast<char>(ascii::to_lower(c));
}

/// Appends a byte to a name, value or comment, where NUL stands for U+FFFD.
inline void append_byte(std::string &to, int c) {
  if (c == 0) {
    to += replacement_character;
  } else {
    to += static_cast<char>(c);
  }
}

} // namespace html::detail
