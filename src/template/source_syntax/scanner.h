// A light scanner of raw template text: where the tags are, which keyword a
// tag starts with, which components a template defines and whether a tag
// calls a given function. It knows the three delimiter pairs ("{%" "%}",
// "{{" "}}", "{#" "#}"), whitespace control, quoted strings and raw blocks,
// and nothing else of the language; it never fails. The checks that must
// run before templates are compiled use it.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace zarvo::templates {

enum class TagKind { statement, expression };

// One statement or expression tag outside raw blocks.
struct Tag {
  TagKind kind = TagKind::statement;
  std::string_view inner;  // between opener and closer, untouched
  std::size_t inner_start; // offset of `inner` in the text
  // `inner` without leading white space, one "-" and white space again.
  std::string_view body;
  std::size_t body_start;
  std::optional<std::string_view> keyword; // identifier_end of the body
};

// Walks the tags of a text in order. Comments are skipped, tags inside raw
// blocks are not given out, and an opener without its closer ends the walk.
class TagWalker {
public:
  explicit TagWalker(std::string_view text) : text_(text) {}

  // The next tag, or nothing when the walk has ended.
  std::optional<Tag> next();

private:
  std::string_view text_;
  std::size_t position_ = 0;
  bool raw_ = false;
};

// `text` without leading white space, one whitespace-control "-", and
// white space again: how the start of a tag body, or of the text after its
// keyword, is found.
std::string_view skip_whitespace_control(std::string_view text);

// The keyword of a tag body: its leading run of characters that are neither
// white space nor "-"; nothing when that run is empty.
std::optional<std::string_view> identifier_end(std::string_view text);

// A name in a template text with the span of exactly that name.
struct NameSpan {
  std::string_view name;
  std::size_t offset = 0;
  std::size_t length = 0;

  friend bool operator==(const NameSpan &, const NameSpan &) = default;
};

// The component definitions of a template in source order: every tag whose
// keyword is exactly "component", with the name that follows it (up to white
// space or "("; dots belong to the name).
std::vector<NameSpan> scan_template_source(std::string_view text);

// The offset in `text` (a tag's inner text or part of it) of the first call
// of `name` (five bytes): the name outside quoted strings, not preceded by
// a word character, followed by optional white space and "(".
std::optional<std::size_t> find_function_calls(std::string_view text, std::string_view name);

// Calls `each(offset)` for every call of `name` in `text`, in order, with
// the same rules.
template <class Each>
void for_each_function_call(std::string_view text, std::string_view name, Each each) {
  for (std::size_t from = 0; from < text.size();) {
    const std::optional<std::size_t> found = find_function_calls(text.substr(from), name);
    if (!found) {
      return;
    }
    each(from + *found);
    from += *found + name.size();
  }
}

// True for "_", ASCII letters and digits, and every character with the
// Unicode Alphabetic property or a Number general category.
bool is_word_character(char32_t c);

} // namespace zarvo::templates
