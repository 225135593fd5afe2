/*
 * Finds the line on which each parsed message or term is declared by walking the syntax tree and
 * the source text side by side. The tree gives the identifiers in source order, and a forward
 * search looks for a matching line from where the previous match ended. The text must therefore be
 * the one the resource was parsed from.
 */
#include "src/localization/ftl/detail/declarations.h"

#include "lib/utf8/utf8.h"
#include "lib/utf8/white_space.h"

namespace zarvo::localization::ftl::detail {
namespace {

bool is_white_space_at(std::string_view text, std::size_t at) {
  return at < text.size() && utf8::is_white_space(utf8::decode(text, at).scalar);
}

// For the id hello, "hello = Hi" matches, but "hello-world = x" does not, since "-" follows the
// id. The size check comes first so that the index at id.size() stays within the line.
bool declares(std::string_view line, std::string_view id) {
  if (line.size() <= id.size() || !line.starts_with(id) || is_white_space_at(line, 0)) {
    return false;
  }
  return line[id.size()] == '=' || is_white_space_at(line, id.size());
}

// The offset of the declaration line of `id` at or after `from`.
std::optional<std::size_t> find_line(std::string_view text, std::string_view id, std::size_t from) {
  for (std::size_t start = from; start < text.size();) {
    const std::size_t feed = text.find('\n', start);
    const std::size_t end = feed == std::string_view::npos ? text.size() : feed + 1;
    if (declares(text.substr(start, end - start), id)) {
      return start;
    }
    start = end;
  }
  return std::nullopt;
}

} // namespace

std::expected<std::vector<FluentDeclaration>, CheckFailure>
locate_declarations(const fluent::Resource &resource, std::string_view text) {
  std::vector<FluentDeclaration> declarations;
  std::size_t from = 0;
  for (const fluent::Entry &entry : resource.body) {
    std::string name;
    std::string id;
    if (const auto *message = std::get_if<fluent::Message>(&entry)) {
      name = message->id.name;
      id = name;
    } else if (const auto *term = std::get_if<fluent::Term>(&entry)) {
      name = term->id.name;
      id = "-" + name;
    } else {
      continue;
    }
    const auto line = find_line(text, id, from);
    if (!line) {
      return std::unexpected(CheckFailure{"could not locate parsed Fluent message " + id, {0, 0}});
    }
    const std::size_t feed = text.find('\n', *line);
    // Searching on from the next line lets a repeated id find its own later line instead of the
    // first one again.
    from = feed == std::string_view::npos ? text.size() : feed + 1;
    declarations.push_back({id, std::move(name), {*line, id.size()}});
  }
  return declarations;
}

} // namespace zarvo::localization::ftl::detail
