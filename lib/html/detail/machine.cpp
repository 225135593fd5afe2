/*
 * Turns HTML text into tokens with a state machine: run() reads a byte, step() hands it to the
 * method for the current state, and that method stores it, changes state or sends a token to the
 * sink. A method that finds a byte meant for another state calls reconsume(), so the next step
 * reads it again; take_run() and consume_if() move over several bytes at once. Text gathers in
 * text_, and the tag, comment and DOCTYPE emitters flush it first, which keeps tokens in input
 * order. The end of the input leads to finish(), which flushes the last text and stops the loop.
 */
#include "lib/html/detail/machine.h"

#include "lib/ascii/ascii.h"
#include "lib/entities/entities.h"
#include "lib/html/detail/numeric_reference.h"
#include "lib/utf8/utf8.h"

#include <algorithm>
#include <utility>

namespace html::detail {

using namespace std::string_view_literals;

// Only finish() ends this loop. A new state must therefore lead end_of_input to finish(), at once
// or by reconsuming it in a state that does, or the loop would run forever.
void Machine::run() {
  while (!done_) {
    step(next());
  }
}

int Machine::next() {
  // Past the end the position still advances, so that reconsume() after
  // end_of_input sees end_of_input again.
  if (pos_ < in_.size()) {
    // The cast keeps bytes from 0x80 up in the range 128 to 255; where char is signed they would
    // otherwise turn negative.
    return static_cast<unsigned char>(in_[pos_++]);
  }
  ++pos_;
  return end_of_input;
}

// The position can lie beyond the size once next() has returned end_of_input, and substr() throws
// for such a start, hence the test.
std::string_view Machine::rest() const {
  return pos_ < in_.size() ? in_.substr(pos_) : std::string_view();
}

// Moves the position only when the whole word matches, so callers can try one word after another.
// With ignore_case only the input is lowered, so the word itself must be given in lower case:
// "DocType" matches "doctype".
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

// Takes everything up to the first stop byte, which stays unread for the next step. With "ab<c"
// ahead and '<' as a stop it returns "ab". Without a stop, find_first_of gives npos and min() cuts
// that down to the rest of the input. The result is a view into the input, not a copy.
std::string_view Machine::take_run(std::string_view stops) {
  std::string_view r = rest();
  std::size_t n = std::min(r.find_first_of(stops), r.size());
  pos_ += n;
  return r.substr(0, n);
}

// Sends the gathered text as one token, and none when there is no text, so the emitters can call
// it every time. The clear is needed because a moved-from string has no specified content.
void Machine::flush_text() {
  if (text_.empty()) {
    return;
  }
  sink_.token(Token{Characters{std::move(text_)}});
  text_.clear();
}

// Flushes text only. A tag or attribute still being built is lost here, while comments and
// DOCTYPEs are emitted by their own end-of-input methods before they call this.
void Machine::finish() {
  flush_text();
  done_ = true;
}

// States that differ only in their targets share a method and pass those targets as arguments. The
// switch has no default, so a compiler can warn about a state that was added but not handled.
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
  // The two double_escape_boundary() calls have their targets swapped: the word "script" after '<'
  // enters the double-escaped form, and after "</" it leaves it again.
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

// Data, RCDATA, RAWTEXT and PLAINTEXT, and the end-tag detection shared by
// RCDATA, RAWTEXT and the script data states.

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
    // Takes the rest of a plain run in one go. For "ab&c" the step brings 'a', this line adds "b",
    // and the next step sees '&'.
    emit_text(take_run("&<"sv));
  }
}

