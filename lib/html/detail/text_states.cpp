// Data, RCDATA, RAWTEXT and PLAINTEXT, and the end-tag detection shared by
// RCDATA, RAWTEXT and the script data states.
#include "lib/ascii/ascii.h"
#include "lib/html/detail/machine.h"

namespace html::detail {

using namespace std::string_view_literals;

void Machine::data(int c) {
  switch (c) {
  case '&':
    return character_reference(State::data);
  case '<':
    state_ = State::tag_open;
    return;
  case end_of_input:
    return finish();
  default:
    // NUL passes through here; the tree builder, not the tokenizer, drops it.
    emit_byte(c);
    emit_text(take_run("&<"sv));
  }
}

// RCDATA, RAWTEXT, script data and PLAINTEXT: text up to a '<' (none for
// PLAINTEXT, whose `less_than` is itself), with references only in RCDATA.
void Machine::text_only(int c, State less_than, bool references) {
  if (c == '<' && less_than != State::plaintext) {
    state_ = less_than;
  } else if (c == '&' && references) {
    character_reference(state_);
  } else if (c == end_of_input) {
    finish();
  } else {
    append_byte(text_, c);
    emit_text(take_run(references ? "&<\0"sv : less_than != State::plaintext ? "<\0"sv : "\0"sv));
  }
}

void Machine::text_less_than(int c, State text, State end_tag_open) {
  if (c == '/') {
    temp_.clear();
    state_ = end_tag_open;
    return;
  }
  emit_byte('<');
  reconsume();
  state_ = text;
}

void Machine::text_end_tag_open(int c, State text, State end_tag_name) {
  if (ascii::is_letter(c)) {
    start_tag_token(true);
    reconsume();
    state_ = end_tag_name;
    return;
  }
  emit_text("</");
  reconsume();
  state_ = text;
}

// Only the end tag of the element that opened the text ends it; anything else
// turns back into the text it was read from.
void Machine::text_end_tag_name(int c, State text) {
  if (is_whitespace(c) && appropriate_end_tag()) {
    state_ = State::before_attribute_name;
  } else if (c == '/' && appropriate_end_tag()) {
    state_ = State::self_closing_start_tag;
  } else if (c == '>' && appropriate_end_tag()) {
    emit_tag();
  } else if (ascii::is_letter(c)) {
    tag_.name += to_lower(c);
    temp_ += static_cast<char>(c);
  } else {
    emit_text("</");
    emit_text(temp_);
    reconsume();
    state_ = text;
  }
}

} // namespace html::detail
