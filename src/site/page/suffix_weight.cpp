// The output suffix and the sibling weight of a page.
#include "src/site/page/suffix_weight.h"

namespace zarvo::site {

// Only leading dots go: "..tar.gz" becomes "tar.gz", while "..." leaves nothing and is refused.
std::expected<std::string, std::string> check_page_suffix(std::string_view suffix) {
  const std::size_t first = suffix.find_first_not_of('.');
  const std::string_view rest =
      first == std::string_view::npos ? std::string_view() : suffix.substr(first);
  // The explicit length 3 makes NUL part of the set; a plain literal would end before it.
  if (rest.empty() || rest.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) {
    return std::unexpected(
        "field `suffix` must be a non-empty filename extension without path separators");
  }
  return std::string(rest);
}

std::expected<std::optional<std::int64_t>, std::string>
read_page_weight(const std::optional<toml::Value> &raw, const files::PageId &id) {
  if (!raw) {
    return id.is_index() ? std::nullopt : std::optional<std::int64_t>(0);
  }
  if (raw->is_integer()) {
    // An integer that does not fit 64 signed bits gives no value here and falls through to the
    // general error at the end, as does `true`.
    if (const auto weight = raw->as_integer().to_i64()) {
      return *weight;
    }
  } else if (raw->is_boolean() && !raw->as_boolean()) {
    // An index page without a weight already has none, so `false` would say nothing new.
    if (id.is_index()) {
      return std::unexpected("field `weight = false` is redundant for an index page; omit "
                             "`weight`, or set a numeric weight to join sibling ordering");
    }
    return std::nullopt;
  }
  return std::unexpected("field `weight` must be an integer or false");
}

} // namespace zarvo::site
