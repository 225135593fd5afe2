#include "lib/html/detail/machine.h"

#include <algorithm>
#include <utility>

namespace html::detail {

void Machine::run() {
  while (!done_) {
    step(next());
  }
}

int Machine::next() {
  // Past the end the position still advances, so that reconsume() after
  // end_of_input sees end_of_input again.
  if (pos_ < in_.size()) {
    return static_cast<unsigned char>(in_[pos_++]);
  }
  ++pos_;
  return end_of_input;
}

std::string_view Machine::rest() const {
  return pos_ < in_.size() ? in_.substr(pos_) : std::string_view();
}

bool Machine::consume_if(std::string_view word, bool ignore_case) {
  std::string_view r = rest();
  if (r.size() < word.size()) {
    return false;
  }
  for (std::size_t i = 0; i < word.size(); ++i) {
    char c = ignore_case ? to_lower(static_cast<unsigned char>(r[i])) : r[i];
    if (c != word[i]) {
      return false;
    }
  }
  pos_ += word.size();
  return true;
}

std::string_view Machine::take_run(std::string_view stops) {
  std::string_view r = rest();
  std::size_t n = std::min(r.find_first_of(stops), r.size());
  pos_ += n;
  return r.substr(0, n);
}

void Machine::flush_text() {
  if (text_.empty()) {
    return;
  }
  sink_.token(Token{Characters{std::move(text_)}});
  text_.clear();
}

void Machine::finish() {
  flush_text();
  done_ = true;
}

void Machine::step(int c) {
  switch (state_) {
  case State::data:
    return data(c);
  case State::rcdata:
    return text_only(c, State::rcdata_less_than, true);
  case State::rawtext:
    return text_only(c, State::rawtext_less_than, false);
  case State::script_data:
    return text_only(c, State::script_less_than, false);
  case State::plaintext:
    return text_only(c, State::plaintext, false);
  case State::tag_open:
    return tag_open(c);
  case State::end_tag_open:
    return end_tag_open(c);
  case State::tag_name:
    return tag_name(c);
  case State::rcdata_less_than:
    return text_less_than(c, State::rcdata, State::rcdata_end_tag_open);
  case State::rcdata_end_tag_open:
    return text_end_tag_open(c, State::rcdata, State::rcdata_end_tag_name);
  case State::rcdata_end_tag_name:
    return text_end_tag_name(c, State::rcdata);
  case State::rawtext_less_than:
    return text_less_than(c, State::rawtext, State::rawtext_end_tag_open);
  case State::rawtext_end_tag_open:
    return text_end_tag_open(c, State::rawtext, State::rawtext_end_tag_name);
  case State::rawtext_end_tag_name:
    return text_end_tag_name(c, State::rawtext);
  case State::script_less_than:
    return script_less_than(c);
  case State::script_end_tag_open:
    return text_end_tag_open(c, State::script_data, State::script_end_tag_name);
  case State::script_end_tag_name:
    return text_end_tag_name(c, State::script_data);
  case State::script_escape_start:
    return script_escape_start(c);
  case State::script_escape_start_dash:
    return script_escape_start_dash(c);
  case State::script_escaped:
    return script_escaped(c);
  case State::script_escaped_dash:
    return script_escaped_dash(c);
  case State::script_escaped_dash_dash:
    return script_escaped_dash_dash(c);
  case State::script_escaped_less_than:
    return script_escaped_less_than(c);
  case State::script_escaped_end_tag_open:
    return text_end_tag_open(c, State::script_escaped, State::script_escaped_end_tag_name);
  case State::script_escaped_end_tag_name:
    return text_end_tag_name(c, State::script_escaped);
  case State::script_double_escape_start:
    return double_escape_boundary(c, State::script_double_escaped, State::script_escaped);
  case State::script_double_escaped:
    return script_double_escaped(c);
  case State::script_double_escaped_dash:
    return script_double_escaped_dash(c);
  case State::script_double_escaped_dash_dash:
    return script_double_escaped_dash_dash(c);
  case State::script_double_escaped_less_than:
    return script_double_escaped_less_than(c);
  case State::script_double_escape_end:
    return double_escape_boundary(c, State::script_escaped, State::script_double_escaped);
  case State::before_attribute_name:
    return before_attribute_name(c);
  case State::attribute_name:
    return attribute_name(c);
  case State::after_attribute_name:
    return after_attribute_name(c);
  case State::before_attribute_value:
    return before_attribute_value(c);
  case State::attribute_value_double_quoted:
    return attribute_value_quoted(c, '"');
  case State::attribute_value_single_quoted:
    return attribute_value_quoted(c, '\'');
  case State::attribute_value_unquoted:
    return attribute_value_unquoted(c);
  case State::after_attribute_value_quoted:
    return after_attribute_value_quoted(c);
  case State::self_closing_start_tag:
    return self_closing_start_tag(c);
  case State::bogus_comment:
    return bogus_comment(c);
  case State::comment_start:
    return comment_start(c);
  case State::comment_start_dash:
    return comment_start_dash(c);
  case State::comment:
    return comment(c);
  case State::comment_less_than:
    return comment_less_than(c);
  case State::comment_less_than_bang:
    return comment_less_than_bang(c);
  case State::comment_less_than_bang_dash:
    return comment_less_than_bang_dash(c);
  case State::comment_less_than_bang_dash_dash:
    return comment_less_than_bang_dash_dash(c);
  case State::comment_end_dash:
    return comment_end_dash(c);
  case State::comment_end:
    return comment_end(c);
  case State::comment_end_bang:
    return comment_end_bang(c);
  case State::doctype:
    return doctype(c);
  case State::before_doctype_name:
    return before_doctype_name(c);
  case State::doctype_name:
    return doctype_name(c);
  case State::after_doctype_name:
    return after_doctype_name(c);
  case State::after_doctype_public_keyword:
    return after_doctype_keyword(c, State::before_doctype_public_identifier,
                                 doctype_.public_identifier,
                                 State::doctype_public_identifier_double_quoted,
                                 State::doctype_public_identifier_single_quoted);
  case State::before_doctype_public_identifier:
    return before_doctype_identifier(c, doctype_.public_identifier,
                                     State::doctype_public_identifier_double_quoted,
                                     State::doctype_public_identifier_single_quoted);
  case State::doctype_public_identifier_double_quoted:
    return doctype_identifier(c, '"', doctype_.public_identifier,
                              State::after_doctype_public_identifier);
  case State::doctype_public_identifier_single_quoted:
    return doctype_identifier(c, '\'', doctype_.public_identifier,
                              State::after_doctype_public_identifier);
  case State::after_doctype_public_identifier:
    return after_doctype_public_identifier(c);
  case State::between_doctype_identifiers:
    return between_doctype_identifiers(c);
  case State::after_doctype_system_keyword:
    return after_doctype_keyword(c, State::before_doctype_system_identifier,
                                 doctype_.system_identifier,
                                 State::doctype_system_identifier_double_quoted,
                                 State::doctype_system_identifier_single_quoted);
  case State::before_doctype_system_identifier:
    return before_doctype_identifier(c, doctype_.system_identifier,
                                     State::doctype_system_identifier_double_quoted,
                                     State::doctype_system_identifier_single_quoted);
  case State::doctype_system_identifier_double_quoted:
    return doctype_identifier(c, '"', doctype_.system_identifier,
                              State::after_doctype_system_identifier);
  case State::doctype_system_identifier_single_quoted:
    return doctype_identifier(c, '\'', doctype_.system_identifier,
                              State::after_doctype_system_identifier);
  case State::after_doctype_system_identifier:
    return after_doctype_system_identifier(c);
  case State::bogus_doctype:
    return bogus_doctype(c);
  }
}

} // namespace html::detail
