// trim, trim_start, trim_end.
#include "lib/utf8/white_space.h"
#include "vexa/src/filters/text_filters.h"

namespace vexa::filters {
namespace {

// Filled by position in the three filters below, start first.
struct Sides {
  bool start;
  bool end;
};

std::string_view trim_pattern(std::string_view text, std::string_view pattern, Sides sides) {
  // Every text starts with an empty pattern and removing it shortens nothing, so the loops below
  // would never end.
  if (pattern.empty())
    return text;
  while (sides.start && text.starts_with(pattern))
    text.remove_prefix(pattern.size());
  // Runs on what the start pass left, so overlapping matches go to the start: `ababa` with pattern
  // `aba` becomes `ba`.
  while (sides.end && text.ends_with(pattern))
    text.remove_suffix(pattern.size());
  return text;
}

std::string_view trim_white_space(std::string_view text, Sides sides) {
  if (sides.start)
    text = utf8::trim_start_white_space(text);
  if (sides.end)
    text = utf8::trim_end_white_space(text);
  return text;
}

Result trim_sides(const Value &input, const Kwargs &kwargs, Sides sides) {
  auto value = expect_string(input);
  if (!value)
    return std::unexpected(std::move(value).error());
  auto pattern = get_str_kwarg(kwargs, "pat");
  if (!pattern)
    return std::unexpected(std::move(pattern).error());
  const std::string_view text = input.as_string();
  // A missing `pat` selects white space, whereas an empty one still goes to `trim_pattern` and
  // leaves the text unchanged. Either way `kept` is a view into the input's own text.
  const std::string_view kept =
      *pattern ? trim_pattern(text, **pattern, sides) : trim_white_space(text, sides);
  return Value::from_string(kept, input.string_kind());
}

} // namespace

Result trim(const Value &input, Kwargs kwargs, const VmState &) {
  return trim_sides(input, kwargs, {true, true});
}

Result trim_start(const Value &input, Kwargs kwargs, const VmState &) {
  return trim_sides(input, kwargs, {true, false});
}

Result trim_end(const Value &input, Kwargs kwargs, const VmState &) {
  return trim_sides(input, kwargs, {false, true});
}

} // namespace vexa::filters
