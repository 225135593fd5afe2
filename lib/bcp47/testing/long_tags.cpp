/*
 * Builds tags of a wanted size by adding numbered variants to a prefix. tag_of_length picks
 * variant sizes that add up to the exact length, then parses the text to put the variants in
 * canonical order; tag_with_variants writes variants of one fixed width, already in order, and
 * does not parse.
 */
#include "lib/bcp47/testing/long_tags.h"

#include "lib/bcp47/bcp47.h"

#include <stdexcept>
#include <vector>

namespace bcp47::testing {
namespace {

// The variant of `size` characters (4 to 8) numbered `index`; a four
// character variant must begin with a digit.
std::string numbered_variant(std::size_t size, std::size_t index) {
  // Adding 1000 and dropping the first digit pads with zeros: index 7 gives "1007", then "007".
  // The variant is "1007" for size 4 and "v007zzzz" for size 8.
  std::string number = std::to_string(1000 + index).substr(1);
  std::string variant = (size == 4 ? "1" : "v") + number;
  variant.resize(size, 'z');
  return variant;
}

} // namespace

std::string tag_of_length(std::string_view prefix, std::size_t length) {
  if (length != prefix.size() && length < prefix.size() + 5) {
    throw std::invalid_argument("no tag of that length begins with that prefix");
  }
  // Each variant takes its "-" and 4 to 8 characters: 5 to 9 in all.
  std::vector<std::size_t> sizes;
  std::size_t rest = length - prefix.size();
  // Stopping at 18 leaves a remainder that still splits into pieces of 5 to 9: from 19, one 9
  // leaves 10, which becomes 5 and 5.
  while (rest > 18) {
    sizes.push_back(9);
    rest -= 9;
  }
  if (rest >= 10) {
    sizes.push_back(rest / 2);
    rest -= rest / 2;
  }
  if (rest > 0) {
    sizes.push_back(rest);
  }
  std::string text(prefix);
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    text += "-" + numbered_variant(sizes[i] - 1, i);
  }
  const auto parsed = parse(text);
  if (!parsed) {
    throw std::invalid_argument(parsed.error().message);
  }
  return to_string(*parsed);
}

std::string tag_with_variants(std::string_view prefix, std::size_t count) {
  // Numbers up to 9,999,999 fit the seven digits; an eighth would make the unsigned 7 -
  // number.size() below wrap around.
  if (count > 10'000'000) {
    throw std::invalid_argument("no more than ten million variants are numbered");
  }
  std::string text(prefix);
  text.reserve(prefix.size() + count * 9);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string number = std::to_string(i);
    text += "-v" + std::string(7 - number.size(), '0') + number;
  }
  return text;
}

} // namespace bcp47::testing
