// Tag open, tag name and attribute states.
#include "lib/ascii/ascii.h"
#include "lib/html/detail/machine.h"

namespace html::detail {

using namespace std::string_view_literals;

// Entered with the '<' consumed but not emitted, so only the last branch, where no markup follows,
// puts it into the text.
void Machine::tag_open(int c) {
  if (c == '!') {
    return markup_declaration_open();
  }
  if (c == '/') {
    state_ = State::end_tag_open;
  } else if (ascii::is_letter(c)) {
    // The tag is reset before the letter is read again, so tag_name collects and lowers the whole
    // name, first letter included.
    start_tag_token(false);
    reconsume();
    state_ = State::tag_name;
  } else if (c == '?') {
    comment_.clear();
    // Reading the '?' again makes it part of the comment's text.
    reconsume();
    state_ = State::bogus_comment;
  } else {
    // A lone '<' is text ("a < b", "<3").
    emit_byte('<');
    reconsume();
    state_ = State::data;
  }
}

void Machine::end_tag_open(int c) {
  if (ascii::is_letter(c)) {
    start_tag_token(true);
    reconsume();
    state_ = State::tag_name;
  } else if (c == '>') {
    state_ = State::data; // "</>" vanishes
  } else if (c == end_of_input) {
    // Both bytes were held back until now and have to join the text before finish() ends the run.
    emit_text("</");
    finish();
  } else {
    comment_.clear();
    reconsume();
    state_ = State::bogus_comment;
  }
}

// A tag cut off by the end of the input is dropped, as HTML does.
void Machine::tag_name(int c) {
  if (is_whitespace(c)) {
    state_ = State::before_attribute_name;
  } else if (c == '/') {
    state_ = State::self_closing_start_tag;
  } else if (c == '>') {
    // No state is set here because emit_tag picks the next one from the tag's name; an assignment
    // after it would undo, say, the switch to script_data.
    emit_tag();
  } else if (c == end_of_input) {
    finish();
  } else {
    append_byte(tag_.name, to_lower(c));
  }
}

void Machine::before_attribute_name(int c) {
  if (is_whitespace(c)) {
    return;
  }
  if (c == '/' || c == '>' || c == end_of_input) {
    // No attribute has been started, so "<a >" gains no empty one; after_attribute_name deals with
    // these three.
    reconsume();
    state_ = State::after_attribute_name;
    return;
  }
  // This also files the previous attribute through finish_attribute, which is why the value states
  // never do so themselves.
  start_attribute();
  if (c == '=') {
    // A leading '=' belongs to the name, so "<a =b>" has an attribute called "=b". It is added
    // here because attribute_name would take it as the end of the name.
    attribute_.name += '='; // the name was just cleared
  } else {
    reconsume();
  }
  state_ = State::attribute_name;
}

void Machine::attribute_name(int c) {
  if (is_whitespace(c) || c == '/' || c == '>' || c == end_of_input) {
    reconsume();
    // The attribute stays open, since a value may still follow the whitespace, as in "a = b".
    state_ = State::after_attribute_name;
  } else if (c == '=') {
    state_ = State::before_attribute_value;
  } else {
    append_byte(attribute_.name, to_lower(c));
  }
}

void Machine::after_attribute_name(int c) {
  if (is_whitespace(c)) {
    return;
  }
  switch (c) {
  case '/':
    state_ = State::self_closing_start_tag;
    return;
  case '=':
    state_ = State::before_attribute_value;
    return;
  case '>':
    return emit_tag();
  case end_of_input:
    return finish();
  default:
    // No '=' came, so the open attribute is filed with an empty value: in "<input disabled
    // checked>" the c of "checked" files "disabled".
    start_attribute();
    reconsume();
    state_ = State::attribute_name;
  }
}

void Machine::before_attribute_value(int c) {
  if (is_whitespace(c)) {
    return;
  }
  switch (c) {
  case '"':
    state_ = State::attribute_value_double_quoted;
    return;
  case '\'':
    state_ = State::attribute_value_single_quoted;
    return;
  case '>':
    return emit_tag(); // "<a b=>": b has an empty value
  default:
    // The end of input comes this way too and is handled by the unquoted state.
    reconsume();
    state_ = State::attribute_value_unquoted;
  }
}

void Machine::attribute_value_quoted(int c, char quote) {
  if (c == quote) {
    state_ = State::after_attribute_value_quoted;
    return;
  }
  switch (c) {
  case '&':
    // Both quoted states share this method, so state_ tells the reference which of them to return
    // to.
    return character_reference(state_);
  case end_of_input:
    return finish();
  default:
    append_byte(attribute_.value, c);
    // The run stops at NUL as well, so that each NUL passes through append_byte and becomes
    // U+FFFD. The sv suffix keeps the embedded NUL in the stop set; a plain literal would be cut
    // short there.
    attribute_.value += take_run(quote == '"' ? "\"&\0"sv : "'&\0"sv);
  }
}

void Machine::attribute_value_unquoted(int c) {
  // Whitespace or '>' ends the value but '/' does not: "<a href=/x/>" yields the value "/x/" and a
  // tag that is not self-closing.
  if (is_whitespace(c)) {
    state_ = State::before_attribute_name;
    return;
  }
  switch (c) {
  case '&':
    return character_reference(State::attribute_value_unquoted);
  case '>':
    return emit_tag();
  case end_of_input:
    return finish();
  default:
    append_byte(attribute_.value, c);
  }
}

void Machine::after_attribute_value_quoted(int c) {
  if (is_whitespace(c)) {
    state_ = State::before_attribute_name;
    return;
  }
  switch (c) {
  case '/':
    state_ = State::self_closing_start_tag;
    return;
  case '>':
    return emit_tag();
  case end_of_input:
    return finish();
  default:
    // "<a b='1'c='2'>": the next attribute starts right away.
    reconsume();
    state_ = State::before_attribute_name;
  }
}

void Machine::self_closing_start_tag(int c) {
  switch (c) {
  case '>':
    // The flag has to be set first, because emit_tag reads it to choose the next state and then
    // moves tag_ to the sink.
    tag_.self_closing = true;
    return emit_tag();
  case end_of_input:
    return finish();
  default:
    // "<a/b>": the slash is ignored and b is an attribute.
    reconsume();
    state_ = State::before_attribute_name;
  }
}

} // namespace html::detail