// RCDATA, RAWTEXT, script data and PLAINTEXT: text up to a '<' (none for
// PLAINTEXT, whose `less_than` is itself), with references only in RCDATA.
void Machine::text_only(int c, State less_than, bool references) {
  if (c == '<' && less_than != State::plaintext) {
    state_ = less_than;
  } else if (c == '&' && references) {
    // state_ does not change: the reference is resolved within this call, and the next step goes
    // on with the text behind it.
    character_reference(state_);
  } else if (c == end_of_input) {
    finish();
  } else {
    append_byte(text_, c);
    // NUL is in each stop set, so it comes back as c and passes through append_byte, unlike in
    // data(). '&' is a stop only where references are read, and '<' only where it can lead out of
    // the text.
    emit_text(take_run(references ? "&<\0"sv : less_than != State::plaintext ? "<\0"sv : "\0"sv));
  }
}

// The '<' has been read but not stored. It is either kept back, as a possible start of "</", or
// added to the text here before c is read again.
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

// Begins a token on trial, since it is not yet known whether this tag ends the text. The letter
// goes back so that text_end_tag_name() records it like the letters after it.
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
  // When the name does not fit, the delimiter fails all three tests and, not being a letter, falls
  // to the last branch. In a title, "</b>" therefore puts "</b" back as text and reads '>' again
  // as text.
  if (is_whitespace(c) && appropriate_end_tag()) {
    state_ = State::before_attribute_name;
  } else if (c == '/' && appropriate_end_tag()) {
    state_ = State::self_closing_start_tag;
  } else if (c == '>' && appropriate_end_tag()) {
    emit_tag();
  } else if (ascii::is_letter(c)) {
    // The name is kept twice: in lower case to compare with the start tag, and as written in
    // temp_, so that a rejected "</B" returns to the text unchanged.
    tag_.name += to_lower(c);
    temp_ += static_cast<char>(c);
  } else {
    emit_text("</");
    emit_text(temp_);
    reconsume();
    state_ = text;
  }
}

// Script data and its escaped ("<!--") and double-escaped ("<!--<script>")
// forms, which decide where a script really ends.

void Machine::script_less_than(int c) {
  // A '/' is held back because "</" may begin the real end tag, whereas "<!" is script text
  // whatever follows and is added at once.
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

// The escaped form needs both dashes of "<!--". With "<!-x" the dash stays in the text and x is
// read as ordinary script data.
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
    // Goes straight to the state for two dashes, because the dashes of "<!--" also count towards
    // "-->". So "<!-->" enters the escaped form and leaves it with the '>'.
    state_ = State::script_escaped_dash_dash;
    emit_byte('-');
    return;
  }
  reconsume();
  state_ = State::script_data;
}

// The three escaped states differ only in how many dashes came just before, which is what lets
// "-->" be recognised without looking back.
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

// More dashes stay in this state, so "--->" closes the escaped form as "-->" does. That only
// returns to plain script data; the script itself goes on.
void Machine::script_escaped_dash_dash(int c) {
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
    state_ = State::script_escaped_less_than;
    return;
  case end_of_input:
    return finish();
  default:
    // Any other byte breaks a row of dashes, so the count starts again from none.
    state_ = State::script_escaped;
    append_byte(text_, c);
  }
}

// With '/' the '<' is not added here, because text_end_tag_open() and text_end_tag_name() put "</"
// back themselves if no end tag comes of it. Adding it here too would double it.
void Machine::script_escaped_less_than(int c) {
  if (c == '/') {
    temp_.clear();
    state_ = State::script_escaped_end_tag_open;
    return;
  }
  if (ascii::is_letter(c)) {
    // The word that follows is gathered in temp_ from empty, so that double_escape_boundary()
    // compares only this word with "script".
    temp_.clear();
    state_ = State::script_double_escape_start;
  } else {
    state_ = State::script_escaped;
  }
  // Covers both the letter and the other case; c is then read again in the state just chosen,
  // where a letter becomes the first one of the word.
  emit_byte('<');
  reconsume();
}

