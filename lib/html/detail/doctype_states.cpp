// The DOCTYPE states. Whatever cannot be read as a DOCTYPE is skipped up to
// the next '>' (bogus DOCTYPE), usually with the force-quirks flag set.
#include "lib/html/detail/machine.h"

namespace html::detail {

// White space is used up here, while any other byte goes back so that before_doctype_name() can
// take it as the first letter or as '>'.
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
    // The name exists from its first byte on; "<!DOCTYPE>" leaves it unset, which differs from an
    // empty string.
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
  // c is put back because consume_if compares from the current position, and the first letter of
  // the keyword has already been read.
  reconsume();
  if (consume_if("public", true)) {
    state_ = State::after_doctype_public_keyword;
  } else if (consume_if("system", true)) {
    state_ = State::after_doctype_system_keyword;
  } else {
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
  // c may already be the opening quote, as in PUBLIC"x", so it is handled at once instead of being
  // put back.
  before_doctype_identifier(c, identifier, double_quoted, single_quoted);
}

void Machine::before_doctype_identifier(int c, std::optional<std::string> &identifier,
                                        State double_quoted, State single_quoted) {
  if (is_whitespace(c)) {
    return;
  }
  switch (c) {
  case '"':
    // Creates an empty identifier at the opening quote, so that "" counts as present and
    // doctype_identifier() has a string to append to.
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

// The caller passes the quote that ends the identifier, so the other kind of quote is plain
// content; '>' ends the whole DOCTYPE even inside quotes.
void Machine::doctype_identifier(int c, char quote, std::optional<std::string> &identifier,
                                 State after) {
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
  between_doctype_identifiers(c);
}

void Machine::between_doctype_identifiers(int c) {
  // A public identifier alone is complete, so '>' must be caught ahead of
  // before_doctype_identifier(), which would force quirks.
  if (c == '>') {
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
    // Passing false does not clear the flag: a DOCTYPE that was marked before it became bogus
    // stays marked.
    emit_doctype(false);
    finish();
  }
}

void Machine::emit_doctype(bool force_quirks) {
  if (force_quirks) {
    doctype_.force_quirks = true;
  }
  flush_text();
  state_ = State::data;
  sink_.token(Token{std::move(doctype_)});
  // Resets the moved-from fields, so that nothing from this DOCTYPE carries over into later use.
  doctype_ = Doctype{};
}

// A DOCTYPE cut off by the end of the input still goes out, marked as force-quirks, before the run
// ends.
void Machine::doctype_end_of_input() {
  emit_doctype(true);
  finish();
}

} // namespace html::detail
