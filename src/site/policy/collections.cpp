/*
 * Turns the collection names that a page lists into memberships with their source places.
 * check_configured_names tests each name in turn for its form, its presence in the configuration
 * and repetition, and returns the first failure, so a caller gets either the full list in written
 * order or one error.
 */
#include "src/site/policy/collections.h"

#include "lib/quoted_form/quoted_form.h"
#include "src/config/failure.h"
#include "src/config/names.h"

namespace zarvo::site {
namespace {

// Without collections there is nothing to choose from, so the message suggests adding a table
// instead of listing names.
std::string not_configured(const std::string &name, const config::CollectionMap &collections) {
  std::string message = "collection " + quoted_form::text(name) + " is not configured; ";
  if (collections.empty()) {
    return message + "add a [collections." + name + "] table to zarvo.toml";
  }
  message += "available collections: ";
  bool first = true;
  for (const auto &[configured, definition] : collections) {
    message += first ? "" : ", ";
    message += configured;
    first = false;
  }
  return message;
}

// The result points into `list` and is valid only until that vector changes.
const CollectionMembership *find_membership(const std::vector<CollectionMembership> &list,
                                            const std::string &name) {
  for (const CollectionMembership &membership : list) {
    if (membership.name == name) {
      return &membership;
    }
  }
  return nullptr;
}

} // namespace

std::expected<std::vector<CollectionMembership>, errors::SiteError>
check_configured_names(std::span<const config::Spanned<std::string>> names,
                       const config::CollectionMap &collections, const DefinitionText &file,
                       const diagnostics::SharedSource &source) {
  std::vector<CollectionMembership> memberships;
  memberships.reserve(names.size());
  for (const config::Spanned<std::string> &name : names) {
    // The form is checked first, so that not_configured can put the name unquoted into its
    // `[collections.…]` hint.
    if (!config::is_simple_identifier(name.value)) {
      return std::unexpected(invalid_setting(file, name.span,
                                             "collection name " + quoted_form::text(name.value) +
                                                 " must be a simple template identifier"));
    }
    if (!collections.contains(name.value)) {
      return std::unexpected(
          invalid_setting(file, name.span, not_configured(name.value, collections)));
    }
    // `memberships` holds just the names before this one. For `a`, `b`, `a` the error points at
    // the third entry and also carries the place of the first.
    if (const CollectionMembership *first = find_membership(memberships, name.value)) {
      return std::unexpected(errors::DuplicateCollectionMembership{
          name.value, source, config::to_span(name.span), {{source, first->span}}});
    }
    memberships.push_back({name.value, source, config::to_span(name.span)});
  }
  return memberships;
}

} // namespace zarvo::site
