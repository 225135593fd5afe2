/*
 * Applies three operations to the tags that TagWalker gives out: collecting quoted template names,
 * finding a reserved call and respelling asset calls. Positions found inside a tag are turned into
 * offsets in the whole text before they are returned or used.
 */
#include "src/template/sources/detail/text_checks.h"

namespace zarvo::templates::sources::detail {
namespace {

// Both names must stay five bytes long: the replacement below then shifts nothing, and offsets
// found in the original also fit the copy.
constexpr std::string_view kAsset = "asset";
constexpr std::string_view kReserved = "__a__";

} // namespace

std::vector<NameSpan> collect_references(std::string_view text) {
  std::vector<NameSpan> references;
  TagWalker tags(text);
  while (const std::optional<Tag> tag = tags.next()) {
    if (tag->keyword != "extends" && tag->keyword != "include") {
      continue;
    }
    // "extends" and "include" both have 7 bytes.
    const std::string_view rest = skip_whitespace_control(tag->body.substr(7));
    if (rest.empty() || (rest.front() != '"' && rest.front() != '\'' && rest.front() != '`')) {
      continue;
    }
    const std::size_t close = rest.find(rest.front(), 1);
    if (close == std::string_view::npos) {
      continue;
    }
    // For 'a.html' the closing quote is at 7, so the name is the 6 bytes from 1.
    const std::string_view name = rest.substr(1, close - 1);
    references.push_back({name, static_cast<std::size_t>(name.data() - text.data()), name.size()});
  }
  return references;
}

std::optional<std::size_t> find_reserved_call(std::string_view text) {
  TagWalker tags(text);
  while (const std::optional<Tag> tag = tags.next()) {
    if (const std::optional<std::size_t> at = find_function_calls(tag->inner, kReserved)) {
      return tag->inner_start + *at;
    }
  }
  return std::nullopt;
}

std::optional<std::string> rewrite_asset_calls(std::string_view text) {
  std::optional<std::string> rewritten;
  TagWalker tags(text);
  while (const std::optional<Tag> tag = tags.next()) {
    for_each_function_call(tag->inner, kAsset, [&](std::size_t at) {
      // The copy is made at the first call found; the walk itself goes on over the unchanged
      // `text`.
      if (!rewritten) {
        rewritten.emplace(text);
      }
      rewritten->replace(tag->inner_start + at, kReserved.size(), kReserved);
    });
  }
  return rewritten;
}

} // namespace zarvo::templates::sources::detail
