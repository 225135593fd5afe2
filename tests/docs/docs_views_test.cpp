// The views that templates see, as docs/site-functions.md lists their keys,
// against what the program gives them: the render-context surface cases
// (tests/sites/render-context-surface*) print the whole context of every
// kind of task and the views that the site functions return, one key per
// line, and their expected output is read here. A key printed in a view
// but missing from the view's tables fails, and so does a documented key
// that no case prints.
#include "docs_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace zarvo::docs {
namespace {

const std::filesystem::path site_functions = source_dir / "docs" / "site-functions.md";

using Path = std::vector<std::string>;

// "pagination.pages[]" as {"pagination", "pages", "[]"}: a name is a map key
// ("*" stands for any), "[]" an array item; "" is the context itself.
Path path_of(std::string_view text) {
  Path path;
  std::istringstream segments{std::string(text)};
  for (std::string segment; std::getline(segments, segment, '.');) {
    const bool item = segment.ends_with("[]");
    if (item) {
      segment.resize(segment.size() - 2);
    }
    if (!segment.empty()) {
      path.push_back(segment);
    }
    if (item) {
      path.emplace_back("[]");
    }
  }
  return path;
}

std::string text_of(const Path &path) {
  std::string text;
  for (const std::string &segment : path) {
    text += segment == "[]" ? segment : (text.empty() ? "" : ".") + segment;
  }
  return text.empty() ? "the context" : text;
}

bool matches(const Path &pattern, const Path &path) {
  return pattern.size() == path.size() &&
         std::ranges::equal(pattern, path, [](const std::string &want, const std::string &have) {
           return want == have || (want == "*" && have != "[]");
         });
}

bool starts_with(const Path &path, const Path &prefix) {
  return prefix.size() <= path.size() &&
         matches(prefix, Path(path.begin(), path.begin() + prefix.size()));
}

// One key a case prints: the map it belongs to and its name. A site
// function's result is printed under its call, which counts as "name()".
struct PrintedKey {
  Path path;
  std::string key;
  std::string file;
};

// The dump is "key: value" for a map entry and "-" for an array item,
// two spaces deeper for each level.
void read_dump(const std::filesystem::path &file, const std::string &name,
               std::vector<PrintedKey> &keys) {
  std::ifstream in(file, std::ios::binary);
  Path open;
  for (std::string line; std::getline(in, line);) {
    const std::size_t spaces = line.find_first_not_of(' ');
    if (spaces == std::string::npos) {
      continue;
    }
    open.resize(spaces / 2);
    const std::string_view rest = std::string_view(line).substr(spaces);
    if (rest.starts_with("-")) {
      open.emplace_back("[]");
      continue;
    }
    std::string key(rest.substr(0, rest.find(':')));
    if (const std::size_t call = key.find('('); open.empty() && call != std::string::npos) {
      key = key.substr(0, call) + "()";
    }
    keys.push_back({open, key, name});
    open.push_back(key);
  }
}

std::vector<PrintedKey> printed_keys() {
  std::vector<PrintedKey> keys;
  for (const auto &folder : std::filesystem::directory_iterator(source_dir / "tests" / "sites")) {
    if (!folder.path().filename().string().starts_with("render-context-surface")) {
      continue;
    }
    const std::filesystem::path expected = folder.path() / "expected";
    for (const auto &entry : std::filesystem::recursive_directory_iterator(expected)) {
      if (entry.is_regular_file() && entry.path().extension() == ".html") {
        const std::string name = entry.path().lexically_relative(source_dir).string();
        read_dump(entry.path(), name, keys);
      }
    }
  }
  return keys;
}

// A view: the headings of docs/site-functions.md whose key tables together
// list its keys, and where the surface cases print it.
struct View {
  std::string name;
  std::vector<std::string> headings;
  std::vector<Path> paths;
};

std::vector<Path> paths_of(std::initializer_list<std::string_view> texts) {
  std::vector<Path> paths;
  for (std::string_view text : texts) {
    paths.push_back(path_of(text));
  }
  return paths;
}

// Each of `prefixes` followed by `suffix`.
std::vector<Path> below(const std::vector<Path> &prefixes, std::string_view suffix) {
  std::vector<Path> paths;
  for (const Path &prefix : prefixes) {
    Path path = prefix;
    std::ranges::copy(path_of(suffix), std::back_inserter(path));
    paths.push_back(std::move(path));
  }
  return paths;
}

std::vector<Path> joined(std::vector<Path> first, const std::vector<Path> &second) {
  std::ranges::copy(second, std::back_inserter(first));
  return first;
}

const std::vector<Path> other_pages =
    paths_of({"page()", "sibling_neighbors().before", "sibling_neighbors().after",
              "collection_neighbors().before", "collection_neighbors().after"});
const std::vector<Path> every_page = joined(paths_of({"page", "pagination.pages[]"}), other_pages);
const std::vector<Path> terms =
    paths_of({"taxonomy.term", "taxonomy.terms[]", "taxonomy().terms[]"});

std::vector<View> views() {
  return {
      {"context", {"Render context"}, paths_of({""})},
      {"site", {"`site`"}, paths_of({"site"})},
      {"kit", {"`kit`"}, paths_of({"kit"})},
      {"locale", {"`locale`"}, paths_of({"locale"})},
      {"page", {"Page fields", "`page`"}, paths_of({"page"})},
      {"other page", {"Page fields", "Other pages"}, other_pages},
      {"pagination item",
       {"Page fields", "Items of `pagination.pages`"},
       paths_of({"pagination.pages[]"})},
      {"reading statistics", {"Reading statistics"}, below(every_page, "markdown.*")},
      {"table of contents", {"Tables of contents"}, below(every_page, "toc")},
      {"table of contents heading",
       {"Table of contents headings"},
       below(every_page, "toc.headings[]")},
      {"margin footnotes", {"Margin footnotes"}, below(every_page, "footnotes")},
      {"translation link", {"Translation links"}, below(every_page, "translations.*")},
      {"page directory", {"Page directory"}, below(every_page, "directory")},
      {"term link",
       {"Term links"},
       joined(below(joined(paths_of({"page"}), other_pages), "taxonomies.*[]"),
              below(terms, "counterparts.*"))},
      {"Series membership", {"Series memberships"}, paths_of({"page.series[]"})},
      {"page link", {"Page links"}, paths_of({"page.series[].previous", "page.series[].next"})},
      {"pagination", {"`pagination`"}, paths_of({"pagination"})},
      {"pager link",
       {"Pager links"},
       paths_of({"pagination.current", "pagination.first", "pagination.last", "pagination.previous",
                 "pagination.next", "pagination_links()[]"})},
      {"navigation item", {"Navigation items"}, paths_of({"pagination.navigation[]"})},
      {"taxonomy", {"`taxonomy`"}, paths_of({"taxonomy", "taxonomy()"})},
      {"taxonomy term", {"Taxonomy terms"}, terms},
      {"series", {"`series`"}, paths_of({"series", "series()"})},
      {"Series summary", {"Series summaries"}, paths_of({"series.series[]", "series().series[]"})},
      {"collection", {"`collection(name, locale)`"}, paths_of({"collection()"})},
      {"neighbours",
       {"`sibling_neighbors()`"},
       paths_of({"sibling_neighbors()", "collection_neighbors()"})},
  };
}

// What no view describes: the author's own data, whose keys are the
// author's, and `__zarvo_runtime`, which is internal to the site functions
// and deliberately left out of the docs.
std::vector<Path> free_subtrees() {
  return joined(paths_of({"data", "locale_data", "kit.extra", "__zarvo_runtime"}),
                joined(below(every_page, "content"),
                       joined(below(every_page, "extra"), below(every_page, "directory.extra"))));
}

// Maps keyed by names (locales, taxonomies, contents): the maps above
// every "*" of the views' paths.
std::vector<Path> name_keyed(const std::vector<View> &all) {
  std::vector<Path> maps;
  for (const View &view : all) {
    for (const Path &path : view.paths) {
      for (auto star = std::ranges::find(path, "*"); star != path.end();
           star = std::find(star + 1, path.end(), "*")) {
        maps.emplace_back(path.begin(), star);
      }
    }
  }
  return maps;
}

bool any_match(const std::vector<Path> &patterns, const Path &path) {
  return std::ranges::any_of(patterns, [&](const Path &pattern) { return matches(pattern, path); });
}

bool is_described(const PrintedKey &printed, const std::vector<Path> &names) {
  const bool call_or_runtime =
      printed.path.empty() && (printed.key.ends_with("()") || printed.key == "__zarvo_runtime");
  return !call_or_runtime && !any_match(names, printed.path) &&
         std::ranges::none_of(free_subtrees(),
                              [&](const Path &tree) { return starts_with(printed.path, tree); });
}

std::set<std::string> documented_keys(const View &view) {
  std::set<std::string> keys;
  for (const std::string &heading : view.headings) {
    std::set<std::string> rows = read_rows_under(site_functions, heading);
    EXPECT_FALSE(rows.empty()) << "docs/site-functions.md has no key table under the heading "
                               << heading << " (view " << view.name << ")";
    keys.merge(rows);
  }
  return keys;
}

// Each key printed in each view, with the first place that prints it.
using Seen = std::vector<std::map<std::string, std::string>>;

Seen keys_by_view(const std::vector<View> &all) {
  const std::vector<Path> names = name_keyed(all);
  Seen seen(all.size());
  for (const PrintedKey &key : printed_keys()) {
    if (!is_described(key, names)) {
      continue;
    }
    const std::string where = text_of(key.path) + " in " + key.file;
    const auto view = std::ranges::find_if(
        all, [&](const View &candidate) { return any_match(candidate.paths, key.path); });
    if (view == all.end()) {
      ADD_FAILURE() << "the key " << key.key << " of " << where
                    << " belongs to no view that the docs describe";
      continue;
    }
    seen[static_cast<std::size_t>(view - all.begin())].try_emplace(key.key, where);
  }
  return seen;
}

TEST(DocsViews, EveryKeyOfEveryViewIsDocumentedAndNoOther) {
  const std::vector<View> all = views();
  const Seen seen = keys_by_view(all);
  ASSERT_FALSE(seen.front().empty()) << "no render-context surface case output under tests/sites";
  for (std::size_t at = 0; at < all.size(); ++at) {
    const std::set<std::string> documented = documented_keys(all[at]);
    for (const auto &[key, where] : seen[at]) {
      EXPECT_TRUE(documented.contains(key))
          << "view " << all[at].name << ": the key " << key << " (" << where
          << ") is missing from docs/site-functions.md";
    }
    for (const std::string &key : documented) {
      EXPECT_TRUE(seen[at].contains(key))
          << "view " << all[at].name << ": docs/site-functions.md lists the key " << key
          << ", which no render-context surface case prints";
    }
  }
}

// The fields that templates name: a field that a view lacks reads as none
// in a condition, so a template that asks for one shows nothing, and a test
// whose expected output records that nothing checks nothing. Every field of
// `page`, `pagination`, `taxonomy` and `series` that a template of the test
// sites, the documentation's examples or the bundled examples names must be
// a key of the view's tables, and so must the field it names below one of
// these views' own views (`pagination.previous.url`, `taxonomy.term.name`).
struct NamedField {
  std::string where;              // the template and line
  std::vector<std::string> chain; // "pagination", "previous", "url"
};

constexpr std::string_view name_characters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";

bool is_name_character(char c) {
  return name_characters.find(c) != std::string_view::npos;
}

std::size_t lines_in(std::string_view text) {
  return static_cast<std::size_t>(std::ranges::count(text, '\n'));
}

// The offset of `close` that ends the tag whose code starts at `from`,
// outside string literals, or the end of the text. Each literal is blanked
// on the way, so that a dotted name in a text is not taken for a field.
std::size_t blank_strings_to(std::string &text, std::size_t from, std::string_view close) {
  std::size_t at = from;
  for (; at < text.size() && text.compare(at, close.size(), close) != 0; ++at) {
    if (text[at] != '"' && text[at] != '\'') {
      continue;
    }
    const char quote = text[at];
    for (++at; at < text.size() && text[at] != quote; ++at) {
      const bool escape = text[at] == '\\' && at + 1 < text.size();
      at += escape ? 1 : 0;
      if (text[at] != '\n') {
        text[at] = ' ';
      }
    }
  }
  return at;
}

// The dotted names of a tag's code that start with a context variable,
// `page.title` and `page?.title` alike.
void read_chains(std::string_view code, std::string_view where, std::size_t line,
                 std::vector<NamedField> &fields) {
  static const std::set<std::string, std::less<>> heads{"page", "pagination", "taxonomy", "series"};
  std::size_t at = 0;
  while (at < code.size()) {
    const bool starts = is_name_character(code[at]) &&
                        (at == 0 || (!is_name_character(code[at - 1]) && code[at - 1] != '.'));
    if (!starts) {
      ++at;
      continue;
    }
    const std::size_t first = at;
    std::vector<std::string> chain;
    std::size_t end = at;
    for (;;) {
      end = std::min(code.size(), code.find_first_not_of(name_characters, at));
      chain.emplace_back(code.substr(at, end - at));
      const std::string_view rest = code.substr(end);
      const std::size_t dot = rest.starts_with("?.")  ? end + 2
                              : rest.starts_with(".") ? end + 1
                                                      : code.size();
      if (dot >= code.size() || !is_name_character(code[dot])) {
        break;
      }
      at = dot;
    }
    at = end;
    if (chain.size() > 1 && heads.contains(chain.front())) {
      fields.push_back(
          {std::string(where) + ":" + std::to_string(line + lines_in(code.substr(0, first))),
           std::move(chain)});
    }
  }
}

// The fields named in the tags of one template: `{{ … }}` and `{% … %}`;
// comments and raw sections hold none.
void read_template(const std::filesystem::path &file, std::vector<NamedField> &fields) {
  std::string text = read_file(file);
  const std::string where = file.lexically_relative(source_dir).string();
  std::size_t line = 1;
  std::size_t at = 0;
  const auto move_to = [&](std::size_t to) {
    line += lines_in(std::string_view(text).substr(at, to - at));
    at = to;
  };
  while (at < text.size()) {
    const std::size_t open = std::min(text.size(), text.find('{', at));
    move_to(open);
    const char kind = open + 1 < text.size() ? text[open + 1] : '\0';
    if (kind != '{' && kind != '%' && kind != '#') {
      move_to(std::min(text.size(), open + 1));
      continue;
    }
    const std::string close = kind == '{' ? "}}" : std::string{kind, '}'};
    const std::size_t end = kind == '#' ? std::min(text.size(), text.find(close, open))
                                        : blank_strings_to(text, open + 2, close);
    const std::string_view code = std::string_view(text).substr(open + 2, end - open - 2);
    if (kind != '#') {
      read_chains(code, where, line, fields);
    }
    std::size_t next = std::min(text.size(), end + close.size());
    const std::size_t word = code.find_first_not_of(" -");
    if (kind == '%' && word != std::string_view::npos && code.substr(word).starts_with("raw")) {
      const std::size_t raw_end = text.find("endraw", next);
      const std::size_t raw_close =
          raw_end == std::string::npos ? std::string::npos : text.find("%}", raw_end);
      next = raw_close == std::string::npos ? text.size() : raw_close + 2;
    }
    move_to(next);
  }
}

// Every template of every site of the test suite, the documentation's
// examples and the bundled examples, with their kits' templates.
std::vector<NamedField> named_fields() {
  std::vector<std::filesystem::path> sites;
  for (const auto &group : {source_dir / "tests" / "sites", source_dir / "docs" / "examples",
                            source_dir / "examples"}) {
    for (const auto &entry : std::filesystem::directory_iterator(group)) {
      const bool test_site = group.filename() == "sites";
      sites.push_back(test_site ? entry.path() / "site" : entry.path());
    }
  }
  std::vector<std::filesystem::path> folders;
  for (const auto &site : sites) {
    folders.push_back(site / "templates");
    if (std::filesystem::is_directory(site / "kits")) {
      for (const auto &kit : std::filesystem::directory_iterator(site / "kits")) {
        folders.push_back(kit.path() / "templates");
      }
    }
  }
  std::vector<std::filesystem::path> files;
  for (const auto &folder : folders) {
    if (!std::filesystem::is_directory(folder)) {
      continue;
    }
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder)) {
      if (entry.is_regular_file() && entry.path().filename() != ".gitkeep") {
        files.push_back(entry.path());
      }
    }
  }
  std::ranges::sort(files);
  std::vector<NamedField> fields;
  for (const auto &file : files) {
    read_template(file, fields);
  }
  return fields;
}

