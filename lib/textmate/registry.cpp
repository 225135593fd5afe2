/*
 * Keeps the index of a bundle in memory and produces themes and grammars from it on demand.
 * Construction fills the lists and the lookup maps, which do not change afterwards and are read
 * without a lock. A request goes from a name to a position in a list, then to the decoded value,
 * then to the finished theme or grammar, and each stage is cached under that position. One mutex
 * guards those caches, which is why const methods can fill them.
 */
#include "lib/textmate/registry.h"

#include "lib/textmate/bundle.h"
#include "lib/textmate/detail/bundle_index.h"
#include "lib/textmate/detail/grammar.h"
#include "lib/textmate/embedded_bundle.h"
#include "lib/textmate/theme.h"

namespace textmate {
namespace {

Error invalid(std::string what) {
  return Error{Error::Kind::InvalidBundle, std::move(what)};
}

} // namespace

Registry::~Registry() = default;

std::expected<std::shared_ptr<const Registry>, Error> Registry::read(std::string owned,
                                                                     std::string_view bytes) {
  // The constructor is private, out of reach of make_shared. The registry must still be owned by a
  // shared_ptr, since grammar() takes a weak pointer to it.
  std::shared_ptr<Registry> registry(new Registry());
  registry->owned_ = std::move(owned);
  // The view is taken after the move, from the string in its final place: a short string keeps its
  // characters inside the object, so an earlier view could be left pointing at the old one.
  registry->bytes_ = registry->owned_.empty() ? bytes : std::string_view(registry->owned_);
  if (auto ok = registry->read_index(); !ok)
    return std::unexpected(ok.error());
  registry->build_lookup();
  return registry;
}

std::expected<std::shared_ptr<const Registry>, Error> Registry::from_bundle(std::string bytes) {
  return read(std::move(bytes), {});
}

std::expected<std::shared_ptr<const Registry>, Error> Registry::builtin() {
  return read({}, builtin_bundle());
}

std::shared_ptr<const Registry>
Registry::from_values(std::vector<std::pair<LanguageInfo, Value>> grammars,
                      std::vector<std::pair<ThemeInfo, Value>> themes) {
  std::shared_ptr<Registry> registry(new Registry());
  for (auto &[info, value] : grammars) {
    registry->languages_.push_back(std::move(info));
    // With the value already present, decoded() returns it at once and never looks at the offset,
    // the size or bytes_, which is empty here.
    registry->grammar_entries_.push_back(
        Entry{0, 0, std::make_shared<const Value>(std::move(value))});
  }
  for (auto &[info, value] : themes) {
    registry->themes_.push_back(std::move(info));
    registry->theme_entries_.push_back(
        Entry{0, 0, std::make_shared<const Value>(std::move(value))});
  }
  registry->build_lookup();
  return registry;
}

std::expected<void, Error> Registry::read_index() {
  auto index = detail::read_bundle_index(bytes_);
  if (!index)
    return std::unexpected(invalid(std::move(index.error())));
  packed_bodies_ = index->version == detail::kPackedBodies;
  for (auto &grammar : index->grammars) {
    languages_.push_back(std::move(grammar.info));
    grammar_entries_.push_back(entry_of(grammar.body));
  }
  for (auto &theme : index->themes) {
    themes_.push_back(std::move(theme.info));
    theme_entries_.push_back(entry_of(theme.body));
  }
  return {};
}

Registry::Entry Registry::entry_of(std::string_view body) const {
  // The body must be a view into bytes_, as the offset is the distance between the two pointers. A
  // body of 12 bytes that starts 40 bytes in gives offset 40 and size 12.
  return Entry{static_cast<std::size_t>(body.data() - bytes_.data()), body.size(), nullptr};
}

void Registry::build_lookup() {
  // The first grammar to claim a name or alias keeps it.
  for (std::size_t i = 0; i < languages_.size(); ++i) {
    const auto &info = languages_[i];
    // Entered before the test below, so that an include by scope still finds a grammar that has no
    // public name. Here too emplace keeps the first entry for a key.
    by_scope_.emplace(info.scope_name, i);
    if (info.injection_only)
      continue;
    by_name_.emplace(info.name, i);
    for (auto &alias : info.aliases)
      by_name_.emplace(alias, i);
  }
}

const LanguageInfo *Registry::find_language(std::string_view name) const {
  auto it = by_name_.find(name);
  // The pointer leads into languages_ and is valid as long as the registry; grammar() works out
  // the position from it.
  return it == by_name_.end() ? nullptr : &languages_[it->second];
}

std::expected<std::shared_ptr<const Value>, Error> Registry::decoded(const Entry &entry,
                                                                     std::string_view what) const {
  // theme() and grammar() call this with the mutex already held, so it has to be recursive. A
  // failure stores nothing, and the next request tries again.
  std::lock_guard lock(mutex_);
  if (!entry.decoded) {
    std::string_view encoded = bytes_.substr(entry.offset, entry.size);
    // Declared outside the branch because encoded may come to view it and is read by decode_value
    // afterwards.
    std::string unpacked;
    if (packed_bodies_) {
      auto part = decompress(encoded);
      // The error is built anew to put the name of the body first, as in "g: Unknown frame
      // descriptor".
      if (!part)
        return std::unexpected(
            Error{Error::Kind::Decompress, std::string(what) + ": " + part.error().subject});
      unpacked = std::move(*part);
      encoded = unpacked;
    }
    auto value = decode_value(encoded);
    if (!value)
      return std::unexpected(invalid(std::string(what) + ": " + value.error()));
    entry.decoded = std::make_shared<const Value>(std::move(*value));
  }
  return entry.decoded;
}

std::expected<std::shared_ptr<const Theme>, Error> Registry::theme(std::string_view name) const {
  std::size_t index = 0;
  while (index < themes_.size() && themes_[index].name != name)
    ++index;
  if (index == themes_.size())
    return std::unexpected(Error{Error::Kind::ThemeNotFound, std::string(name)});
  // Held from the cache lookup to the insertion, so two threads asking for the same theme build it
  // once and share it.
  std::lock_guard lock(mutex_);
  if (auto it = theme_cache_.find(index); it != theme_cache_.end())
    return it->second;
  auto value = decoded(theme_entries_[index], "theme '" + themes_[index].name + "'");
  if (!value)
    return std::unexpected(value.error());
  auto theme = std::make_shared<const Theme>(
      Theme::from_value(themes_[index].name, themes_[index].dark, **value));
  theme_cache_.emplace(index, theme);
  return theme;
}

// Gives nullptr both for an unknown scope and for a body that does not decode; the caller cannot
// tell them apart.
std::shared_ptr<const Value> Registry::raw_grammar(std::string_view scope) const {
  auto it = by_scope_.find(scope);
  if (it == by_scope_.end())
    return nullptr;
  auto value = decoded(grammar_entries_[it->second], languages_[it->second].name);
  return value ? *value : nullptr;
}

std::expected<std::shared_ptr<detail::CompiledGrammar>, Error>
Registry::grammar(const LanguageInfo &language) const {
  // The position comes from the address, so `language` must be an element of this registry's own
  // list, as find_language returns it, and not a copy.
  std::size_t index = &language - languages_.data();
  if (index >= languages_.size())
    return std::unexpected(Error{Error::Kind::LanguageNotFound, language.name});
  std::lock_guard lock(mutex_);
  if (auto it = compiled_.find(index); it != compiled_.end())
    return it->second;
  auto raw = decoded(grammar_entries_[index], language.name);
  if (!raw)
    return std::unexpected(raw.error());
  // The compiled grammar sits in compiled_ and keeps the loader. A shared pointer here would close
  // a cycle and neither object would be freed. Once the registry is gone, the loader finds no
  // further grammars.
  std::weak_ptr<const Registry> self = weak_from_this();
  auto loader = [self](std::string_view scope) -> std::shared_ptr<const Value> {
    auto registry = self.lock();
    return registry ? registry->raw_grammar(scope) : nullptr;
  };
  auto compiled =
      std::make_shared<detail::CompiledGrammar>(language.scope_name, *raw, std::move(loader));
  compiled_.emplace(index, compiled);
  return compiled;
}

} // namespace textmate