// No end tag is recognised in the double-escaped states, so each byte can join the text as soon as
// it is read and nothing has to be put back.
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
    // "-->" leaves both levels at once, for plain script data and not for the escaped form.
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
    // The '<' is added right away, so script_double_escaped_less_than() adds only the '/' when one
    // follows.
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
    // Begins the word after "</" from empty; if it is "script", double_escape_boundary() steps
    // back to the escaped form.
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
  // The word counts only when white space, '/' or '>' ends it. For "<SCRIPT>" temp_ holds "script"
  // when '>' arrives, and the first target is taken.
  if (is_whitespace(c) || c == '/' || c == '>') {
    state_ = temp_ == "script" ? if_script : otherwise;
    emit_byte(c);
  } else if (ascii::is_letter(c)) {
    // Lowered only for the comparison; the text keeps the letter as it was written.
    temp_ += to_lower(c);
    emit_byte(c);
  } else {
    // A byte such as the 1 in "<script1>" means the word is not "script", so it goes back and the
    // state falls to the second target.
    reconsume();
    state_ = otherwise;
  }
}

// Tag open, tag name and attribute states.

void Machine::tag_open(int c) {
  if (c == '!') {
    // Called directly instead of through a state, because it decides by lookahead and does not
    // need the next byte.
    return markup_declaration_open();
  }
  if (c == '/') {
    state_ = State::end_tag_open;
  } else if (ascii::is_letter(c)) {
    start_tag_token(false);
    reconsume();
    state_ = State::tag_name;
  } else if (c == '?') {
    // The '?' goes back so that it becomes part of the comment: "<?xml?>" gives "?xml?".
    comment_.clear();
    reconsume();
    state_ = State::bogus_comment;
  } else {
    // A lone '<' is text ("a < b", "<3").
    emit_byte('<');
    // The byte may itself begin markup: in "<<b>" the first '<' is text and the second opens the
    // tag.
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
    // Here nothing but "</" has been read, so it is kept as text, while a tag that has begun its
    // name is dropped.
    emit_text("</");
    finish();
  } else {
    // The byte after "</" belongs to the comment, so "</3>" gives the comment "3".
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
    emit_tag();
  } else if (c == end_of_input) {
    finish();
  } else {
    // Names are lowered while they are read, so that later comparisons, such as those in
    // content_state_after(), can be exact.
    append_byte(tag_.name, to_lower(c));
  }
}

void Machine::before_attribute_name(int c) {
  if (is_whitespace(c)) {
    return;
  }
  if (c == '/' || c == '>' || c == end_of_input) {
    // These three are left to after_attribute_name(), so that the end of a tag is handled there
    // whether or not an attribute came before.
    reconsume();
    state_ = State::after_attribute_name;
    return;
  }
  start_attribute();
  // A leading '=' is part of the name, so "<a =b>" has an attribute named "=b". It must be stored
  // here, because attribute_name() would take it as the end of the name.
  if (c == '=') {
    attribute_.name += '='; // the name was just cleared
  } else {
    reconsume();
  }
  state_ = State::attribute_name;
}

void Machine::attribute_name(int c) {
  if (is_whitespace(c) || c == '/' || c == '>' || c == end_of_input) {
    // The attribute stays open: an '=' may still follow after white space, as in "b = c", and
    // would then give it a value.
    reconsume();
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
    // Another name means the previous attribute had no value. start_attribute() closes it with an
    // empty one, so "<a b c>" gets both b and c.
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
    // The byte goes back instead of being stored, because the unquoted state must see a leading
    // '&' as the start of a reference, and end_of_input as the end.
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
    // state_ is one of the two quoted states here. Passing it on makes the result go into the
    // attribute value and not into the text.
    return character_reference(state_);
  case end_of_input:
    return finish();
  default:
    append_byte(attribute_.value, c);
    // Only the quote that opened the value is a stop; the other kind is plain content and is taken
    // with the run.
    attribute_.value += take_run(quote == '"' ? "\"&\0"sv : "'&\0"sv);
  }
}

