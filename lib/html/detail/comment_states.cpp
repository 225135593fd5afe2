// "<!" declarations and the comment states.
#include "lib/html/detail/machine.h"

namespace html::detail {

using namespace std::string_view_literals;

// Each opener is tested by lookahead. consume_if moves the position only on a full match, so after
// three failures the bytes behind "<!" are still there for the bogus comment.
void Machine::markup_declaration_open() {
  comment_.clear();
  if (consume_if("--", false)) {
    state_ = State::comment_start;
  } else if (consume_if("doctype", true)) {
    doctype_ = Doctype{};
    state_ = State::doctype;
  } else if (consume_if("[CDATA[", false)) {
    // Outside foreign content a CDATA section is only a bogus comment.
    comment_ = "[CDATA[";
    state_ = State::bogus_comment;
  } else {
    state_ = State::bogus_comment;
  }
}

void Machine::bogus_comment(int c) {
  if (c == '>') {
    emit_comment();
  } else if (c == end_of_input) {
    comment_end_of_input();
  } else {
    append_byte(comment_, c);
    // The run also stops before NUL, so that each NUL arrives as c and goes through append_byte.
    comment_ += take_run(">\0"sv);
  }
}

void Machine::comment_start(int c) {
  if (c == '-') {
    state_ = State::comment_start_dash;
  } else if (c == '>') {
    emit_comment(); // "<!-->"
  } else {
    back_to_comment("");
  }
}

void Machine::comment_start_dash(int c) {
  switch (c) {
  case '-':
    state_ = State::comment_end;
    return;
  case '>':
    return emit_comment(); // "<!--->"
  case end_of_input:
    return comment_end_of_input();
  default:
    back_to_comment("-");
  }
}

void Machine::comment(int c) {
  switch (c) {
  case '<':
    comment_ += '<';
    state_ = State::comment_less_than;
    return;
  case '-':
    state_ = State::comment_end_dash;
    return;
  case end_of_input:
    return comment_end_of_input();
  default:
    append_byte(comment_, c);
    comment_ += take_run("<-\0"sv);
  }
}

// "<!--" inside a comment is noted but does not nest: the first "-->" still
// ends the comment.
void Machine::comment_less_than(int c) {
  if (c == '!') {
    comment_ += '!';
    state_ = State::comment_less_than_bang;
  } else if (c == '<') {
    comment_ += '<';
  } else {
    back_to_comment("");
  }
}

void Machine::comment_less_than_bang(int c) {
  if (c == '-') {
    state_ = State::comment_less_than_bang_dash;
  } else {
    back_to_comment("");
  }
}

void Machine::comment_less_than_bang_dash(int c) {
  if (c == '-') {
    state_ = State::comment_less_than_bang_dash_dash;
    return;
  }
  // The dash already read is not in comment_ yet; comment_end_dash adds it if the comment goes on,
  // so "<!-x" keeps its dash.
  reconsume();
  state_ = State::comment_end_dash;
}

void Machine::comment_less_than_bang_dash_dash(int) {
  reconsume();
  state_ = State::comment_end;
}

void Machine::comment_end_dash(int c) {
  if (c == '-') {
    state_ = State::comment_end;
  } else if (c == end_of_input) {
    comment_end_of_input();
  } else {
    back_to_comment("-");
  }
}

// Two dashes are pending here and not yet in comment_. A third dash stores one and leaves two
// pending, so "<!--a--->" gives the comment "a-".
void Machine::comment_end(int c) {
  switch (c) {
  case '>':
    return emit_comment();
  case '!':
    state_ = State::comment_end_bang;
    return;
  case '-':
    comment_ += '-';
    return;
  case end_of_input:
    return comment_end_of_input();
  default:
    back_to_comment("--");
  }
}

void Machine::comment_end_bang(int c) {
  switch (c) {
  case '-':
    comment_ += "--!";
    state_ = State::comment_end_dash;
    return;
  case '>':
    return emit_comment(); // "--!>" also ends a comment
  case end_of_input:
    return comment_end_of_input();
  default:
    back_to_comment("--!");
  }
}

// Pending text goes out before the comment, so that the sink gets tokens in input order. The clear
// puts the moved-from string into a known state for later appends.
void Machine::emit_comment() {
  flush_text();
  state_ = State::data;
  sink_.token(Token{Comment{std::move(comment_)}});
  comment_.clear();
}

// An unclosed comment is still emitted with what was read; finish() comes after it, since it ends
// the run.
void Machine::comment_end_of_input() {
  emit_comment();
  finish();
}

// The dashes or "--!" that looked like an ending were text after all.
void Machine::back_to_comment(std::string_view appended) {
  // Adds the held-back characters before c is read again, so that they keep their place in front
  // of it.
  comment_ += appended;
  reconsume();
  state_ = State::comment;
}

} // namespace html::detail
