// Building and emitting tag tokens, and the choice of content state after a
// start tag.
#include "lib/html/detail/machine.h"

#include <algorithm>
#include <utility>

namespace html::detail {
namespace {

// Up to this many attributes a linear scan finds repeated names; beyond it an
// ordered set keeps a tag with a huge number of attributes from costing
// quadratic time (no hashing, so no input can force collisions).
constexpr std::size_t many_attributes = 16;

// The elements whose content the HTML tree builder reads as text; see
// tokenizer.h for why the tokenizer decides this itself.
State content_state_after(std::string_view name) {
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
  if (name == "plaintext") {
    return State::plaintext;
  }
  return State::data;
}

} // namespace

void Machine::start_tag_token(bool end) {
  tag_is_end_ = end;
  tag_.name.clear();
  tag_.attributes.clear();
  tag_.self_closing = false;
  has_attribute_ = false;
  attribute_names_.clear();
}

void Machine::start_attribute() {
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
  has_attribute_ = false;
  if (has_attribute(attribute_.name)) {
    return;
  }
  if (!attribute_names_.empty()) {
    attribute_names_.insert(attribute_.name);
  }
  tag_.attributes.push_back(std::move(attribute_));
}

bool Machine::has_attribute(const std::string &name) {
  const auto &attributes = tag_.attributes;
  if (attributes.size() < many_attributes) {
    return std::ranges::any_of(attributes, [&](const Attribute &a) { return a.name == name; });
  }
  if (attribute_names_.empty()) {
    for (const Attribute &a : attributes) {
      attribute_names_.insert(a.name);
    }
  }
  return attribute_names_.contains(name);
}

void Machine::emit_tag() {
  finish_attribute();
  flush_text();
  if (tag_is_end_) {
    state_ = State::data;
    sink_.token(Token{EndTag{std::move(tag_.name)}});
    return;
  }
  last_start_tag_ = tag_.name;
  state_ = tag_.self_closing ? State::data : content_state_after(tag_.name);
  sink_.token(Token{std::move(tag_)});
}

bool Machine::appropriate_end_tag() const {
  return tag_is_end_ && !last_start_tag_.empty() && tag_.name == last_start_tag_;
}

} // namespace html::detail
