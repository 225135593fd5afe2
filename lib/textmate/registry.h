// The registry of grammars and themes: an index read from the bundle, with
// each grammar and theme decoded, and each grammar compiled, only when it is
// first asked for.
#pragma once

#include "lib/textmate/error.h"
#include "lib/textmate/value.h"

#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace textmate {

namespace detail {
class CompiledGrammar;
}
class Theme;

struct LanguageInfo {
  std::string name;       // the grammar's name, such as "cpp"
  std::string scope_name; // such as "source.cpp"
  std::string display_name;
  std::vector<std::string> aliases;
  // Reached only through an include by scope name: no language name finds it.
  bool injection_only = false;
};

struct ThemeInfo {
  std::string name; // such as "github-light"
  std::string display_name;
  bool dark = false;
};

class Registry : public std::enable_shared_from_this<Registry> {
public:
  // Reads the index of a bundle and keeps the bytes for later decoding. A
  // bundle that does not read gives an InvalidBundle error.
  static std::expected<std::shared_ptr<const Registry>, Error> from_bundle(std::string bytes);

  // Reads the built-in bundle, which is linked into the program and stays
  // where it is: only the grammars and themes asked for are unpacked.
  static std::expected<std::shared_ptr<const Registry>, Error> builtin();

  // A registry of grammars and themes given as value trees, each paired with
  // its index entry (a theme's value in the format of a VS Code theme).
  static std::shared_ptr<const Registry>
  from_values(std::vector<std::pair<LanguageInfo, Value>> grammars,
              std::vector<std::pair<ThemeInfo, Value>> themes);

  const std::vector<LanguageInfo> &languages() const { return languages_; }
  const std::vector<ThemeInfo> &themes() const { return themes_; }

  // The language whose name or alias is exactly `name` (names are lower
  // case), or nullptr.
  const LanguageInfo *find_language(std::string_view name) const;

  // The theme named exactly `name`; ThemeNotFound names `name` as given.
  std::expected<std::shared_ptr<const Theme>, Error> theme(std::string_view name) const;

  // The language's grammar compiled for tokenizing; compiled once, then
  // shared. Its regular expressions are compiled as the tokenizer needs them.
  std::expected<std::shared_ptr<detail::CompiledGrammar>, Error>
  grammar(const LanguageInfo &language) const;

  Registry(const Registry &) = delete;
  Registry &operator=(const Registry &) = delete;
  ~Registry();

private:
  Registry() = default;

  // Reads `owned`, or when it is empty `bytes`, which outlive the registry.
  static std::expected<std::shared_ptr<const Registry>, Error> read(std::string owned,
                                                                    std::string_view bytes);

  struct Entry {
    // The encoded body's place in the bundle; nothing when `decoded` was
    // given.
    std::size_t offset = 0;
    std::size_t size = 0;
    mutable std::shared_ptr<const Value> decoded;
  };

  std::expected<std::shared_ptr<const Value>, Error> decoded(const Entry &entry,
                                                             std::string_view what) const;
  std::shared_ptr<const Value> raw_grammar(std::string_view scope) const;
  Entry entry_of(std::string_view body) const;
  std::expected<void, Error> read_index();
  void build_lookup();

  std::string owned_;          // the bundle, when the registry holds it
  std::string_view bytes_;     // the bundle, wherever it is held
  bool packed_bodies_ = false; // each body a zstd frame of its own
  std::vector<LanguageInfo> languages_;
  std::vector<Entry> grammar_entries_; // parallel to languages_
  std::vector<ThemeInfo> themes_;
  std::vector<Entry> theme_entries_;                         // parallel to themes_
  std::map<std::string, std::size_t, std::less<>> by_name_;  // names and aliases
  std::map<std::string, std::size_t, std::less<>> by_scope_; // scope names

  mutable std::recursive_mutex mutex_;
  mutable std::map<std::size_t, std::shared_ptr<detail::CompiledGrammar>> compiled_;
  mutable std::map<std::size_t, std::shared_ptr<const Theme>> theme_cache_;
};

} // namespace textmate
