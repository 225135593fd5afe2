/*
 * Builds a JSON search index for each locale and configured index name. The documents of a locale
 * are built once and kept in a map; each index then lists pointers to its members, writes them as
 * JSON and derives its output path. The JSON must come before the path, because a versioned file
 * name contains the digest of the JSON. The first failure ends the build and drops the indexes
 * made so far.
 */
#include "src/site/search/search_index.h"

#include "src/site/basics/invariant.h"

#include "lib/digest/digest.h"
#include "lib/json/writer.h"

namespace zarvo::site::search {
namespace {

using errors::SearchError;

constexpr std::string_view json_extension = "configured path must end in .json";

// The key is written even without a text, with null as its value, so readers find the same keys in
// every document.
void optional_text(json::Writer &writer, std::string_view key,
                   const std::optional<std::string> &text) {
  writer.key(key);
  if (text) {
    writer.string(*text);
  } else {
    writer.null();
  }
}

// The order of keys and list items is part of the bytes that a versioned name hashes, so changing
// it here also changes those output paths.
void write_document(json::Writer &writer, const SearchDocument &document) {
  writer.begin_object();
  writer.key("id").string(document.id).key("url").string(document.url);
  writer.key("draft").boolean(document.draft);
  optional_text(writer, "title", document.title);
  optional_text(writer, "description", document.description);
  optional_text(writer, "summary", document.summary);
  optional_text(writer, "published", document.published);
  optional_text(writer, "updated", document.updated);
  writer.key("taxonomies").begin_object();
  for (const auto &[name, terms] : document.taxonomies) {
    writer.key(name).begin_array();
    for (const std::string &term : terms) {
      writer.string(term);
    }
    writer.end_array();
  }
  writer.end_object().key("sections").begin_array();
  for (const markdown::SearchSection &section : document.sections) {
    writer.begin_object();
    optional_text(writer, "fragment", section.fragment);
    writer.key("text").string(section.text).end_object();
  }
  writer.end_array().end_object();
}

// The configured path with its versioned file name.
std::expected<std::string, std::string> versioned_path(const config::SearchDefinition &definition,
                                                       std::string_view document) {
  const std::string &text = definition.path.text();
  // The components must be views into `text`, since the offset below is a pointer difference, and
  // there must be at least one for back().
  const auto components = definition.path.components();
  const std::string_view name = components.back();
  // The test looks at the last component alone; a directory ending in .json does not satisfy it.
  if (!name.ends_with(".json")) {
    return std::unexpected(std::string(json_extension));
  }
  // The 5 is the length of ".json". The name main.json becomes main, a dot, the 64 hex digits of
  // the SHA-256 digest, and .json.
  const std::string versioned =
      std::string(name.substr(0, name.size() - 5)) + "." + digest::sha256(document).hex() + ".json";
  // The directories stay as written; only the last component changes.
  const std::size_t name_start = static_cast<std::size_t>(name.data() - text.data());
  // For search/main.json the name starts at 7 and has 9 characters, so "search/" is kept in front
  // and the rest from 16 on is empty.
  return text.substr(0, name_start) + versioned + text.substr(name_start + name.size());
}

// Carries the definition's source and path span, so the message can point at the configured path
// even when the fault shows only in the derived one.
std::unexpected<SearchError> output_path_error(const std::string &name,
                                               const config::SearchDefinition &definition,
                                               std::string message) {
  return std::unexpected(SearchError{
      SearchError::OutputPath{name, std::move(message), definition.source, definition.path_span}});
}

// The documents of one locale, keyed by page, each built once.
using LocaleDocuments = std::map<files::PageId, SearchDocument, PageIdOrder>;

LocaleDocuments build_locale_documents(const SearchInputs &inputs, const bcp47::Locale &locale,
                                       const std::map<std::string, SearchMembers> &indexes) {
  // A locale without prepared content is allowed and passes a null pointer on.
  const auto prepared = inputs.prepared.find(locale);
  // `build_index` looks up each member of its index in the resulting map, so this selection has to
  // cover the members of all `indexes`.
  const SearchMembers pages = locale_selection(indexes);
  SearchPageSelection selection(pages,
                                {entry_of(inputs.pages, locale),
                                 prepared == inputs.prepared.end() ? nullptr : &prepared->second,
                                 inputs.taxonomies, inputs.site.base_path});
  LocaleDocuments documents;
  // The selection is drained until it yields nothing. emplace keeps the first document if a page
  // should come twice.
  while (auto next = selection.next()) {
    documents.emplace(std::move(next->first), std::move(next->second));
  }
  return documents;
}

std::expected<ResolvedSearchIndex, SearchError>
build_index(const SearchInputs &inputs, const bcp47::Locale &locale, const std::string &name,
            const SearchMembers &members, const LocaleDocuments &documents) {
  // at() throws for an unknown name, but the caller takes the names from `inputs.search` itself.
  const config::SearchDefinition &definition = inputs.search.at(name);
  if (!definition.source) {
    invariant_broken("search configuration sources are attached before resolution");
  }
  std::vector<const SearchDocument *> listed;
  listed.reserve(members.size());
  // The pointers refer into `documents`, which must outlive `listed` and stay unchanged. The order
  // of `members` becomes the order of the documents in the JSON.
  for (const files::PageId &member : members) {
    listed.push_back(&entry_of(documents, member));
  }
  auto json = write_search_index_json(bcp47::to_string(locale), listed);
  if (!json) {
    return std::unexpected(SearchError{SearchError::Serialize{
        name, std::make_shared<const diagnostics::MessageDiagnostic>(std::move(json.error()))}});
  }
  // The path needs the finished JSON, as its digest may be part of the file name.
  auto path =
      derive_search_output_path(definition, *json, entry_of(inputs.locale_prefixes, locale));
  if (!path) {
    return output_path_error(name, definition, std::move(path.error()));
  }
  // The claim reads `*path`, so it has to be built before the path is moved into the result below.
  output::OutputClaim claim{output::share_output_path(*path),
                            {output::ClaimOrigin{output::ClaimOrigin::Authored{
                                "search index " + name, definition.source, definition.path_span}}},
                            false};
  return ResolvedSearchIndex{name, std::move(*path), std::move(*json), std::move(claim),
                             listed.size()};
}

} // namespace

std::expected<std::string, std::string>
write_search_index_json(std::string_view locale,
                        const std::vector<const SearchDocument *> &documents) {
  std::string out;
  out.reserve(128);
  json::Writer writer(out);
  writer.begin_object().key("format").integer(3).key("locale").string(locale);
  writer.key("documents").begin_array();
  for (const SearchDocument *document : documents) {
    write_document(writer, *document);
  }
  writer.end_array().end_object();
  // The calls above are not checked one by one; an error of the writer is picked up here, and the
  // partial text is dropped.
  if (auto finished = writer.finish(); !finished) {
    return std::unexpected(finished.error().message);
  }
  return out;
}

std::expected<output::OutputPath, std::string>
derive_search_output_path(const config::SearchDefinition &definition, std::string_view document,
                          std::string_view prefix) {
  std::string path = definition.path.text();
  // Only a versioned definition uses `document`; otherwise the configured path is taken as
  // written.
  if (definition.versioned) {
    auto versioned = versioned_path(definition, document);
    if (!versioned) {
      return std::unexpected(std::move(versioned.error()));
    }
    // The versioned path is validated on its own here, and once more below after the prefix is
    // joined.
    if (auto checked = output::validate_output_path(*versioned); !checked) {
      return std::unexpected(std::move(checked.error()));
    }
    path = std::move(*versioned);
  }
  std::string joined(prefix);
  // The prefixes "fr" and "fr/" both give fr/search.json, while an empty prefix gives search.json
  // without a leading slash.
  if (!joined.empty() && !joined.ends_with('/')) {
    joined.push_back('/');
  }
  joined += path;
  return output::validate_output_path(std::move(joined));
}

std::expected<ResolvedSearchIndexes, SearchError> build_search_indexes(SearchInputs inputs) {
  ResolvedSearchIndexes resolved;
  // With no index configured the result has no locale entries, and the pages are not looked at.
  if (inputs.search.empty()) {
    return resolved;
  }
  for (const auto &[locale, pages] : inputs.pages) {
    const auto &indexes = entry_of(inputs.selection, locale);
    // Built once for the locale and shared by its indexes. It lives through the inner loop, which
    // keeps the pointers taken by `build_index` valid.
    const LocaleDocuments documents = build_locale_documents(inputs, locale, indexes);
    auto &named = resolved[locale];
    for (const auto &[name, definition] : inputs.search) {
      auto index = build_index(inputs, locale, name, entry_of(indexes, name), documents);
      if (!index) {
        return std::unexpected(std::move(index.error()));
      }
      named.emplace(name, std::move(*index));
    }
  }
  return resolved;
}

} // namespace zarvo::site::search