TEST(DocsViews, TemplatesNameOnlyTheFieldsOfTheirViews) {
  const std::vector<View> all = views();
  const auto keys_of = [&](std::string_view name) {
    const auto view = std::ranges::find(all, name, &View::name);
    EXPECT_NE(view, all.end()) << "no view " << name;
    return view == all.end() ? std::set<std::string>{} : documented_keys(*view);
  };
  // The view of each context variable, and of the fields below it whose
  // keys the docs list too.
  const std::map<std::vector<std::string>, std::string> view_at{
      {{"page"}, "page"},
      {{"page", "toc"}, "table of contents"},
      {{"page", "footnotes"}, "margin footnotes"},
      {{"page", "directory"}, "page directory"},
      {{"pagination"}, "pagination"},
      {{"pagination", "current"}, "pager link"},
      {{"pagination", "first"}, "pager link"},
      {{"pagination", "last"}, "pager link"},
      {{"pagination", "previous"}, "pager link"},
      {{"pagination", "next"}, "pager link"},
      {{"taxonomy"}, "taxonomy"},
      {{"taxonomy", "term"}, "taxonomy term"},
      {{"series"}, "series"},
  };
  std::map<std::string, std::set<std::string>> keys;
  for (const auto &[path, view] : view_at) {
    keys.try_emplace(view, keys_of(view));
  }
  const std::vector<NamedField> fields = named_fields();
  ASSERT_FALSE(fields.empty()) << "no template under tests/sites names a field of page";
  for (const NamedField &field : fields) {
    for (std::size_t depth = 1; depth < field.chain.size(); ++depth) {
      const auto view = view_at.find(
          {field.chain.begin(), field.chain.begin() + static_cast<std::ptrdiff_t>(depth)});
      if (view == view_at.end()) {
        break;
      }
      EXPECT_TRUE(keys.at(view->second).contains(field.chain[depth]))
          << field.where << " names the field " << field.chain[depth] << " of " << view->second
          << ", which docs/site-functions.md does not list (a missing field "
          << "reads as none)";
    }
  }
}

} // namespace
} // namespace zarvo::docs
