/*
 * Checks the raw [public] lists for form and repeats and turns them into paths and components with
 * diagnostic spans. A path list goes entry by entry through one validator, which shares a set of
 * accepted spellings across the list. Components are held against the kit's own namespace in a
 * single loop. In both, the first refused entry ends the list and its error is returned in place
 * of the entries accepted before it.
 */
#include "src/kit/public_surface.h"

#include "lib/quoted_form/quoted_form.h"
#include "src/config/failure.h"
#include "src/config/names.h"

namespace zarvo::kit {
namespace {

// The conversion goes from start and end to offset and length: a TOML span from 10 to 15 becomes
// {10, 5}.
std::unexpected<PublicSurfaceError> refuse(std::string message, toml::Span span) {
  return std::unexpected(PublicSurfaceError{std::move(message), config::to_span(span)});
}

// "a.b.c" splits into simple identifiers; an empty part fails.
bool is_dotted_identifier(std::string_view text) {
  while (true) {
    const std::size_t dot = text.find('.');
    // Without a dot, `dot` is npos and substr yields the whole rest, so the last part is checked
    // like the others. "ui.callout" is checked as "ui", then "callout"; "x." leaves an empty last
    // part, which fails.
    if (!config::is_simple_identifier(text.substr(0, dot))) {
      return false;
    }
    if (dot == std::string_view::npos) {
      return true;
    }
    text.remove_prefix(dot + 1);
  }
}

} // namespace

std::expected<PublicPath, PublicSurfaceError>
validate_public_path_entry(const Spanned<std::string> &entry, std::string_view description,
                           std::optional<std::string_view> first_component,
                           std::set<std::string> &accepted) {
  const std::string subject = std::string(description) + " path " + quoted_form::text(entry.value);
  std::optional<files::LogicalPath> path = files::parse_logical_path(entry.value);
  if (!path) {
    return refuse(subject + " must be a non-empty portable relative path", entry.span);
  }
  if (first_component) {
    const std::string &spelling = path->spelling();
    // The size test comes first because it keeps the index in range. With "assets" a spelling
    // needs at least 8 characters: the 6, a slash and something below it. The slash test turns
    // away "assetsx/a.css".
    const bool below = spelling.size() > first_component->size() + 1 &&
                       spelling.starts_with(*first_component) &&
                       spelling[first_component->size()] == '/';
    if (!below) {
      return refuse(subject + " must begin with " + quoted_form::text(*first_component) + "/",
                    entry.span);
    }
  }
  // Repeats are found by spelling, not by the text as written, so "a//b.html" repeats "a/b.html".
  // The set takes its own copy, which must happen before the path is moved from below.
  if (!accepted.insert(path->spelling()).second) {
    return refuse(subject + " is declared more than once", entry.span);
  }
  return PublicPath{std::move(*path), config::to_span(entry.span)};
}

std::expected<std::vector<PublicPath>, PublicSurfaceError>
validate_public_paths(const RawPublicList &raw, std::string_view description,
                      std::optional<std::string_view> first_component) {
  std::vector<PublicPath> paths;
  // A new set for each call: repeats are looked for within one list, not between templates and
  // assets.
  std::set<std::string> accepted;
  for (const Spanned<std::string> &entry : raw) {
    auto path = validate_public_path_entry(entry, description, first_component, accepted);
    if (!path) {
      return std::unexpected(std::move(path.error()));
    }
    paths.push_back(std::move(*path));
  }
  return paths;
}

std::expected<std::vector<PublicComponent>, PublicSurfaceError>
validate_public_components(const RawPublicList &raw, std::string_view kit_name) {
  // The dot is part of the prefix, so for the kit "docs" the name "docsx.callout" does not match.
  const std::string space = std::string(kit_name) + ".";
  std::vector<PublicComponent> components;
  std::set<std::string, std::less<>> accepted;
  for (const Spanned<std::string> &entry : raw) {
    const std::string_view text = entry.value;
    // The namespace is checked before the repeat, so a malformed name never enters the set. The
    // size test refuses a bare "docs.", which has nothing after the prefix.
    if (text.size() <= space.size() || !text.starts_with(space) ||
        !is_dotted_identifier(text.substr(space.size()))) {
      return refuse("public component " + quoted_form::text(text) +
                        " must use the kit component namespace " + quoted_form::text(space),
                    entry.span);
    }
    if (!accepted.insert(entry.value).second) {
      return refuse("public component " + quoted_form::text(text) + " is declared more than once",
                    entry.span);
    }
    components.push_back({entry.value, config::to_span(entry.span)});
  }
  return components;
}

} // namespace zarvo::kit
