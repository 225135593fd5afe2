// Script data and its escaped ("<!--") and double-escaped ("<!--<script>")
// forms, which decide where a script really ends.
#include "lib/ascii/ascii.h"
#include "lib/html/detail/machine.h"

namespace html::detail {

using namespace std::string_view_literals;

// The '<' is not in the text yet, so each branch must account for it. On '/' it is held back,
// because "</" may open the real end tag; the other branches emit it themselves.
void Machine::script_less_than(int c) {
  if (c == '/') {
    temp_.clear();
    state_ = State::script_end_tag_open;
  } else if (c == '!') {
    state_ = State::script_escape_start;
    emit_text("<!");
  } else {
    emit_byte('<');
    reconsume();
    state_ = State::script_data;
  }
}

// Only a full "<!--" reaches the escaped states. In "<!-x" the '-' is emitted, then x is read
// again as plain script data.
void Machine::script_escape_start(int c) {
  if (c == '-') {
    state_ = State::script_escape_start_dash;
    emit_byte('-');
    return;
  }
  reconsume();
  state_ = State::script_data;
}

void Machine::script_escape_start_dash(int c) {
  if (c == '-') {
    // Going straight to the dash-dash state lets the opening dashes count as closing ones, so
    // "<!-->" is already back in script_data at its '>'.
    state_ = State::script_escaped_dash_dash;
    emit_byte('-');
    return;
  }
  reconsume();
  state_ = State::script_data;
}

void Machine::script_escaped(int c) {
  if (c == '-') {
    state_ = State::script_escaped_dash;
    return emit_byte('-');
  }
  script_escaped_other(c);
}

void Machine::script_escaped_dash(int c) {
  if (c == '-') {
    state_ = State::script_escaped_dash_dash;
    return emit_byte('-');
  }
  script_escaped_other(c);
}

void Machine::script_escaped_dash_dash(int c) {
  // Staying here on further dashes makes "--->" close the escape just as "-->" does.
  if (c == '-') {
    return emit_byte('-');
  }
  if (c == '>') {
    state_ = State::script_data;
    return emit_byte('>');
  }
  script_escaped_other(c);
}

// What the three escaped states share for every byte but '-' and '>'.
void Machine::script_escaped_other(int c) {
  switch (c) {
  case '<':
    // The '<' is withheld until the next byte shows whether an end tag may follow. The
    // double-escaped counterpart emits it at once.
    state_ = State::script_escaped_less_than;
    return;
  case end_of_input:
    return finish();
  default:
    // The dash states call this too, so the state is set each time: after "-x" the dash no longer
    // counts towards "-->".
    state_ = State::script_escaped;
    append_byte(text_, c);
  }
}

void Machine::script_escaped_less_than(int c) {
  if (c == '/') {
    temp_.clear();
    state_ = State::script_escaped_end_tag_open;
    return;
  }
  if (ascii::is_letter(c)) {
    // The letter is read again as the first of the word, which must start from an empty temp_ to
    // compare equal to "script".
    temp_.clear();
    state_ = State::script_double_escape_start;
  } else {
    state_ = State::script_escaped;
  }
  emit_byte('<');
  reconsume();
}

void Machine::script_double_escaped(int c) {
  if (c == '-') {
    state_ = State::script_double_escaped_dash;
    return emit_byte('-');
  }
  script_double_escaped_other(c);
}

void Machine::script_double_escaped_dash(int c) {
  if (c == '-') {
    state_ = State::script_double_escaped_dash_dash;
    return emit_byte('-');
  }
  script_double_escaped_other(c);
}

void Machine::script_double_escaped_dash_dash(int c) {
  if (c == '-') {
    return emit_byte('-');
  }
  if (c == '>') {
    // "-->" leaves both levels of escaping at once, not just the inner one.
    state_ = State::script_data;
    return emit_byte('>');
  }
  script_double_escaped_other(c);
}

// What the three double-escaped states share for every byte but '-' and '>'.
void Machine::script_double_escaped_other(int c) {
  switch (c) {
  case '<':
    state_ = State::script_double_escaped_less_than;
    return emit_byte('<');
  case end_of_input:
    return finish();
  default:
    state_ = State::script_double_escaped;
    append_byte(text_, c);
  }
}

void Machine::script_double_escaped_less_than(int c) {
  if (c == '/') {
    temp_.clear();
    state_ = State::script_double_escape_end;
    return emit_byte('/');
  }
  reconsume();
  state_ = State::script_double_escaped;
}

// The word after "<" or "</" inside an escaped script: "script" toggles
// between escaped and double-escaped, any other word changes nothing.
void Machine::double_escape_boundary(int c, State if_script, State otherwise) {
  // The word counts only when a delimiter ends it: "<SCRIPT>" gathers "script" in temp_ and takes
  // if_script at '>', while "<scripts>" takes otherwise. The text keeps the original case; only
  // temp_ is lowered.
  if (is_whitespace(c) || c == '/' || c == '>') {
    state_ = temp_ == "script" ? if_script : otherwise;
    emit_byte(c);
  } else if (ascii::is_letter(c)) {
    temp_ += to_lower(c);
    emit_byte(c);
  } else {
    // A byte such as the '1' in "<script1>" ends the word without a toggle and is left for the
    // next state to emit.
    reconsume();
    state_ = otherwise;
  }
}

} // namespace html::detail