// A '/' has no special meaning here: in "<a href=/x/>" the value is "/x/" and the tag is not
// self-closing.
void Machine::attribute_value_unquoted(int c) {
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
    // Set only when '>' follows the slash directly; start_tag_token() clears it again for the next
    // tag.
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

// Building and emitting tag tokens, and the choice of content state after a
// start tag.

namespace {

// Up to this many attributes a linear scan finds repeated names; beyond it an
// ordered set keeps a tag with a huge number of attributes from costing
// quadratic time (no hashing, so no input can force collisions).
constexpr std::size_t many_attributes = 16;

// The elements whose content the HTML tree builder reads as text; see
// tokenizer.h for why the tokenizer decides this itself.
State content_state_after(std::string_view name) {
  // Exact comparison is enough because the tag name has already been lowered.
  if (name == "title" || name == "textarea") {
    return State::rcdata;
  }
  if (name == "style" || name == "xmp" || name == "iframe" || name == "noembed" ||
      name == "noframes") {
    return State::rawtext;
  }
  if (name == "script") {
    return State::script_data;
  }
  // There is no way back from this state: text_only() never changes state for it, so the rest of
  // the input becomes text.
  if (name == "plaintext") {
    return State::plaintext;
  }
  return State::data;
}

} // namespace

// Clears every field because tag_ is reused and may have been moved from. It also drops an
// attribute left over from an abandoned tag, but leaves last_start_tag_ alone, since end tags are
// checked against it.
void Machine::start_tag_token(bool end) {
  tag_is_end_ = end;
  tag_.name.clear();
  tag_.attributes.clear();
  tag_.self_closing = false;
  has_attribute_ = false;
  attribute_names_.clear();
}

void Machine::start_attribute() {
  // The previous attribute must be stored before its name and value are cleared, or it would be
  // lost.
  finish_attribute();
  attribute_.name.clear();
  attribute_.value.clear();
  has_attribute_ = true;
}

// A repeated attribute name is dropped with its value: the first one wins.
void Machine::finish_attribute() {
  if (!has_attribute_) {
    return;
  }
  // Cleared first, so that a second call does nothing. emit_tag() can then call this for any tag,
  // with or without an attribute waiting.
  has_attribute_ = false;
  if (has_attribute(attribute_.name)) {
    return;
  }
  // A non-empty set means has_attribute() has begun to use it, so each new name must be added or a
  // later repeat would be missed. This has to happen before the move below empties the name.
  if (!attribute_names_.empty()) {
    attribute_names_.insert(attribute_.name);
  }
  tag_.attributes.push_back(std::move(attribute_));
}

// Scans the list while it has fewer than 16 entries. The first call with 16 copies those names
// into the set, and from then on finish_attribute() adds to it, so the copying happens once for a
// tag.
bool Machine::has_attribute(const std::string &name) {
  const auto &attributes = tag_.attributes;
  if (attributes.size() < many_attributes) {
    return std::ranges::any_of(attributes, [&](const Attribute &a) { return a.name == name; });
  }
  // An empty set can only mean it is not filled yet, since there are at least 16 attributes at
  // this point.
  if (attribute_names_.empty()) {
    for (const Attribute &a : attributes) {
      attribute_names_.insert(a.name);
    }
  }
  return attribute_names_.contains(name);
}

// The last attribute is still open when '>' arrives, so it is stored first. The text before the
// tag then goes out ahead of the tag itself.
void Machine::emit_tag() {
  finish_attribute();
  flush_text();
  // Only the name of an end tag is passed on; its attributes are read but dropped. The state
  // returns to data, which is how "</title>" ends the title text.
  if (tag_is_end_) {
    state_ = State::data;
    sink_.token(Token{EndTag{std::move(tag_.name)}});
    return;
  }
  // Copied before tag_ is moved into the token. Only start tags are remembered, so that
  // appropriate_end_tag() can tell which end tag closes the text.
  last_start_tag_ = tag_.name;
  state_ = tag_.self_closing ? State::data : content_state_after(tag_.name);
  sink_.token(Token{std::move(tag_)});
}

// Rejects each end tag until a start tag has been emitted. After that the two names must be equal,
// both in lower case.
bool Machine::appropriate_end_tag() const {
  return tag_is_end_ && !last_start_tag_.empty() && tag_.name == last_start_tag_;
}

// "<!" declarations and the comment states.

void Machine::markup_declaration_open() {
  comment_.clear();
  if (consume_if("--", false)) {
    state_ = State::comment_start;
  } else if (consume_if("doctype", true)) {
    // Starts from fresh fields, so that no name, identifier or flag of an earlier DOCTYPE shows up
    // in this one.
    doctype_ = Doctype{};
    state_ = State::doctype;
  } else if (consume_if("[CDATA[", false)) {
    // Outside foreign content a CDATA section is only a bogus comment.
    comment_ = "[CDATA[";
    state_ = State::bogus_comment;
  } else {
    // Nothing after "<!" has been used up, so "<!x>" gives the comment "x" and "<!>" an empty one.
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
    // Copies up to '>' or NUL; the '>' stays unread and ends the comment in the next step.
    comment_ += take_run(">\0"sv);
  }
}

void Machine::comment_start(int c) {
  if (c == '-') {
    state_ = State::comment_start_dash;
  } else if (c == '>') {
    emit_comment(); // "<!-->"
  } else {
    // Nothing was held back yet, so nothing is added; end_of_input also takes this way and is
    // handled by comment().
    back_to_comment("");
  }
}

void Machine::comment_start_dash(int c) {
  switch (c) {
  case '-':
    // The dash before this one and this one already count as a possible ending, so "<!---->" is an
    // empty comment.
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
    // Stored at once, because '<' is content whatever follows. The less-than states only watch the
    // characters after it.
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
    // '<' and '-' are stops because each needs its own state, and NUL so that it passes through
    // append_byte.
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
    // Stays in this state, since the new '<' may be the one that a '!' follows.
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
  // One dash is pending, which is what comment_end_dash() expects, so c can be judged there.
  reconsume();
  state_ = State::comment_end_dash;
}

// The two dashes may also be the start of an ending, so c goes to comment_end() unseen. In
// "<!--a<!-->" the '>' then closes the comment with the content "a<!".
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
    // The dash was kept out of comment_ until now, so that an ending would not leave it there;
    // "a-b" gets it back here.
    back_to_comment("-");
  }
}

void Machine::comment_end(int c) {
  switch (c) {
  case '>':
    return emit_comment();
  case '!':
    state_ = State::comment_end_bang;
    return;
  case '-':
    // Of three dashes only the last two can belong to the ending, so the first one becomes
    // content.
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
    // The "--!" is content after all, but the new dash may begin another ending: "a--!-->" gives
    // "a--!".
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

void Machine::emit_comment() {
  // Flushing first keeps the text in front of the comment ahead of it in the sink.
  flush_text();
  state_ = State::data;
  sink_.token(Token{Comment{std::move(comment_)}});
  comment_.clear();
}

void Machine::comment_end_of_input() {
  emit_comment();
  finish();
}

// The dashes or "--!" that looked like an ending were text after all.
void Machine::back_to_comment(std::string_view appended) {
  comment_ += appended;
  // c is read again by comment(), which may find a '-' or '<' that starts something new.
  reconsume();
  state_ = State::comment;
}

// The DOCTYPE states. Whatever cannot be read as a DOCTYPE is skipped up to
// the next '>' (bogus DOCTYPE), usually with the force-quirks flag set.

void Machine::doctype(int c) {
  if (c == end_of_input) {
    return doctype_end_of_input();
  }
  if (!is_whitespace(c)) {
    reconsume(); // "<!DOCTYPEhtml>" and "<!DOCTYPE>" alike
  }
  state_ = State::before_doctype_name;
}

void Machine::before_doctype_name(int c) {
  if (is_whitespace(c)) {
    return;
  }
  switch (c) {
  case '>':
    return emit_doctype(true);
  case end_of_input:
    return doctype_end_of_input();
  default:
    // The name becomes present with its first byte, and doctype_name() relies on that when it
    // appends.
    doctype_.name.emplace();
    append_byte(*doctype_.name, to_lower(c));
  }
  state_ = State::doctype_name;
}

void Machine::doctype_name(int c) {
  if (is_whitespace(c)) {
    state_ = State::after_doctype_name;
    return;
  }
  switch (c) {
  case '>':
    return emit_doctype(false);
  case end_of_input:
    return doctype_end_of_input();
  default:
    append_byte(*doctype_.name, to_lower(c));
  }
}

void Machine::after_doctype_name(int c) {
  if (is_whitespace(c)) {
    return;
  }
  switch (c) {
  case '>':
    return emit_doctype(false);
  case end_of_input:
    return doctype_end_of_input();
  }
  // Steps back over c, because the keyword tests look at the input from the current position and
  // need its first letter.
  reconsume();
  if (consume_if("public", true)) {
    state_ = State::after_doctype_public_keyword;
  } else if (consume_if("system", true)) {
    state_ = State::after_doctype_system_keyword;
  } else {
    // The flag is set now, since bogus_doctype() skips the rest and does not set it.
    doctype_.force_quirks = true;
    state_ = State::bogus_doctype;
  }
}

// After "PUBLIC" or "SYSTEM": an identifier may follow even without the
// white space that should come first.
void Machine::after_doctype_keyword(int c, State before_identifier,
                                    std::optional<std::string> &identifier, State double_quoted,
                                    State single_quoted) {
  if (is_whitespace(c)) {
    state_ = before_identifier;
    return;
  }
  before_doctype_identifier(c, identifier, double_quoted, single_quoted);
}

void Machine::before_doctype_identifier(int c, std::optional<std::string> &identifier,
                                        State double_quoted, State single_quoted) {
  if (is_whitespace(c)) {
    return;
  }
  switch (c) {
  case '"':
    // An identifier written as "" is thus empty but present, unlike one that is missing.
    identifier.emplace();
    state_ = double_quoted;
    return;
  case '\'':
    identifier.emplace();
    state_ = single_quoted;
    return;
  case '>':
    return emit_doctype(true);
  case end_of_input:
    return doctype_end_of_input();
  default:
    doctype_.force_quirks = true;
    reconsume();
    state_ = State::bogus_doctype;
  }
}

void Machine::doctype_identifier(int c, char quote, std::optional<std::string> &identifier,
                                 State after) {
  // Tested first, so that only the matching quote closes the identifier.
  if (c == quote) {
    state_ = after;
    return;
  }
  switch (c) {
  case '>':
    return emit_doctype(true); // the identifier is cut short
  case end_of_input:
    return doctype_end_of_input();
  default:
    append_byte(*identifier, c);
  }
}

void Machine::after_doctype_public_identifier(int c) {
  if (is_whitespace(c)) {
    state_ = State::between_doctype_identifiers;
    return;
  }
  // Without white space the next byte is handled at once, so a second quoted string may directly
  // follow the first.
  between_doctype_identifiers(c);
}

void Machine::between_doctype_identifiers(int c) {
  if (c == '>') {
    // The system identifier is optional here. The shared method called below would treat '>' as an
    // error.
    return emit_doctype(false);
  }
  before_doctype_identifier(c, doctype_.system_identifier,
                            State::doctype_system_identifier_double_quoted,
                            State::doctype_system_identifier_single_quoted);
}

void Machine::after_doctype_system_identifier(int c) {
  if (is_whitespace(c)) {
    return;
  }
  switch (c) {
  case '>':
    return emit_doctype(false);
  case end_of_input:
    return doctype_end_of_input();
  default:
    // Trailing junk is skipped but, unlike elsewhere, does not force quirks.
    reconsume();
    state_ = State::bogus_doctype;
  }
}

void Machine::bogus_doctype(int c) {
  if (c == '>') {
    emit_doctype(false);
  } else if (c == end_of_input) {
    emit_doctype(false);
    finish();
  }
}

void Machine::emit_doctype(bool force_quirks) {
  // The argument can only raise the flag; with false, one set earlier is kept.
  if (force_quirks) {
    doctype_.force_quirks = true;
  }
  flush_text();
  state_ = State::data;
  sink_.token(Token{std::move(doctype_)});
  doctype_ = Doctype{};
}

void Machine::doctype_end_of_input() {
  emit_doctype(true);
  finish();
}

// Character references in text and attribute values. The WHATWG character
// reference states only look ahead a bounded number of characters before
// deciding, so they are read here in one step from the input instead of
// byte by byte; the result is the same.

namespace {

// Gives -1 for a decimal non-digit, including end_of_input; callers take any negative result as
// the end of the digits.
int digit_value(int c, unsigned base) {
  return base == 16 ? ascii::hex_value(c) : (ascii::is_digit(c) ? c - '0' : -1);
}

// Yields end_of_input past the end, so lookahead code needs no length checks of its own.
int byte_at(std::string_view s, std::size_t i) {
  return i < s.size() ? static_cast<unsigned char>(s[i]) : end_of_input;
}

} // namespace

// Called after the '&', which is already consumed.
void Machine::character_reference(State return_to) {
  // Must be set before any text is added, because append_reference_text() uses it to choose
  // between attribute value and text.
  return_state_ = return_to;
  int c = byte_at(rest(), 0);
  if (c == '#') {
    return numeric_character_reference();
  }
  if (ascii::is_alphanumeric(c) && named_character_reference()) {
    return;
  }
  // Not a reference: the '&' is plain text, and what follows is read by the
  // state we came from.
  append_reference_text("&");
}

bool Machine::named_character_reference() {
  std::string_view r = rest();
  auto match = entities::match_prefix(r);
  // Nothing is consumed without a match, so the caller adds the '&' and the letters are read as
  // usual.
  if (!match) {
    return false;
  }
  int after = byte_at(r, match->length);
  if (in_attribute_value() && !match->semicolon &&
      (after == '=' || ascii::is_alphanumeric(after))) {
    // Legacy names without ';' are left alone inside attribute values when
    // more name follows, so that URLs such as "?a=1&copy=2" survive.
    append_reference_text("&");
    append_reference_text(r.substr(0, match->length));
  } else {
    append_reference_text(match->replacement);
  }
  // Both branches skip exactly the matched name. In "&copy=2" the '=' is read next as part of the
  // value.
  pos_ += match->length;
  return true;
}

void Machine::numeric_character_reference() {
  std::string_view r = rest(); // starts with '#'
  std::size_t i = 1;
  unsigned base = 10;
  if (byte_at(r, i) == 'x' || byte_at(r, i) == 'X') {
    base = 16;
    ++i;
  }
  if (digit_value(byte_at(r, i), base) < 0) {
    // "&#" or "&#x" without digits stays as written.
    append_reference_text("&");
    append_reference_text(r.substr(0, i));
    pos_ += i;
    return;
  }
  // For "&#x41;" the value goes 0, 4, 4 * 16 + 1 = 65. Once it reaches numeric_reference_cap it
  // stops growing, but the remaining digits are still used up.
  std::uint32_t value = 0;
  for (int d; (d = digit_value(byte_at(r, i), base)) >= 0; ++i) {
    value = value >= numeric_reference_cap ? value : value * base + static_cast<unsigned>(d);
  }
  // The ';' is optional; when it is there it belongs to the reference and is skipped.
  if (byte_at(r, i) == ';') {
    ++i;
  }
  pos_ += i;
  append_reference_text(utf8::encode(resolve_numeric_reference(value)));
}

bool Machine::in_attribute_value() const {
  // Looks at return_state_, not state_, so the answer is only meaningful after
  // character_reference() has set it.
  return return_state_ == State::attribute_value_double_quoted ||
         return_state_ == State::attribute_value_single_quoted ||
         return_state_ == State::attribute_value_unquoted;
}

void Machine::append_reference_text(std::string_view text) {
  if (in_attribute_value()) {
    attribute_.value += text;
  } else {
    emit_text(text);
  }
}

} // namespace html::detail
